/*
 * Moves bytes between BasicProcessIO's streams and the child's channels: underflow reads up to
 * kReadChunk bytes at a time, waiting no longer than WaitMilliseconds allows, while output is
 * appended to pendingWrite_ and written out by sync. A read time-out on the input role, or a write
 * time-out, calls the owner's OnChildGone. An ended or failed channel only sets ended_, which
 * ReadAvailable later turns into the child's end.
 */
#include "backend/ChildStreamBuf.h"

#include "backend/BasicProcessIO.h"

using platform::IoResult;

int ChildStreamBuf::WaitMilliseconds() {
    // Outside an armed read (a caller using the stream itself) each wait gets the full time.
    if (armedMs_ < 0) return owner_.ReadTimeoutMs();
    // Example: armed with 1000 ms, the first wait gets 1000 and fixes the deadline; a wait 300 ms
    // later gets 700, and one after 1000 ms gets -1.
    if (deadline_ == Clock::time_point{}) {
        deadline_ = Clock::now() + std::chrono::milliseconds(armedMs_);
        return armedMs_;
    }
    // Checked before reading: a child that floods us must not stretch the deadline.
    auto now = Clock::now();
    if (now >= deadline_) return -1;
    return static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - now).count());
}

ChildStreamBuf::int_type ChildStreamBuf::underflow() {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    if (ended_ || role_ == Role::Output || owner_.gone_) return traits_type::eof();
    const int waitMs = WaitMilliseconds();
    if (waitMs < 0) return TimedOut();
    auto channel = role_ == Role::Input ? platform::ChildProcess::Channel::Output
                                        : platform::ChildProcess::Channel::Error;
    std::size_t got = 0;
    switch (child_.Read(channel, readBuffer_, kReadChunk, got, waitMs)) {
        case IoResult::Done:
            // Only replies mark the child as heard; traffic on the error channel does not.
            if (role_ == Role::Input) owner_.heardSinceLook_ = true;
            setg(readBuffer_, readBuffer_, readBuffer_ + got);
            return traits_type::to_int_type(*gptr());
        case IoResult::TimedOut:
            return TimedOut();
        case IoResult::Ended:
        case IoResult::Failed:
            // Kept set so later reads return end of input at once without asking the child again.
            ended_ = true;
            return traits_type::eof();
    }
    return traits_type::eof();
}

ChildStreamBuf::int_type ChildStreamBuf::TimedOut() {
    // A quiet error channel is normal; a missing reply is not.
    if (role_ == Role::Input) owner_.OnChildGone("did not answer in time");
    return traits_type::eof();
}

ChildStreamBuf::int_type ChildStreamBuf::overflow(int_type c) {
    if (role_ != Role::Output) return traits_type::eof();
    if (traits_type::eq_int_type(c, traits_type::eof())) return sync() == 0 ? 0 : c;
    char ch = traits_type::to_char_type(c);
    return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
}

std::streamsize ChildStreamBuf::xsputn(const char* data, std::streamsize count) {
    if (role_ != Role::Output || ended_) return 0;
    pendingWrite_.append(data, static_cast<std::size_t>(count));
    if (pendingWrite_.size() >= kMaxPendingWrite && sync() != 0) return 0;
    return count;
}

bool ChildStreamBuf::SendLine(std::string_view text) {
    if (role_ != Role::Output || ended_) return false;
    pendingWrite_.append(text);
    pendingWrite_.push_back('\n');
    return sync() == 0;
}

int ChildStreamBuf::sync() {
    if (role_ != Role::Output || pendingWrite_.empty()) return 0;
    std::string data;
    // Swapped out before the checks, so a failed or dropped write also discards the pending bytes
    // instead of retrying them.
    data.swap(pendingWrite_);
    if (ended_ || owner_.gone_) return -1;
    // Writes use the plain reply time-out, even before the child's first answer.
    switch (child_.Write(data, owner_.replyTimeoutMs_)) {
        case IoResult::Done:
            return 0;
        case IoResult::TimedOut:
            owner_.OnChildGone("did not take its input in time");
            return -1;
        case IoResult::Ended:
        case IoResult::Failed:
            ended_ = true;
            return -1;
    }
    return -1;
}
