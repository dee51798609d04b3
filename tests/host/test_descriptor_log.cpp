/*
 * Checks three things against a throwaway simulator directory: how plugin descriptor files are
 * read, how the descriptor naming a given library is found, and the log file's format and limits.
 * The fixture builds a temporary folder containing "plugins" and makes it the current directory,
 * so relative paths such as "plugins/a.opl" and "wavory.log" land inside it. Each log test calls
 * LoggerInitAt first, and the fixture closes the logger before deleting the folder. Log files
 * start with a three-byte UTF-8 signature, and each line begins with a "[...] " prefix; the
 * Messages helper strips both before comparing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "host/Descriptor.h"
#include "host/Log.h"
#include "host/OMSI2Misc.h"
#include "platform/fs.h"
#include "radio/TextHelpers.h"

namespace fs = std::filesystem;

namespace {

// A simulator directory in a temporary folder, made the current directory for the test.
class SimulatorDirectory : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = fs::current_path();
        // The random seed and the test name go into the folder name, so runs of different tests or
        // seeds get separate folders.
        root_ =
            fs::temp_directory_path() /
            ("wavory-host-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears anything an earlier run left under the same name, so every test starts from an
        // empty folder.
        fs::remove_all(root_);
        fs::create_directories(root_ / "plugins");
        fs::current_path(root_);
    }
    void TearDown() override {
        // The logger is closed before the folder is deleted, and the previous current directory is
        // restored, so the removal does not act on an open log or on the directory the process is
        // in.
        LoggerClose();
        fs::current_path(previous_);
        fs::remove_all(root_);
    }
    void Write(const fs::path& relative, const std::string& text) {
        // Binary mode writes the text byte for byte, so "\r\n" line ends reach the file unchanged.
        std::ofstream(root_ / relative, std::ios::binary) << text;
    }
    std::string Read(const fs::path& relative) {
        std::ifstream in(root_ / relative, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    fs::path root_, previous_;
};

}  // namespace

TEST_F(SimulatorDirectory, DescriptorListsAreReadWithEitherLineEnd) {
    // One file mixes CRLF sections with a final LF section. The count line "2" is followed by
    // exactly two names, so both lists must come back whole.
    Write("plugins/a.opl",
          "[dll]\r\nwavory.so\r\n\r\n[varlist]\r\n2\r\nFirst\r\nSecond\r\n[systemvarlist]"
          "\n1\nPause\n");
    OMSI2Descriptor d = ReadDescriptor("plugins/a.opl");
    EXPECT_TRUE(d.complete);
    EXPECT_EQ(d.dll, "wavory.so");
    EXPECT_EQ(d.varlist, (std::vector<std::string>{"First", "Second"}));
    EXPECT_EQ(d.systemvarlist, (std::vector<std::string>{"Pause"}));
}

TEST_F(SimulatorDirectory, BrokenDescriptorsAreIncompleteNotFatal) {
    // The cases in order are a count that is not a number, a negative count, a count too large for
    // any integer, a count of 3 with only one name given, and a header with no line after it.
    const char* broken[] = {"[dll]\nwavory.so\n[varlist]\nmany\nA\n", "[varlist]\n-1\n",
                            "[varlist]\n99999999999999\n", "[varlist]\n3\nA\n", "[dll]"};
    for (const char* text : broken) {
        Write("plugins/b.opl", text);
        EXPECT_FALSE(ReadDescriptor("plugins/b.opl").complete) << text;
    }
    // A file that does not exist is also reported as incomplete rather than failing.
    EXPECT_FALSE(ReadDescriptor("plugins/missing.opl").complete);
}

TEST_F(SimulatorDirectory, FindsTheDescriptorThatNamesThisLibrary) {
    Write("plugins/a_other.opl", "[dll]\nother.so\n");
    Write("plugins/b_broken.opl", "[varlist]\nlots\n");
    // Of the four files, only z_wavory.opl may match: a_other names another library, b_broken
    // cannot be read, and C_UPPER has the wrong extension case. Its "[dll]" section comes after
    // "[varlist]", so section order does not matter.
    Write("plugins/C_UPPER.OPL", "[dll]\nwavory.so\n");  // upper-case extension is not considered
    Write("plugins/z_wavory.opl", "[varlist]\n0\n[dll]\nwavory.so\n");
    std::wstring found = OMSI2Misc::GetPluginOplFileName(L"/anywhere/plugins/wavory.so");
    EXPECT_EQ(found, utf8_to_wstring((root_ / "plugins" / "z_wavory.opl").string()));
    EXPECT_EQ(OMSI2Misc::GetPluginOplFileName(L"/x/WAVORY.so"), L"");  // the name compares exactly
}

// The second LoggerInitAt empties the file, so "first run" is gone. Right after the three-byte
// signature at offsets 0 to 2, offset 3 holds '[', the start of the first line's prefix. The
// Cyrillic wide text comes out as UTF-8, and the integer 7 is written as the digit "7".
TEST_F(SimulatorDirectory, LogStartsAfreshWithMarkAndPrefix) {
    LoggerInitAt("wavory.log");
    Log() << L"first run";
    LoggerInitAt("wavory.log");
    Log() << L"Station: " << L"\u0420\u0430\u0434\u0438\u043E" << L" no. " << 7;
    std::string text = Read("wavory.log");
    ASSERT_EQ(text.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_EQ(text.find("first run"), std::string::npos);
    EXPECT_NE(text.find("] Station: \xD0\xA0\xD0\xB0\xD0\xB4\xD0\xB8\xD0\xBE no. 7\n"),
              std::string::npos);
    EXPECT_EQ(text[3], '[');
}

// Two threads each write 500 lines of 200 identical letters, giving 1000 lines. Every line must be
// one prefix followed by a single thread's whole 200-letter body.
TEST_F(SimulatorDirectory, LinesFromTwoThreadsNeverInterleave) {
    LoggerInitAt("wavory.log");
    auto writer = [](wchar_t letter) {
        for (int i = 0; i < 500; ++i) Log() << std::wstring(200, letter);
    };
    std::thread a(writer, L'a'), b(writer, L'b');
    a.join();
    b.join();
    std::istringstream lines(Read("wavory.log").substr(3));
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        ++count;
        ASSERT_EQ(line.front(), '[');
        std::string body = line.substr(line.find("] ") + 2);
        ASSERT_TRUE(body == std::string(200, 'a') || body == std::string(200, 'b')) << line;
    }
    EXPECT_EQ(count, 1000);
}

TEST_F(SimulatorDirectory, AnUnopenableLogIsSaidOnceAndThenSkipped) {
    ::testing::internal::CaptureStderr();
    // The folder does not exist, so the log cannot be opened.
    LoggerInitAt((root_ / "no-such-folder" / "wavory.log").string());
    Log() << L"dropped";  // must not throw or crash
    Log() << L"dropped too";
    std::string said = ::testing::internal::GetCapturedStderr();
    const std::string path = (fs::path("no-such-folder") / "wavory.log").string();
    // The message includes the path and the system's reason, and it goes to stderr. The dropped
    // lines are never echoed there, and the single newline shows the failure is reported only
    // once.
    EXPECT_NE(said.find(path + " cannot be written (No such file or directory)"), std::string::npos)
        << said;
    EXPECT_EQ(said.find("dropped"), std::string::npos);
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1);
}

TEST_F(SimulatorDirectory, AReadOnlyLogIsLeftAsItIs) {
    std::ofstream(root_ / "wavory.log") << "kept";
    // Only read permissions are left, so the existing file cannot be opened for writing.
    fs::permissions(root_ / "wavory.log", fs::perms::owner_read | fs::perms::group_read);
    ::testing::internal::CaptureStderr();
    LoggerInitAt("wavory.log");
    Log() << L"dropped";
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("marked read-only"), std::string::npos);
    EXPECT_EQ(Read("wavory.log"), "kept");
    // Owner write permission is given back before the fixture deletes the folder.
    fs::permissions(root_ / "wavory.log", fs::perms::owner_write, fs::perm_options::add);
}

// Worked bytes: U+1F3B5 becomes the four bytes F0 9F 8E B5. utf8_to_wstring turns the invalid byte
// E9 into U+FFFD, which is logged as EF BF BD. The narrow std::string "caf\xE9" is read in the
// code page, so E9 comes out as é, C3 A9.
TEST_F(SimulatorDirectory, LogWritesEveryCharacterAsValidUtf8) {
    LoggerInitAt("wavory.log");
    Log() << L"Track " << std::wstring(1, wchar_t(0x1F3B5)) << L" in " << utf8_to_wstring("caf\xE9")
          << L" from "
          << std::string("caf\xE9");  // narrow text that is not UTF-8 is the code page's
    std::string text = Read("wavory.log");
    EXPECT_NE(text.find("] Track \xF0\x9F\x8E\xB5 in caf\xEF\xBF\xBD from caf\xC3\xA9\n"),
              std::string::npos)
        << text;
}

// Lines without their "[date time] " prefix.
std::vector<std::string> Messages(const std::string& text) {
    std::vector<std::string> messages;
    // The first three bytes are the UTF-8 signature.
    std::istringstream lines(text.substr(3));
    for (std::string line; std::getline(lines, line);)
        messages.push_back(line.substr(line.find("] ") + 2));
    return messages;
}

// This loop logs 10000 lines. At i=0, "Station info changed" and "Now playing: "B"" are written.
// At i=1 the station line repeats and is folded (1), then "A" differs and is written after the
// fold note. The remaining 9996 lines are folded. Plain Log() lines are never folded, so both key
// lines stay.
TEST_F(SimulatorDirectory, RepeatingLinesAreFoldedAndOwnLinesKept) {
    LoggerInitAt("wavory.log");
    for (int i = 0; i < 5000; ++i) {
        LogRepeating() << L"Station info changed";
        LogRepeating() << L"Now playing: \"" << (i % 2 ? L"A" : L"B") << L"\"";
    }
    Log() << L"Key no. Num6 (6)";
    Log() << L"Key no. Num6 (6)";
    EXPECT_EQ(Messages(Read("wavory.log")),
              (std::vector<std::string>{"Station info changed", "Now playing: \"B\"",
                                        "(1 lines like recent ones left out)", "Now playing: \"A\"",
                                        "(9996 lines like recent ones left out)",
                                        "Key no. Num6 (6)", "Key no. Num6 (6)"}));
}

TEST_F(SimulatorDirectory, LogStopsAtItsCapAndKeepsRoomForOwnLines) {
    LoggerInitAt("wavory.log");
    const std::wstring title(900, L'x');
    // Each of these lines is about 900 characters, enough to reach the size cap well before 5000
    // lines.
    for (int i = 0; i < 5000; ++i) LogRepeating() << L"Now playing: " << i << title;
    Log() << L"Stopping plugin";
    for (int i = 0; i < 500; ++i) Log() << L"Key no. " << i << title;
    const std::string text = Read("wavory.log");
    // The file stays within kMaxBytes and comes within half of kOwnReserve of it, so the reserve
    // left after the repeating lines is largely used up by the plain Log() lines.
    EXPECT_LE(text.size(), LogLine::kMaxBytes);
    EXPECT_GT(text.size(), LogLine::kMaxBytes - LogLine::kOwnReserve / 2);
    const std::vector<std::string> messages = Messages(text);
    EXPECT_NE(std::find(messages.begin(), messages.end(), "Stopping plugin"), messages.end());
    // The limit notice is the final line, so nothing written after it reaches the file.
    EXPECT_EQ(messages.back(), "Log size limit reached; later lines are dropped");
}

TEST_F(SimulatorDirectory, OutsideTextCannotForgeLogLines) {
    struct Case {
        std::wstring text;
        std::string logged;
    };
    const Case cases[] = {
        {L"Song\n[Sun Dec 13 06:00:00 2026] Mutex creation failed.",
         "Song\\n[Sun Dec 13 06:00:00 2026] Mutex creation failed."},
        {L"a\r\nb\tc", "a\\r\\nb\\tc"},
        {L"esc\x1B[2Jbell\x07", "esc\\x1B[2Jbell\\x07"},
        {L"next\x85line\x2028sep", "next\\x85line\\u2028sep"},
        {L"Radio X, Main Mix \u00E9", "Radio X, Main Mix \xC3\xA9"},
        {std::wstring(1005, L'y'), std::string(1000, 'y') + " [5 characters more]"},
    };
    for (const Case& c : cases) {
        // Each case starts the file over, so exactly one message is read back.
        LoggerInitAt("wavory.log");
        Log() << c.text;
        EXPECT_EQ(Messages(Read("wavory.log")), std::vector<std::string>{c.logged});
    }
}

TEST_F(SimulatorDirectory, MainDirectoryWithAnyBytesFindsItsDescriptor) {
    // A name outside the Basic Multilingual Plane and a byte that is not UTF-8 (é in Windows-1252).
    fs::path odd = root_ / "bus \xF0\x9F\x9A\x8C caf\xE9";
    fs::create_directories(odd / "plugins");
    fs::current_path(odd);
    std::ofstream(odd / "plugins" / "wavory.opl") << "[dll]\nwavory.so\n";
    std::ofstream(odd / "plugins" / "other.opl") << "[varlist]\n0\n";  // no "[dll]" entry

    std::wstring main = OMSI2Misc::GetMainDirectoryPath();
    // The directory's bytes, including the E9 that is not UTF-8, survive the trip through wide
    // text unchanged.
    EXPECT_EQ(wstring_to_utf8(main), odd.string());
    std::wstring found = OMSI2Misc::GetPluginOplFileName(main + L"/plugins/wavory.so");
    EXPECT_EQ(wstring_to_utf8(found), (odd / "plugins" / "wavory.opl").string());
    EXPECT_EQ(OMSI2Misc::GetPluginOplFileName(L""),
              L"");  // matches no descriptor, not even one without "[dll]"
    // A path that ends in "/" has an empty file name and matches no descriptor.
    EXPECT_EQ(OMSI2Misc::GetPluginOplFileName(main + L"/plugins/"), L"");
}
