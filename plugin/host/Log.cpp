#include "host/Log.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <locale>
#include <mutex>
#include <system_error>

#include "platform/fs.h"
#include "platform/local_time.h"
#include "platform/utf8.h"
#include "radio/TextHelpers.h"

namespace {

std::mutex logMutex;
std::ofstream logFile;  // guarded by logMutex

void OpenLog(const std::string& path) {
    std::lock_guard lock(logMutex);
    if (logFile.is_open()) logFile.close();
    logFile.clear();
    if (platform::GetFileAttributes(path).readOnly) {
        std::fprintf(stderr,
                     "Wavory: the log %s is marked read-only; the radio runs without a log\n",
                     path.c_str());
        return;
    }
    errno = 0;
    logFile.open(path, std::ios::out | std::ios::trunc | std::ios::binary);
    if (logFile) {
        logFile << "\xEF\xBB\xBF" << std::flush;
        return;
    }
    // The log is the plugin's only voice: when it cannot be written, say so where someone may
    // look, once, instead of every line being dropped unseen.
    std::string reason = errno ? std::generic_category().message(errno) : "cannot be opened";
    std::fprintf(stderr,
                 "Wavory: the log %s cannot be written (%s); the radio runs without a log\n",
                 path.c_str(), reason.c_str());
}

// Narrow text is UTF-8 when it decodes as such, else it is taken as the code page's.
std::wstring DecodeNarrow(const std::string& narrow) {
    std::wstring wide = utf8_to_wstring(narrow);
    bool hasForeignBytes =
        std::any_of(wide.begin(), wide.end(), [](wchar_t c) { return c >= 0xDC80 && c <= 0xDCFF; });
    return hasForeignBytes ? towstring(narrow) : wide;
}

}  // namespace

void LoggerInit() { OpenLog("wavory.log"); }
void LoggerInitAt(const std::string& path) { OpenLog(path); }

std::wstring print_time() {
    std::time_t now = std::time(nullptr);
    std::tm local = platform::LocalTime(now);
    char buffer[64];
    std::strftime(buffer, sizeof buffer, "%c", &local);  // the classic "C" locale
    return L"[" + towstring(buffer) + L"] ";
}

LogLine& LogLine::operator<<(const std::string& narrow) {
    text_ << DecodeNarrow(narrow);
    return *this;
}

LogLine::~LogLine() {
    // Valid UTF-8 whatever the text holds: bytes of a file name that are not UTF-8 show as U+FFFD.
    std::string line = platform::WideToUtf8(print_time() + text_.str()) + "\n";
    std::lock_guard lock(logMutex);
    if (!logFile.is_open() || !logFile) return;
    logFile << line << std::flush;
}
