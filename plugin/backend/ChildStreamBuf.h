// The stream buffer under BasicProcessIO's streams: reads wait for the child at most until the
// armed deadline, writes are collected and handed to the child in one piece at flush.
#pragma once
#include <chrono>
#include <streambuf>
#include <string>
#include <string_view>

#include "platform/process.h"

class BasicProcessIO;

class ChildStreamBuf : public std::streambuf {
public:
    using Clock = std::chrono::steady_clock;
    enum class Role { Output, Input, Error };

    ChildStreamBuf(BasicProcessIO& owner, platform::ChildProcess& child, Role role)
        : owner_(owner), child_(child), role_(role) {}

    // Bounds every wait until DisarmDeadline, whatever arrives meanwhile, to `milliseconds`
    // from the first wait (a read served from the buffer does not read the clock).
    void ArmDeadline(int milliseconds) {
        armedMs_ = milliseconds;
        deadline_ = Clock::time_point{};
    }
    void DisarmDeadline() { armedMs_ = -1; }
    // The text and LF handed to the child in one piece, after anything still pending; false
    // when it could not be written.
    bool SendLine(std::string_view text);
    // End of data seen, or the channel failed.
    bool Ended() const { return ended_; }

protected:
    int_type underflow() override;
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* data, std::streamsize count) override;
    int sync() override;

private:
    // How long this read may wait; negative when the armed deadline has passed.
    int WaitMilliseconds();
    int_type TimedOut();

    static constexpr std::size_t kReadChunk = 4096;
    static constexpr std::size_t kMaxPendingWrite = 64 * 1024;

    BasicProcessIO& owner_;
    platform::ChildProcess& child_;
    Role role_;
    int armedMs_ = -1;              // the armed time, -1 when none is armed
    Clock::time_point deadline_{};  // set by the armed read's first wait
    bool ended_ = false;
    char readBuffer_[kReadChunk];
    std::string pendingWrite_;
};
