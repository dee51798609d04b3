// The stream buffer under BasicProcessIO's streams: reads wait for the child at most until the
// armed deadline, writes are collected and handed to the child in one piece at flush.
#pragma once
#include <chrono>
#include <streambuf>
#include <string>

#include "platform/process.h"

class BasicProcessIO;

class ChildStreamBuf : public std::streambuf {
public:
    using Clock = std::chrono::steady_clock;
    enum class Role { Output, Input, Error };

    ChildStreamBuf(BasicProcessIO& owner, platform::ChildProcess& child, Role role)
        : owner_(owner), child_(child), role_(role) {}

    // Bounds every wait until DisarmDeadline, whatever arrives meanwhile.
    void ArmDeadline(Clock::time_point deadline) { deadline_ = deadline; }
    void DisarmDeadline() { deadline_ = Clock::time_point{}; }
    // End of data seen, or the channel failed.
    bool Ended() const { return ended_; }

protected:
    int_type underflow() override;
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* data, std::streamsize count) override;
    int sync() override;

private:
    static int MillisecondsLeft(Clock::time_point deadline);
    int_type TimedOut();

    static constexpr std::size_t kReadChunk = 4096;
    static constexpr std::size_t kMaxPendingWrite = 64 * 1024;

    BasicProcessIO& owner_;
    platform::ChildProcess& child_;
    Role role_;
    Clock::time_point deadline_{};
    bool ended_ = false;
    char readBuffer_[kReadChunk];
    std::string pendingWrite_;
};
