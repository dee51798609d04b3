// The plugin's log, "wavory.log" in the simulator's main directory: UTF-8 with a byte order
// mark, truncated at every start, one flushed line at a time. Lines from different threads
// never interleave.
//
//   Log() << L"Plugin directory: " << path;
#pragma once
#include <sstream>
#include <string>

void LoggerInit();
// Opens the log at another path; for tests and tools.
void LoggerInitAt(const std::string& path);
// The "[date time] " prefix every line begins with.
std::wstring print_time();

class LogLine {
public:
    LogLine() = default;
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
    std::wostringstream text_;
};

inline LogLine Log() { return {}; }
