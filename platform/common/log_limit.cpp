/*
 * Passes log lines through a byte budget and returns the formatted texts to write for each call. A
 * Repeating line that matches a recent one is only counted, and the count goes out as an Own note
 * before the next line that passes, or from Finish.
 */
#include "platform/log_limit.h"

#include <algorithm>
#include <utility>

namespace platform {

namespace {
constexpr const char kRepeatingFullNote[] =
    "Log size limit near; later repeating lines are dropped";
constexpr const char kFullNote[] = "Log size limit reached; later lines are dropped";
}  // namespace

LogLimit::LogLimit(std::size_t maxBytes, std::size_t ownReserve, Format format)
    : maxBytes_(maxBytes), ownReserve_(ownReserve), format_(std::move(format)) {}

std::vector<std::string> LogLimit::Admit(const std::string& message, Kind kind) {
    std::vector<std::string> out;
    if (kind == Kind::Repeating) {
        // Only lines not already present enter recent_, which keeps the last kRecentLines of them.
        if (std::find(recent_.begin(), recent_.end(), message) != recent_.end()) {
            ++leftOut_;
            return out;
        }
        recent_.push_back(message);
        if (recent_.size() > kRecentLines) recent_.pop_front();
    }
    ReportLeftOut(out);
    Emit(message, kind, out);
    return out;
}

std::vector<std::string> LogLimit::Finish() {
    std::vector<std::string> out;
    ReportLeftOut(out);
    return out;
}

void LogLimit::ReportLeftOut(std::vector<std::string>& out) {
    if (leftOut_ == 0) return;
    long long count = leftOut_;
    // The count is cleared first, so it is reported once even if Emit drops its note.
    leftOut_ = 0;
    Emit("(" + std::to_string(count) + " lines like recent ones left out)", Kind::Own, out);
}

void LogLimit::Emit(const std::string& message, Kind kind, std::vector<std::string>& out) {
    if (full_ || (kind == Kind::Repeating && repeatingFull_)) return;
    const bool own = kind == Kind::Own;
    std::string text = format_(message);
    // Each limit keeps room for the note that it has been reached.
    std::size_t limit = maxBytes_ - std::min(maxBytes_, format_(kFullNote).size());
    // Example: maxBytes 1000, a 60-byte formatted full note and ownReserve 100 leave Own text 940
    // bytes and other text 840.
    if (!own) limit -= std::min(limit, ownReserve_);
    if (written_ + text.size() > limit) {
        (own ? full_ : repeatingFull_) = true;
        text = format_(own ? kFullNote : kRepeatingFullNote);
    }
    written_ += text.size();
    out.push_back(std::move(text));
}

}  // namespace platform
