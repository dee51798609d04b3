// The player's log "wavoryplayer.txt" in the working directory, truncated at every start.
// Standard error is taken over and written into it line by line, so libraries' own messages
// land there too. Lines come from the command loop and from libVLC's and the capture's
// threads; each is flushed at once.
//
// A player left running without a sound server would otherwise fill the disk with the same
// few messages: lines from libVLC and standard error are folded and the file is capped at
// kMaxBytes (platform/log_limit.h), library lines stopping kOwnReserve short of it. When the
// file cannot be opened the lines are lost and the player works on.
#pragma once
#include <cstddef>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

#include "platform/log_limit.h"

namespace platform {
class ErrorCapture;
}

namespace player {

class PlayerLog {
public:
    static constexpr const char* kFileName = "wavoryplayer.txt";
    static constexpr std::size_t kMaxBytes = 1024 * 1024;
    // Room that library lines leave for the player's own.
    static constexpr std::size_t kOwnReserve = 64 * 1024;

    PlayerLog();
    ~PlayerLog();

    // Opens the log in the current working directory and takes over standard error.
    void Open();
    void Write(const std::string& line);
    // A line that may repeat endlessly (libVLC, libraries).
    void WriteFolded(const std::string& line);
    void Close();

private:
    // Needs lock_.
    void Put(const std::vector<std::string>& texts);

    std::mutex lock_;
    std::FILE* file_ = nullptr;
    platform::LogLimit limit_;
    std::unique_ptr<platform::ErrorCapture> capture_;
};

}  // namespace player
