// A simulator directory with the real player in its place and the log in it, and test tones.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <thread>

#include "ToneFile.h"
#include "backend/libVLCProcess.h"
#include "config/Settings.h"
#include "host/Log.h"
#include "platform/fs.h"

namespace cdctest {

namespace fs = std::filesystem;

// Each test runs in a fresh root folder under temp, with the built player linked in at
// plugins/wavory_files/player/wavoryplayer. The current directory is moved there so relative
// lookups resolve into the root, and the log is written to root/wavory.log.
class SimDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device random;
        root = fs::temp_directory_path() / ("wavory_cdc_" + std::to_string(random()));
        fs::path player = root / "plugins/wavory_files/player/wavoryplayer";
        fs::create_directories(player.parent_path());
        // A symlink rather than a copy; removing it takes the player away without touching the
        // build, which a changer test does.
        fs::create_symlink(
            fs::path(WAVORY_BUILD_DIR) / "sim/plugins/wavory_files/player/wavoryplayer", player);
        previousDirectory = platform::GetCurrentDirectory();
        // Asserted because later relative paths only resolve with the root as current directory;
        // the old directory is restored in TearDown.
        ASSERT_TRUE(platform::SetCurrentDirectory(root.string()));
        LoggerInitAt((root / "wavory.log").string());
        Settings::ResetToInitialValues();
    }
    void TearDown() override {
        Settings::ResetToInitialValues();
        platform::SetCurrentDirectory(previousDirectory);
        // Players that were told to quit may still write their last log line here.
        std::error_code error;
        // Up to 50 tries 100 ms apart, about 5 seconds in all; if the folder still can't be
        // removed it is left behind without failing the test.
        for (int attempt = 0; attempt < 50; ++attempt) {
            if (fs::remove_all(root, error), !error) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }

    std::string LogText() const {
        std::ifstream file(root / "wavory.log", std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }
    std::wstring Wide(const fs::path& path) const {
        std::string text = path.string();
        // Each char becomes one wchar_t by value; multibyte sequences are not decoded.
        return {text.begin(), text.end()};
    }

public:
    // Calls `step` until `done` holds; false after `seconds`.
    static bool Until(
        const std::function<bool()>& done, double seconds,
        const std::function<void()>& step = [] {}) {
        // Uses steady_clock, so changes to the wall clock don't move the deadline.
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        // done is checked before each step, so a condition that already holds returns true at once
        // without calling step; between steps the loop sleeps 20 ms.
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            step();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

protected:
    fs::path root;
    std::string previousDirectory;
};

}  // namespace cdctest
