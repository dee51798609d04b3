/*
 * Checks the UTF-8 conversions and the file helpers in platform. Utf8ToWide gives each byte that
 * is not part of valid UTF-8 a wide value of its own, so WideToBytes can restore the exact bytes.
 * WideToUtf8 always writes valid UTF-8 and puts U+FFFD for such values. The TempFolder fixture
 * gives each file test a fresh folder and restores the owner's rights on it before removing it.
 * The file tests cover WriteFileAtomically on success and on failure, RemoveStaleTemporaries, and
 * GetFileId.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "platform/fs.h"
#include "platform/utf8.h"

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

// Reads the whole file as bytes; a file that cannot be opened gives an empty string.
std::string ReadFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class TempFolder : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device random;
        // A random number keeps concurrent runs from sharing a folder.
        dir_ = fs::temp_directory_path() / ("wavory_files_" + std::to_string(random()));
        fs::create_directories(dir_);
    }
    void TearDown() override {
        // Some tests remove the owner's write right on the folder. Adding the rights back first
        // lets remove_all delete what is inside.
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir_);
    }
    // Lists the folder in directory order, not sorted. The tests use it to show that no temporary
    // file was left.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_))
            names.push_back(entry.path().filename().string());
        return names;
    }
    fs::path dir_;
};

}  // namespace

TEST(Utf8, EveryByteStringSurvivesTheWayThroughWideText) {
    struct Case {
        std::string bytes;
        std::wstring wide;
    };
    const Case cases[] = {
        {"plain.flac", L"plain.flac"},
        {"05 \xF0\x9F\x8E\xB5.flac", L"05 \U0001F3B5.flac"},  // outside the BMP: one character
        {"caf\xE9.flac", L"caf\xDCE9.flac"},                  // a Windows-1252 byte
        {"\xC3\xA9\xC3", L"\u00E9\xDCC3"},                    // a sequence cut short
        {"\xC0\xAF", L"\xDCC0\xDCAF"},                        // overlong
        {"\xED\xA0\x80", L"\xDCED\xDCA0\xDC80"},              // an encoded surrogate
        {"\xF4\x90\x80\x80", L"\xDCF4\xDC90\xDC80\xDC80"},    // above U+10FFFF
        {"\xF0\x9F\x8E", L"\xDCF0\xDC9F\xDC8E"},              // an emoji cut short
        {"\xFF\xFE\x00x"s,
         std::wstring(L"\xDCFF\xDCFE") + L'\0' + L"x"},  // bytes no UTF-8 has, and a zero
    };
    // Each case must convert both ways, so the bytes survive the round trip through wide text.
    for (const Case& c : cases) {
        EXPECT_EQ(platform::Utf8ToWide(c.bytes), c.wide) << c.bytes;
        EXPECT_EQ(platform::WideToBytes(c.wide), c.bytes) << c.bytes;
    }
    std::string all;
    // All 256 byte values, including zero and bytes that can never start UTF-8, must survive the
    // round trip as well.
    for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
    EXPECT_EQ(platform::WideToBytes(platform::Utf8ToWide(all)), all);
}

TEST(Utf8, TextLeavingTheProcessIsAlwaysValid) {
    // Every code point is written; kept bytes and values that are no character become U+FFFD.
    EXPECT_EQ(platform::WideToUtf8(L"\U0001F3B5 \u0416"), "\xF0\x9F\x8E\xB5 \xD0\x96");
    EXPECT_EQ(platform::WideToUtf8(L"caf\xDCE9"), "caf\xEF\xBF\xBD");
    // Two surrogates, a value above the highest code point, and -1. WideToBytes also writes U+FFFD
    // for these, since none of them is one of the values that stand for a kept byte.
    const wchar_t nonScalars[] = {wchar_t(0xD800), wchar_t(0xDFFF), wchar_t(0x110000), wchar_t(-1)};
    for (wchar_t c : nonScalars) {
        EXPECT_EQ(platform::WideToUtf8(std::wstring(1, c)), "\xEF\xBF\xBD");
        EXPECT_EQ(platform::WideToBytes(std::wstring(1, c)), "\xEF\xBF\xBD");
    }
}

TEST_F(TempFolder, AtomicWriteReplacesTheWholeFileKeepingItsModeAndLinks) {
    fs::path file = dir_ / "wavory.ini";
    std::ofstream(file) << "old content";
    // Mode 0640 is set so the test can check that the replacement keeps it.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(platform::WriteFileAtomically(file.string(), "new"));
    EXPECT_EQ(ReadFile(file), "new");
    EXPECT_EQ(fs::status(file).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    fs::path link = dir_ / "link.ini";
    fs::create_symlink(file, link);
    // Writing through a symlink replaces the target's content and leaves the link a link.
    ASSERT_TRUE(platform::WriteFileAtomically(link.string(), "through the link"));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadFile(file), "through the link");

    ASSERT_TRUE(platform::WriteFileAtomically((dir_ / "fresh.m3u").string(), ""));
    EXPECT_TRUE(fs::exists(dir_ / "fresh.m3u"));
    // The three names are wavory.ini, link.ini and fresh.m3u.
    EXPECT_EQ(Names().size(), 3u);  // no temporary file left behind
}

TEST_F(TempFolder, FailedAtomicWriteLeavesTheOldFileWhole) {
    fs::path file = dir_ / "wavory.ini";
    const std::string old = "[CD01]\nDirectory = /music\n\n[Generic]\nIntroTime = 10\n\n";
    std::ofstream(file) << old;

    // A disk that fills up after 8 kB: the new content does not fit.
    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    // Going past RLIMIT_FSIZE raises SIGXFSZ, which would end the process. With the signal
    // ignored, the write fails with an error instead.
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = previous;
    // 8192 bytes is far below the 100000 bytes being written.
    small.rlim_cur = 8192;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool written = platform::WriteFileAtomically(file.string(), std::string(100000, 'x'));
    // The limit and the handler are restored before any expectation, so gtest's own output is not
    // limited.
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_FALSE(written);
    EXPECT_EQ(ReadFile(file), old);
    // The old content is intact and the partly written temporary file is gone.
    EXPECT_EQ(Names(), std::vector<std::string>{"wavory.ini"});

    // A folder that takes no new files, and a file its owner made read-only.
    if (::geteuid() != 0) {
        fs::permissions(dir_, fs::perms::owner_write, fs::perm_options::remove);
        EXPECT_FALSE(platform::WriteFileAtomically(file.string(), "new"));
        fs::permissions(dir_, fs::perms::owner_write, fs::perm_options::add);
        // The old file is refused once it is read-only, even though the folder is writable again.
        fs::permissions(file, fs::perms::owner_write, fs::perm_options::remove);
        EXPECT_FALSE(platform::WriteFileAtomically(file.string(), "new"));
        EXPECT_EQ(ReadFile(file), old);
    }
    // A missing parent folder makes the write fail.
    EXPECT_FALSE(platform::WriteFileAtomically((dir_ / "no/such/folder.ini").string(), "new"));
}

// The read-only mark stands also for the superuser, who could write the file in place.
TEST_F(TempFolder, ReadOnlyMarkIsRespectedByEveryone) {
    fs::path file = dir_ / "radiostations.m3u";
    std::ofstream(file) << "old";
    // Mode 0444: no one may write the file, so the atomic replace must refuse, and it leaves no
    // temporary file.
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_FALSE(platform::WriteFileAtomically(file.string(), "new"));
    EXPECT_EQ(ReadFile(file), "old");
    EXPECT_EQ(Names(), std::vector<std::string>{"radiostations.m3u"});
}

TEST_F(TempFolder, StaleTemporariesOfEndedProcessesAreRemoved) {
    // The child exits at once and is waited for, so its pid surely belongs to an ended process.
    // The parent's pid belongs to a process still running.
    const pid_t ended = ::fork();
    if (ended == 0) ::_exit(0);
    ASSERT_GT(ended, 0);
    ::waitpid(ended, nullptr, 0);
    const std::string gone = std::to_string(ended), running = std::to_string(::getppid());
    const std::vector<std::string> names = {
        "list.m3u",
        "list.m3u.tmp" + gone + "-0",     // removed
        "list.m3u.tmp" + gone + "-17",    // removed
        "list.m3u.tmp" + running + "-0",  // a write still under way
        "list.m3u.tmp" + gone + "-0x",    // not our naming
        "list.m3u.tmp" + gone,            // not our naming
        "other.m3u.tmp" + gone + "-0",    // another file's
    };
    for (const std::string& name : names) std::ofstream(dir_ / name) << "x";
    // The return value is the count of files removed.
    EXPECT_EQ(platform::RemoveStaleTemporaries((dir_ / "list.m3u").string()), 2);
    std::vector<std::string> left = Names();
    std::sort(left.begin(), left.end());
    std::vector<std::string> expected = {names[0], names[3], names[4], names[5], names[6]};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(left, expected);
}

TEST_F(TempFolder, FileIdentityIgnoresTheNameItIsReachedBy) {
    fs::create_directories(dir_ / "a");
    fs::create_directory_symlink(dir_ / "a", dir_ / "b");
    // The link b reaches the same folder as a and must give the same id. The parent folder
    // differs, and a missing path gives no id.
    auto a = platform::GetFileId((dir_ / "a").string());
    ASSERT_TRUE(a);
    EXPECT_EQ(platform::GetFileId((dir_ / "b").string()), a);
    EXPECT_NE(platform::GetFileId(dir_.string()), a);
    EXPECT_FALSE(platform::GetFileId((dir_ / "missing").string()));
}
