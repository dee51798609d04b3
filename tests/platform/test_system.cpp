#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>
#include <vector>

#include "platform/fs.h"
#include "platform/named_mutex.h"

namespace fs = std::filesystem;

TEST(NamedMutex, ExistsExactlyWhileHeld) {
    const std::string name = "test" + std::to_string(std::rand());
    EXPECT_FALSE(platform::NamedMutexExists(name));
    bool existed = true;
    auto held = platform::NamedMutex::Create(name, existed);
    ASSERT_TRUE(held);
    EXPECT_FALSE(existed);
    EXPECT_TRUE(platform::NamedMutexExists(name));
    EXPECT_TRUE(platform::NamedMutexExists(name));  // asking does not take it away

    held.reset();
    EXPECT_FALSE(platform::NamedMutexExists(name));
}

// As on Windows, a second holder of an existing name is told so and holds it too: the name
// lives on until the last holder lets go, in whatever order they go.
TEST(NamedMutex, EveryHolderKeepsTheNameAlive) {
    const std::string name = "shared" + std::to_string(std::random_device()());
    bool existed = true;
    auto first = platform::NamedMutex::Create(name, existed);
    ASSERT_TRUE(first);
    EXPECT_FALSE(existed);
    auto second = platform::NamedMutex::Create(name, existed);
    ASSERT_TRUE(second);
    EXPECT_TRUE(existed);
    first.reset();
    EXPECT_TRUE(platform::NamedMutexExists(name));
    auto third = platform::NamedMutex::Create(name, existed);  // takes the first one's place
    ASSERT_TRUE(third);
    EXPECT_TRUE(existed);
    second.reset();
    EXPECT_TRUE(platform::NamedMutexExists(name));
    third.reset();
    EXPECT_FALSE(platform::NamedMutexExists(name));
}

// Without a free descriptor the system cannot tell; a watcher must not take that for "gone".
TEST(NamedMutex, NoDescriptorLeftIsNotAFreeName) {
    const std::string name = "nofd" + std::to_string(std::random_device()());
    bool existed = false;
    auto held = platform::NamedMutex::Create(name, existed);
    ASSERT_TRUE(held);
    std::vector<int> filler;
    for (int fd; filler.size() < 100000 && (fd = ::dup(0)) >= 0;) filler.push_back(fd);
    platform::NameState state = platform::LookUpNamedMutex(name);
    bool exists = platform::NamedMutexExists(name);
    for (int fd : filler) ::close(fd);
    EXPECT_EQ(state, platform::NameState::Unknown);
    EXPECT_TRUE(exists);
    EXPECT_EQ(platform::LookUpNamedMutex(name), platform::NameState::Held);
}

TEST(NamedMutex, VanishesWhenTheHoldingProcessIsKilled) {
    const std::string name = "killed" + std::to_string(std::rand());
    // A process of another kind that holds the same name, then dies by SIGKILL.
    std::string command =
        "python3 -c \"import socket,time,sys; s=socket.socket(socket.AF_UNIX); "
        "s.bind('\\0wavory-mutex-" +
        name + "'); time.sleep(30)\" >/dev/null 2>&1 & echo $! ";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_TRUE(pipe);
    int pid = 0;
    ASSERT_EQ(std::fscanf(pipe, "%d", &pid), 1);
    pclose(pipe);
    bool held = false;
    for (int i = 0; i < 500 && !held; ++i) {  // python may start slowly on a busy machine
        held = platform::NamedMutexExists(name);
        if (!held) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(held);
    std::system(("kill -9 " + std::to_string(pid)).c_str());
    bool gone = false;
    for (int i = 0; i < 100 && !gone; ++i) {
        gone = !platform::NamedMutexExists(name);
        if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(gone);
}

TEST(FileSystem, ListsFoldersByNameIgnoringCase) {
    fs::path dir = fs::temp_directory_path() / ("wavory-list-" + std::to_string(std::rand()));
    fs::create_directories(dir / "Sub");
    for (const char* name :
         {"b.mp3", "A.mp3", "c.MP3", "a2.mp3", "10.mp3", "9.mp3", "\xC3\xA9t\xC3\xA9.mp3"})
        std::ofstream(dir / name) << "x";
    auto entries = platform::ListDirectory(dir.string());
    std::vector<std::string> names;
    for (const auto& e : entries) names.push_back(e.name);
    EXPECT_EQ(names, (std::vector<std::string>{"10.mp3", "9.mp3", "A.mp3", "a2.mp3", "b.mp3",
                                               "c.MP3", "Sub", "\xC3\xA9t\xC3\xA9.mp3"}));
    EXPECT_TRUE(entries[6].isDirectory);
    EXPECT_TRUE(platform::ListDirectory((dir / "missing").string()).empty());
    fs::remove_all(dir);
}

#include "platform/audio_sources.h"

TEST(AudioSources, ListsTheServersSourcesByName) {
    // Runs under the test script's PulseAudio server, which has the null sinks "radio" and "aux".
    auto sources = platform::ListAudioSources();
    if (sources.empty()) GTEST_SKIP() << "no PulseAudio server";
    bool auxMonitor = false;
    for (const auto& source : sources) auxMonitor |= source.name == "aux.monitor";
    EXPECT_TRUE(auxMonitor);
}
