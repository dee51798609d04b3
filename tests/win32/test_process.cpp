// Pipes to a child program, its end and exit code, and the named mutex and the clipboard seen
// from a second process.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>

#include "platform/clipboard.h"
#include "platform/named_mutex.h"
#include "platform/process.h"

using platform::ChildProcess;
using platform::IoResult;

namespace {

// Reads from the channel until a line end arrives or five seconds pass.
std::string ReadLine(ChildProcess& child,
                     ChildProcess::Channel channel = ChildProcess::Channel::Output) {
    std::string text;
    char buffer[4096];
    for (int i = 0; i < 1000 && text.find('\n') == std::string::npos; ++i) {
        std::size_t got = 0;
        IoResult result = child.Read(channel, buffer, sizeof buffer, got, 5000);
        if (result != IoResult::Done) break;
        text.append(buffer, got);
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

std::string UniqueName(const char* stem) { return stem + std::to_string(std::random_device{}()); }

}  // namespace

TEST(ChildProcess, TalksThroughPipesAndEndsWithItsExitCode) {
    auto child = ChildProcess::Spawn(WAVORY_TEST_CHILD, true);
    ASSERT_TRUE(child);
    EXPECT_GT(child->Pid(), 0);
    EXPECT_TRUE(child->IsRunning());
    ASSERT_EQ(child->Write("echo hello pipe\n", 5000), IoResult::Done);
    EXPECT_EQ(ReadLine(*child), "hello pipe");
    ASSERT_EQ(child->Write("err to stderr\n", 5000), IoResult::Done);
    EXPECT_EQ(ReadLine(*child, ChildProcess::Channel::Error), "to stderr");

    // More than a pipe buffer holds, read back whole.
    ASSERT_EQ(child->Write("big 200000\n", 5000), IoResult::Done);
    EXPECT_EQ(ReadLine(*child), std::string(200000, 'x'));

    ASSERT_EQ(child->Write("exit 7\n", 5000), IoResult::Done);
    EXPECT_TRUE(child->WaitForExit(10000));
    EXPECT_EQ(child->ExitCode(), 7);
    EXPECT_FALSE(child->IsRunning());
    char buffer[16];
    std::size_t got = 0;
    EXPECT_EQ(child->Read(ChildProcess::Channel::Output, buffer, sizeof buffer, got, 2000),
              IoResult::Ended);
    EXPECT_EQ(child->Write("echo nobody\n", 2000), IoResult::Ended);
}

TEST(ChildProcess, BoundedReadTimesOutAndKillEndsTheChild) {
    auto child = ChildProcess::Spawn(WAVORY_TEST_CHILD, false);
    ASSERT_TRUE(child);
    char buffer[16];
    std::size_t got = 0;
    EXPECT_EQ(child->Read(ChildProcess::Channel::Output, buffer, sizeof buffer, got, 100),
              IoResult::TimedOut);
    EXPECT_EQ(got, 0u);
    child->Kill();
    EXPECT_FALSE(child->IsRunning());
    EXPECT_TRUE(child->WaitForExit(0));
}

TEST(ChildProcess, AMissingProgramIsReported) {
    int error = 0;
    EXPECT_FALSE(ChildProcess::Spawn("C:\\no\\such\\program.exe", false, &error));
    EXPECT_NE(error, 0);
}

TEST(NamedMutex, SeenFromASecondProcessAndFreedWhenItDies) {
    const std::string name = UniqueName("proc");
    auto child = ChildProcess::Spawn(WAVORY_TEST_CHILD, false);
    ASSERT_TRUE(child);
    ASSERT_EQ(child->Write("hold " + name + "\n", 5000), IoResult::Done);
    ASSERT_EQ(ReadLine(*child), "held");
    EXPECT_TRUE(platform::NamedMutexExists(name));

    // Holding a name another process holds keeps it alive past that process's death.
    bool existed = false;
    auto mine = platform::NamedMutex::Create(name, existed);
    EXPECT_TRUE(mine);
    EXPECT_TRUE(existed);
    child->Kill();
    EXPECT_TRUE(platform::NamedMutexExists(name));
    mine.reset();
    EXPECT_FALSE(platform::NamedMutexExists(name));

    // And the other way round: the child sees ours.
    mine = platform::NamedMutex::Create(name, existed);
    ASSERT_TRUE(mine);
    EXPECT_FALSE(existed);
    auto second = ChildProcess::Spawn(WAVORY_TEST_CHILD, false);
    ASSERT_TRUE(second);
    ASSERT_EQ(second->Write("hold " + name + "\n", 5000), IoResult::Done);
    EXPECT_EQ(ReadLine(*second), "also held");
    second->Kill();
    EXPECT_TRUE(platform::NamedMutexExists(name));
}

TEST(Clipboard, TextTravelsBetweenProcessesAsUtf8) {
    const std::string ours = "Z\u00fcrich \u2014 \u6771\u4eac " + UniqueName("ours");
    ASSERT_TRUE(platform::SetClipboardText(ours));
    EXPECT_EQ(platform::GetClipboardText(), ours);

    auto child = ChildProcess::Spawn(WAVORY_TEST_CHILD, false);
    ASSERT_TRUE(child);
    ASSERT_EQ(child->Write("paste\n", 5000), IoResult::Done);
    EXPECT_EQ(ReadLine(*child), ours);

    const std::string theirs = "\u00c4rger " + UniqueName("theirs");
    ASSERT_EQ(child->Write("copy " + theirs + "\n", 5000), IoResult::Done);
    ASSERT_EQ(ReadLine(*child), "copied");
    EXPECT_EQ(platform::GetClipboardText(), theirs);
    child->Kill();
    // What was copied stays when its program has ended.
    EXPECT_EQ(platform::GetClipboardText(), theirs);
}

// A library that lets go of a child still running, unloaded by its host at once, as the
// simulator unloads the plugin: the background reaper keeps the library loaded until it has
// killed the child, then lets it go, and no code of the unloaded library runs after that.
TEST(ChildProcess, ALibraryUnloadedWhileItsChildIsReapedStaysUntilTheReaperEnds) {
    HMODULE library = LoadLibraryA(WAVORY_TEST_REAPER_DLL);
    ASSERT_TRUE(library);
    using Leave = int (*)(const char*);
    auto leave = reinterpret_cast<Leave>(
        reinterpret_cast<void*>(GetProcAddress(library, "LeaveLingeringChild")));
    ASSERT_TRUE(leave);
    const int pid = leave(WAVORY_TEST_CHILD);
    ASSERT_GT(pid, 0);
    HANDLE child = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
    ASSERT_TRUE(child);
    FreeLibrary(library);
    EXPECT_TRUE(GetModuleHandleA(WAVORY_TEST_REAPER_DLL)) << "unloaded under its reaper";

    EXPECT_EQ(WaitForSingleObject(child, ChildProcess::kReapGraceMs + 10000), WAIT_OBJECT_0)
        << "the lingering child was not killed";
    CloseHandle(child);
    bool unloaded = false;
    for (int i = 0; i < 100 && !unloaded; ++i) {
        unloaded = !GetModuleHandleA(WAVORY_TEST_REAPER_DLL);
        if (!unloaded) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(unloaded) << "the reaper kept the library after it ended";
    // A reaper returning into the unloaded library would have ended this process by now.
}
