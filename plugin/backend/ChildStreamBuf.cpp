#include "backend/ChildStreamBuf.h"

#include "backend/BasicProcessIO.h"

using platform::IoResult;

int ChildStreamBuf::MillisecondsLeft(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

ChildStreamBuf::int_type ChildStreamBuf::underflow() {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    if (ended_ || role_ == Role::Output || owner_.gone_) return traits_type::eof();
    // Outside an armed read (a caller using the stream itself) each wait gets the full time.
    Clock::time_point deadline = deadline_;
    if (deadline == Clock::time_point{})
        deadline = Clock::now() + std::chrono::milliseconds(owner_.ReadTimeoutMs());
    // Checked before reading: a child that floods us must not stretch the deadline.
    if (Clock::now() >= deadline) return TimedOut();
    auto channel = role_ == Role::Input ? platform::ChildProcess::Channel::Output
                                        : platform::ChildProcess::Channel::Error;
    std::size_t got = 0;
    switch (child_.Read(channel, readBuffer_, kReadChunk, got, MillisecondsLeft(deadline))) {
        case IoResult::Done:
            setg(readBuffer_, readBuffer_, readBuffer_ + got);
            return traits_type::to_int_type(*gptr());
        case IoResult::TimedOut:
            return TimedOut();
        case IoResult::Ended:
        case IoResult::Failed:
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

int ChildStreamBuf::sync() {
    if (role_ != Role::Output || pendingWrite_.empty()) return 0;
    std::string data;
    data.swap(pendingWrite_);
    if (ended_ || owner_.gone_) return -1;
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
