// What keeps a log from filling the disk; the plugin's log and the player's follow the same
// rules. A line that may repeat endlessly (a library's message, a text from outside) is counted
// instead of written while it equals one of the last kRecentLines such lines; the count is
// written before the next line that is written. The log never grows beyond its byte limit:
// repeating lines stop `ownReserve` bytes short of it, so that the program's own lines (why it
// ends) still get in, and each limit leaves room for the note that it has been reached.
//
// It writes nothing itself: Admit says which texts to write, already formatted by `format`
// (time prefix, line end). The log that owns it locks around each call.
#pragma once
#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace platform {

class LogLimit {
public:
    enum class Kind { Own, Repeating };
    // Makes the text of one line as the file holds it.
    using Format = std::function<std::string(const std::string& message)>;
    static constexpr std::size_t kRecentLines = 64;

    LogLimit(std::size_t maxBytes, std::size_t ownReserve, Format format);

    // The texts to write for `message`, in order; none when it is left out.
    std::vector<std::string> Admit(const std::string& message, Kind kind);
    // The count of lines left out since the last written one, as a text to write, if any.
    std::vector<std::string> Finish();

private:
    void ReportLeftOut(std::vector<std::string>& out);
    void Emit(const std::string& message, Kind kind, std::vector<std::string>& out);

    std::size_t maxBytes_;
    std::size_t ownReserve_;
    Format format_;
    std::size_t written_ = 0;
    bool full_ = false;
    bool repeatingFull_ = false;
    std::deque<std::string> recent_;
    long long leftOut_ = 0;
};

}  // namespace platform
