/*
 * Next serves bytes from a 64 KiB buffer that Fill refills from the stream. It finds each LF with
 * memchr and appends the pieces up to the break. A line past the cap is still consumed up to its
 * break, but it is not kept.
 */
#include "media/LineReader.h"

#include <cstring>

namespace {

constexpr std::size_t kBufferBytes = 64 * 1024;

}  // namespace

LineReader::LineReader(std::istream& in, std::size_t maxLineBytes)
    : in_(in), maxLineBytes_(maxLineBytes), buffer_(kBufferBytes) {}

bool LineReader::Fill() {
    if (!in_) return false;
    in_.read(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    begin_ = 0;
    end_ = static_cast<std::size_t>(in_.gcount());
    return end_ > 0;
}

LineReader::Result LineReader::Next(std::string& line) {
    line.clear();
    bool tooLong = false;
    bool sawAnything = false;
    while (true) {
        // A short read sets the stream's fail state, so the following Fill returns false at once.
        if (begin_ == end_ && !Fill()) break;
        sawAnything = true;
        const char* start = buffer_.data() + begin_;
        auto* newline = static_cast<const char*>(std::memchr(start, '\n', end_ - begin_));
        std::size_t length = newline ? static_cast<std::size_t>(newline - start) : end_ - begin_;
        // With a cap of 4, "abcd\r" (5 bytes) still passes here; it is judged again after its CR
        // is dropped.
        if (!tooLong && line.size() + length > maxLineBytes_ + 1) {
            tooLong = true;  // the +1 leaves room for the CR of a CR LF pair
            line.clear();
        }
        if (!tooLong) line.append(start, length);
        begin_ += length;
        if (newline) {
            ++begin_;
            break;
        }
    }
    if (!sawAnything) return Result::End;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (tooLong || line.size() > maxLineBytes_) {
        line.clear();
        return Result::TooLong;
    }
    return Result::Line;
}
