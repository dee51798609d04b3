// The plugin's log, "wavory.log" in the simulator's main directory: UTF-8 with a byte order
// mark, truncated at every start, one flushed line at a time. Lines from different threads
// never interleave.
//
//   Log() << L"Plugin directory: " << path;
//   LogRepeating() << L"Now playing: " << title;
//
// A line is one line whatever it holds: line breaks and other control characters in it (a
// stream title, a name from a station directory) are written escaped ("\n", "\x1B"), and
// overlong lines are cut. Lines that the outside can make repeat endlessly are written with
// LogRepeating(): such a line is left out while it equals a recent one. The file is capped
// (platform/log_limit.h); the player's log follows the same rules.
#pragma once
#include <cstddef>
#include <sstream>
#include <string>

void LoggerInit();
// Opens the log at another path; for tests and tools.
void LoggerInitAt(const std::string& path);
// Closes the log; later lines go nowhere until it is opened again. Windows deletes no file that
// is open, so a test closes the log before it removes its folder.
void LoggerClose();
// The "[date time] " prefix every line begins with.
std::wstring print_time();

class LogLine {
public:
    static constexpr std::size_t kMaxBytes = 2 * 1024 * 1024;
    static constexpr std::size_t kOwnReserve = 128 * 1024;
    // Characters of one line's message; the rest is cut.
    static constexpr std::size_t kMaxLineLength = 1000;

    explicit LogLine(bool repeating = false) : repeating_(repeating) {}
    LogLine(const LogLine&) = delete;
    LogLine& operator=(const LogLine&) = delete;
    ~LogLine();

    template <typename T>
    LogLine& operator<<(const T& value) {
        text_ << value;
        return *this;
    }
    LogLine& operator<<(const std::string& narrow);  // narrow text is taken as UTF-8
    LogLine& operator<<(const char* narrow) { return *this << std::string(narrow); }

private:
    bool repeating_;
    std::wostringstream text_;
};

inline LogLine Log() { return LogLine(); }
inline LogLine LogRepeating() { return LogLine(true); }

// `text` as it is logged: control characters escaped, cut after kMaxLineLength characters.
std::wstring EscapeForLog(const std::wstring& text);
