#include "host/Log.h"

#include <ctime>
#include <fstream>
#include <locale>
#include <mutex>

#include "radio/TextHelpers.h"

namespace {

std::mutex logMutex;
std::ofstream logFile;  // guarded by logMutex

void OpenLog(const std::string& path) {
    std::lock_guard lock(logMutex);
    if (logFile.is_open()) logFile.close();
    logFile.clear();
    logFile.open(path, std::ios::out | std::ios::trunc | std::ios::binary);
    if (logFile) logFile << "\xEF\xBB\xBF" << std::flush;
}

// Wide text to UTF-8 for the file; characters that cannot be encoded become U+FFFD.
std::string EncodeForLog(const std::wstring& text) {
    try {
        return wstring_to_utf8(text);
    } catch (...) {
        std::string out;
        for (wchar_t c : text) {
            try {
                out += wstring_to_utf8(std::wstring(1, c));
            } catch (...) {
                out += "\xEF\xBF\xBD";
            }
        }
        return out;
    }
}

}  // namespace

void LoggerInit() { OpenLog("wavory.log"); }
void LoggerInitAt(const std::string& path) { OpenLog(path); }

std::wstring print_time() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[64];
    std::strftime(buffer, sizeof buffer, "%c", &local);  // the classic "C" locale
    return L"[" + towstring(buffer) + L"] ";
}

LogLine& LogLine::operator<<(const std::string& narrow) {
    try {
        text_ << utf8_to_wstring(narrow);
    } catch (...) {
        text_ << towstring(narrow);
    }
    return *this;
}

LogLine::~LogLine() {
    std::string line = EncodeForLog(print_time() + text_.str()) + "\n";
    std::lock_guard lock(logMutex);
    if (!logFile.is_open() || !logFile) return;
    logFile << line << std::flush;
}
