// Directory order, file attributes and module paths on Windows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "platform/fs.h"
#include "platform/utf8.h"

namespace fs = std::filesystem;

// WideToUtf8 is expected to read wchar_t text as UTF-16: a character beyond the Basic Multilingual
// Plane arrives as a surrogate pair and leaves as one four-byte sequence.
TEST(Utf8, WideTextIsUtf16) {
    EXPECT_EQ(platform::WideToUtf8(L"\u00C4\U0001F600"), "\xC3\x84\xF0\x9F\x98\x80");
    std::wstring lone = L"a";
    // 0xD800 is a high surrogate with no low half after it; the expected output replaces it with a
    // three-byte sequence rather than failing.
    lone += static_cast<wchar_t>(0xD800);
    EXPECT_EQ(platform::WideToUtf8(lone), "a\xEF\xBF\xBD");
}

// Utf8ToWide followed by WideToBytes must give back the input byte for byte, including sequences
// that are not valid UTF-8.
TEST(Utf8, BytesThatAreNotUtf8SurviveTheRoundTrip) {
    for (std::string bytes :
         {std::string("plain"), std::string("\xFF\xC3("), std::string("\xF0\x9F\x8E\xB5 \xE9t\xE9"),
          std::string("\xED\xA0\x80")}) {
        std::wstring wide = platform::Utf8ToWide(bytes);
        EXPECT_EQ(platform::WideToBytes(wide), bytes);
    }
    EXPECT_EQ(platform::Utf8ToWide("\xF0\x9F\x8E\xB5"), L"\U0001F3B5");  // one surrogate pair
    // WideToUtf8 on the same kind of wide text does not restore the invalid byte but emits a
    // replacement sequence, so only WideToBytes round-trips.
    EXPECT_EQ(platform::WideToUtf8(platform::Utf8ToWide("a\xFF")), "a\xEF\xBF\xBD");
}

// Each test gets a fresh directory under the temp path, named with a random number so repeated
// runs do not collide; it is removed with everything in it afterwards.
class Folder : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("wavory-fs-" + std::to_string(std::random_device{}()));
        fs::create_directories(root);
    }
    void TearDown() override {
        std::error_code ignored;
        // The error_code overload keeps a failed removal from throwing out of TearDown.
        fs::remove_all(root, ignored);
    }
    // Creates a one-byte file; u8path makes the name be read as UTF-8 whatever the narrow code
    // page is.
    void Touch(const std::string& utf8Name) { std::ofstream(root / fs::u8path(utf8Name)) << "x"; }
    // Returns the root as UTF-8 text, the form the platform functions take. The characters are
    // copied one by one because in C++20 u8string returns std::u8string.
    std::string Root() const {
        auto text = root.u8string();
        return std::string(text.begin(), text.end());
    }
    fs::path root;
};

TEST_F(Folder, ListsByNameIgnoringCaseWithUtf8Names) {
    for (const char* name :
         {"b.mp3", "A.mp3", "a10.mp3", "a2.mp3", "_intro.mp3", "\xC3\x84rger.mp3", "Z"})
        Touch(name);
    fs::create_directory(root / "cd2");
    std::vector<std::string> names;
    for (const auto& entry : platform::ListDirectory(Root())) names.push_back(entry.name);
    // Expected order: case is ignored ("A.mp3" before "a10.mp3"), digits compare as characters so
    // "a10" precedes "a2", the directory sorts in among the files, and "_intro.mp3" and the
    // non-ASCII name come after "Z".
    std::vector<std::string> expected = {"A.mp3", "a10.mp3", "a2.mp3",     "b.mp3",
                                         "cd2",   "Z",       "_intro.mp3", "\xC3\x84rger.mp3"};
    EXPECT_EQ(names, expected);
    for (const auto& entry : platform::ListDirectory(Root()))
        EXPECT_EQ(entry.isDirectory, entry.name == "cd2");
    // A directory that does not exist gives an empty list rather than an error.
    EXPECT_TRUE(platform::ListDirectory(Root() + "\\missing").empty());
}

TEST_F(Folder, AttributesAndCurrentDirectory) {
    Touch("\xC3\x84.txt");
    std::string file = Root() + "\\\xC3\x84.txt";
    auto attributes = platform::GetFileAttributes(file);
    EXPECT_TRUE(attributes.exists);
    EXPECT_FALSE(attributes.isDirectory);
    EXPECT_FALSE(attributes.readOnly);
    // Removing owner_write is expected to show as readOnly; the permission is added back so
    // TearDown can delete the file.
    fs::permissions(root / fs::u8path("\xC3\x84.txt"), fs::perms::owner_write,
                    fs::perm_options::remove);
    EXPECT_TRUE(platform::GetFileAttributes(file).readOnly);
    fs::permissions(root / fs::u8path("\xC3\x84.txt"), fs::perms::owner_write,
                    fs::perm_options::add);
    EXPECT_FALSE(platform::GetFileAttributes(Root() + "\\none").exists);

    // The current directory is shared by the whole process, so it is restored before the test
    // ends.
    std::string before = platform::GetCurrentDirectory();
    ASSERT_TRUE(platform::SetCurrentDirectory(Root()));
    // A relative name resolves against the new current directory.
    EXPECT_TRUE(platform::GetFileAttributes("\xC3\x84.txt").exists);
    ASSERT_TRUE(platform::SetCurrentDirectory(before));
}

TEST(Modules, PathsOfTheProgram) {
    std::string program = platform::GetExecutablePath();
    EXPECT_NE(program.find("test_platform_win32.exe"), std::string::npos) << program;
    // The test expects the module holding GetExecutablePath to be the executable itself, so both
    // paths are equal.
    EXPECT_EQ(platform::GetModulePath(reinterpret_cast<const void*>(&platform::GetExecutablePath)),
              program);
}

TEST_F(Folder, FilesAreReplacedWholeAndReadOnlyOnesKept) {
    std::string file = Root() + "\\settings.ini";
    auto read = [&] {
        std::ifstream in(fs::u8path(file), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    ASSERT_TRUE(platform::WriteFileAtomically(file, "first"));
    EXPECT_EQ(read(), "first");
    auto id = platform::GetFileId(file);
    ASSERT_TRUE(id);
    ASSERT_TRUE(platform::WriteFileAtomically(file, std::string(100000, 'y')));
    EXPECT_EQ(read(), std::string(100000, 'y'));
    // Only settings.ini is listed, so the temporary used for the replacement did not remain.
    EXPECT_EQ(platform::ListDirectory(Root()).size(), 1u);  // no temporary file left

    fs::permissions(fs::u8path(file), fs::perms::owner_write, fs::perm_options::remove);
    // A read-only target is refused, and its previous contents stay intact.
    EXPECT_FALSE(platform::WriteFileAtomically(file, "third"));
    EXPECT_EQ(read(), std::string(100000, 'y'));
    EXPECT_FALSE(platform::WriteFileAtomically(Root() + "\\missing\\x.ini", "x"));
    EXPECT_FALSE(platform::GetFileId(Root() + "\\none"));
    // Write permission is restored so TearDown can remove the directory.
    fs::permissions(fs::u8path(file), fs::perms::owner_write, fs::perm_options::add);
}
