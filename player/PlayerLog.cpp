#include "PlayerLog.h"

#include <algorithm>

#include "platform/error_capture.h"
#include "platform/fs.h"

namespace player {

PlayerLog::PlayerLog() = default;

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
    capture_ = platform::ErrorCapture::Start([this](const std::string& line) {
        WriteFolded(!line.empty() && line.back() == '\r' ? line.substr(0, line.size() - 1) : line);
    });
}

void PlayerLog::Write(const std::string& line) {
    std::lock_guard<std::mutex> guard(lock_);
    if (!file_) return;
    ReportLeftOut();
    Emit(line, Source::Own);
}

void PlayerLog::WriteFolded(const std::string& line) {
    std::lock_guard<std::mutex> guard(lock_);
    if (!file_) return;
    if (std::find(recent_.begin(), recent_.end(), line) != recent_.end()) {
        ++leftOut_;
        return;
    }
    recent_.push_back(line);
    if (recent_.size() > kRecentLines) recent_.pop_front();
    ReportLeftOut();
    Emit(line, Source::Library);
}

void PlayerLog::ReportLeftOut() {
    if (leftOut_ == 0) return;
    long long count = leftOut_;
    leftOut_ = 0;
    Emit("(" + std::to_string(count) + " lines like recent ones left out)", Source::Own);
}

namespace {
constexpr const char kLibraryFullNote[] = "Log size limit near; later library lines are dropped";
constexpr const char kFullNote[] = "Log size limit reached; later lines are dropped";
}  // namespace

void PlayerLog::Emit(const std::string& line, Source source) {
    if (full_ || (source == Source::Library && libraryFull_)) return;
    // Each limit keeps room for the note that it has been reached.
    std::size_t limit = kMaxBytes - sizeof kFullNote;
    if (source == Source::Library) limit -= kOwnReserve;
    std::string withEnd = line + '\n';
    if (written_ + withEnd.size() > limit) {
        bool own = source == Source::Own;
        (own ? full_ : libraryFull_) = true;
        withEnd = std::string(own ? kFullNote : kLibraryFullNote) + '\n';
    }
    written_ += withEnd.size();
    std::fwrite(withEnd.data(), 1, withEnd.size(), file_);
    std::fflush(file_);
}

void PlayerLog::Close() {
    capture_.reset();  // hands on what standard error still holds
    std::lock_guard<std::mutex> guard(lock_);
    if (!file_) return;
    ReportLeftOut();
    std::fclose(file_);
    file_ = nullptr;
}

}  // namespace player
