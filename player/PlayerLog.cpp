/*
 * Sends the player's lines and captured standard error through limit_ into one file; lines written
 * before Open or after Close are dropped.
 */
#include "PlayerLog.h"

#include "platform/error_capture.h"
#include "platform/fs.h"

namespace player {

PlayerLog::PlayerLog()
    : limit_(kMaxBytes, kOwnReserve, [](const std::string& message) { return message + '\n'; }) {}

PlayerLog::~PlayerLog() { Close(); }

void PlayerLog::Open() {
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (file_) return;
        // A log its owner marked read-only stays as it is, whoever runs the player.
        if (platform::GetFileAttributes(kFileName).readOnly) return;
        file_ = std::fopen(kFileName, "w");
        if (!file_) return;
    }
    // The capture starts only after the lock is released, since its callback takes lock_ through
    // WriteFolded.
    capture_ = platform::ErrorCapture::Start([this](const std::string& line) {
        // A trailing carriage return is dropped, so "abc\r" is stored as "abc".
        WriteFolded(!line.empty() && line.back() == '\r' ? line.substr(0, line.size() - 1) : line);
    });
}

void PlayerLog::Write(const std::string& line) {
    std::lock_guard<std::mutex> guard(lock_);
    if (file_) Put(limit_.Admit(line, platform::LogLimit::Kind::Own));
}

void PlayerLog::WriteFolded(const std::string& line) {
    std::lock_guard<std::mutex> guard(lock_);
    if (file_) Put(limit_.Admit(line, platform::LogLimit::Kind::Repeating));
}

void PlayerLog::Put(const std::vector<std::string>& texts) {
    for (const std::string& text : texts) std::fwrite(text.data(), 1, text.size(), file_);
    // Flushes only when limit_ admitted something.
    if (!texts.empty()) std::fflush(file_);
}

void PlayerLog::Close() {
    capture_.reset();  // hands on what standard error still holds
    std::lock_guard<std::mutex> guard(lock_);
    if (!file_) return;
    // Whatever Finish still returns is written before the file closes.
    Put(limit_.Finish());
    std::fclose(file_);
    file_ = nullptr;
}

}  // namespace player
