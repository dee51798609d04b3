// The player's log "wavoryplayer.txt" in the working directory, truncated at every start.
// Standard error is taken over and written into it line by line, so libraries' own messages
// land there too. Lines come from the command loop and from libVLC's and the capture's
// threads; each is flushed at once.
//
// A player left running without a sound server would otherwise fill the disk with the same
// few messages: lines from libVLC and standard error that were written lately are counted
// instead of written again, and the file never grows beyond kMaxBytes. Library lines stop
// first, kOwnReserve short of the limit, so that the player's own lines (why it ends) still
// get in after library noise has filled the file. When the file cannot be opened the lines
// are lost and the player works on.
#pragma once
#include <cstddef>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

namespace platform {
class ErrorCapture;
}

namespace player {

class PlayerLog {
public:
    static constexpr const char* kFileName = "wavoryplayer.txt";
    static constexpr std::size_t kMaxBytes = 1024 * 1024;
    // How many different recent lines are remembered for folding.
    static constexpr std::size_t kRecentLines = 64;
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
    enum class Source { Own, Library };
    // Need lock_.
    void Emit(const std::string& line, Source source);
    void ReportLeftOut();

    std::mutex lock_;
    std::FILE* file_ = nullptr;
    std::size_t written_ = 0;
    bool full_ = false;
    bool libraryFull_ = false;
    std::deque<std::string> recent_;
    long long leftOut_ = 0;
    std::unique_ptr<platform::ErrorCapture> capture_;
};

}  // namespace player
