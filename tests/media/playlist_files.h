// A private temporary folder per test, and byte-exact file helpers.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "media/Utf8Text.h"

// Each test gets its own folder under the system temp directory, named by two random numbers, and
// TearDown deletes it with everything in it.
class PlaylistFiles : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device random;
        dir_ = std::filesystem::temp_directory_path() /
               ("wavory_playlist_" + std::to_string(random()) + std::to_string(random()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string NativePath(const std::string& name) const { return (dir_ / name).string(); }
    // The same location as a wide string, with the native bytes decoded by DecodeUtf8Lenient.
    std::wstring Path(const std::string& name) const { return DecodeUtf8Lenient(NativePath(name)); }

    std::wstring Write(const std::string& name, const std::string& bytes) const {
        // Parent folders are made first so names with subfolders work; the bytes are written
        // unchanged in binary mode.
        std::filesystem::create_directories((dir_ / name).parent_path());
        std::ofstream(NativePath(name), std::ios::binary) << bytes;
        return Path(name);
    }
    std::string Read(const std::string& name) const {
        // A missing file yields an empty string rather than an error.
        std::ifstream file(NativePath(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

    std::filesystem::path dir_;
};
