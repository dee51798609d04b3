// A test inside a simulator directory of its own: the current folder, the radio's log and its
// settings belong to that directory during the test and are put back after it.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "../config/TempDir.h"
#include "config/Settings.h"
#include "host/Log.h"
#include "platform/fs.h"

class SimulatorDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousDirectory = platform::GetCurrentDirectory();
        std::filesystem::create_directories(temp.path() / "plugins" / "wavory_files");
        ASSERT_TRUE(platform::SetCurrentDirectory(temp.path().string()));
        LoggerInitAt((temp.path() / "wavory.log").string());
        Settings::ResetToInitialValues();
    }
    void TearDown() override {
        LoggerClose();
        Settings::ResetToInitialValues();
        platform::SetCurrentDirectory(previousDirectory);
    }

    // The settings file, written and read as bytes.
    std::filesystem::path File() const {
        return temp.path() / "plugins" / "wavory_files" / "wavory.ini";
    }
    void Write(const std::string& bytes) { std::ofstream(File(), std::ios::binary) << bytes; }
    std::string Read() const { return FileBytes(File()); }

    static std::string FileBytes(const std::filesystem::path& path) {
        std::ifstream file(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << file.rdbuf();
        return bytes.str();
    }

    TempDir temp;
    std::string previousDirectory;
};
