/*
 * Checks the MD5 wrapper's file digests against fixed input and digest pairs and against files of
 * 1024 and 1025 bytes, and its "-1" answer for a path it cannot open. It also checks that the
 * modified wrapper hashes wide text to a stable lowercase hex digest, and that for the empty text
 * this digest differs from plain MD5.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "netradio/MD5.h"

namespace fs = std::filesystem;

namespace {
// Each file gets a fixed prefix in the system temp directory. The unnamed ofstream is destroyed at
// the end of its statement, which flushes and closes the file before the path is returned.
std::string WriteTemp(const std::string& name, const std::string& bytes) {
    fs::path path = fs::temp_directory_path() / ("wavory-md5-" + name);
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
}
}  // namespace

TEST(MD5, FileDigestsMatchTheRfcTestSuite) {
    const std::pair<const char*, const char*> suite[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    md5wrapper md5;
    int i = 0;
    // The counter gives each pair its own file, 0 to 6, and the streamed text names the input of a
    // failing pair.
    for (const auto& [text, digest] : suite)
        EXPECT_EQ(md5.getHashFromFile(WriteTemp(std::to_string(i++), text)), digest)
            << '"' << text << '"';
}

TEST(MD5, ReadsFilesAroundTheBlockSizeWholly) {
    md5wrapper md5;
    // Digests of 1024 and 1025 bytes of 'a', as any MD5 tool computes them.
    EXPECT_EQ(md5.getHashFromFile(WriteTemp("1024", std::string(1024, 'a'))),
              "c9a34cfc85d982698c6ac89f76071abd");
    // The two files differ only by one trailing byte, so both exact digests hold only if the byte
    // past 1024 is hashed too.
    EXPECT_EQ(md5.getHashFromFile(WriteTemp("1025", std::string(1025, 'a'))),
              "ae187e1febee2a150b64849c32d566ca");
    // A path that cannot be opened yields the text "-1" in place of a digest.
    EXPECT_EQ(md5.getHashFromFile("/nonexistent/wavory.opl"), "-1");
}

TEST(MD5Mod, DiffersFromMD5AndTellsTextsApart) {
    md5modwrapper mod;
    // Pinned against an independent implementation with the same initial words.
    EXPECT_EQ(mod.getHashFromWString(L""), L"c48b99536a58e52f4dd70e46dda99f9a");
    EXPECT_EQ(mod.getHashFromWString(L"AB"),
              L"816412507882cd4f9b76c49347c231ef");  // UTF-16LE bytes
    // The same text must hash alike, texts one character apart must differ, and the digest may
    // hold only lowercase hex digits.
    EXPECT_EQ(mod.getHashFromWString(L"http://radio/a"), mod.getHashFromWString(L"http://radio/a"));
    EXPECT_NE(mod.getHashFromWString(L"http://radio/a"), mod.getHashFromWString(L"http://radio/b"));
    EXPECT_EQ(mod.getHashFromWString(L"x").find_first_not_of(L"0123456789abcdef"),
              std::wstring::npos);
}
