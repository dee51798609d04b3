// Listens to what a PulseAudio sink plays (parec on its monitor, 16-bit stereo at 44.1 kHz)
// and tells when a wanted tone was first heard, in steady-clock time, for benchmarks that time
// a key press to the sound it brings.
//
// When a sound was played is read off the recording, not off the moment its bytes reached us:
// the monitor delivers a gap-free stream of samples in step with the sink's clock, so sample n
// was played at T0 + n / 44100. T0 is pinned by the reads that arrive soonest after their
// samples: for every read, (time of the read) - (samples so far) / 44100 can only be later
// than T0, by the recorder's delivery delay, and the smallest of these values over the last
// seconds is T0 plus the smallest delay seen. The recorder's own buffering (its 10 ms blocks,
// a late wake-up of this thread) thus drops out. What stays is that the null sink mixes up to
// one block ahead of its clock: checked against a stream ended at a known moment, the times
// come out 6 to 9 ms early.
//
// The tone is told from zero crossings of the left channel in windows of `windowMs`, taken
// every millisecond; a window counts only when every millisecond of it is loud, so the first
// window that holds the tone starts with the tone, to about a millisecond.
#pragma once
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class MonitorListener {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int kRate = 44100;

    explicit MonitorListener(const std::string& sink = "radio", int windowMs = 25)
        : window_(kRate * windowMs / 1000) {
        const std::string command = "exec parec -d " + sink +
                                    ".monitor --format=s16le --rate=44100 --channels=2 "
                                    "--latency-msec=10 --raw 2>/dev/null";
        recorder_ = popen(command.c_str(), "r");
        thread_ = std::thread([this] { Run(); });
    }
    ~MonitorListener() {
        stop_ = true;
        if (recorder_) pclose(recorder_);  // ends parec, so the reader's read returns
        thread_.join();
    }
    MonitorListener(const MonitorListener&) = delete;
    MonitorListener& operator=(const MonitorListener&) = delete;

    // True once samples arrive (parec may take a second or two to connect).
    bool WaitUntilRecording(std::chrono::milliseconds limit) {
        const auto end = Clock::now() + limit;
        while (frames_ == 0 && Clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return frames_ > 0;
    }

    // From now on notes the first time `hz` (within 6 %) is heard in sound played after
    // `since`.
    void Arm(double hz, Clock::time_point since) {
        std::lock_guard<std::mutex> guard(lock_);
        heard_ = false;
        since_ = since;
        wanted_ = hz;
    }
    bool Heard() const {
        std::lock_guard<std::mutex> guard(lock_);
        return heard_;
    }
    // When the sink played the first sample of the tone's first window.
    Clock::time_point HeardAt() const {
        std::lock_guard<std::mutex> guard(lock_);
        return heardAt_;
    }
    // How far the read times stray above the sample clock: the recorder's delivery delay,
    // worst case over the whole run (milliseconds).
    double LatestDeliveryMs() const { return latestDeliveryMs_; }

private:
    void Run() {
        const int fd = recorder_ ? fileno(recorder_) : -1;
        std::vector<char> bytes;
        char buffer[16384];
        while (!stop_ && fd >= 0) {
            const ssize_t got = read(fd, buffer, sizeof buffer);
            const auto now = Clock::now();
            if (got <= 0) break;
            bytes.insert(bytes.end(), buffer, buffer + got);
            const std::size_t whole = bytes.size() / 4 * 4;
            for (std::size_t at = 0; at < whole; at += 4) {
                std::int16_t left;
                std::memcpy(&left, bytes.data() + at, sizeof left);
                left_.push_back(left);
            }
            bytes.erase(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(whole));
            frames_ += whole / 4;
            Anchor(now);
            Scan();
        }
    }

    // Keeps T0 as the smallest offset of the reads of the last seconds, so that samples lost
    // by the recorder (which would make every later time too early) heal within them.
    void Anchor(Clock::time_point now) {
        const auto offset = now - Seconds(static_cast<double>(frames_) / kRate);
        while (!offsets_.empty() && offsets_.back().second >= offset) offsets_.pop_back();
        offsets_.emplace_back(now, offset);
        while (now - offsets_.front().first > std::chrono::seconds(3)) offsets_.pop_front();
        std::lock_guard<std::mutex> guard(lock_);
        start_ = offsets_.front().second;
        latestDeliveryMs_ =
            std::max(latestDeliveryMs_.load(),
                     std::chrono::duration<double, std::milli>(offset - start_).count());
    }

    void Scan() {
        constexpr std::size_t kHop = kRate / 1000;
        while (left_.size() >= window_ + kHop) {
            Test();
            left_.erase(left_.begin(), left_.begin() + kHop);
            scanned_ += kHop;
        }
    }

    // Tests the window that starts at the oldest kept sample.
    void Test() {
        std::lock_guard<std::mutex> guard(lock_);
        if (heard_ || wanted_ <= 0) return;
        const auto at = start_ + Seconds(static_cast<double>(scanned_) / kRate);
        if (at <= since_) return;
        // Loud in every millisecond: a window that is partly silence measures too low.
        constexpr std::size_t kMillisecond = kRate / 1000;
        for (std::size_t from = 0; from + kMillisecond <= window_; from += kMillisecond) {
            int peak = 0;
            for (std::size_t i = from; i < from + kMillisecond; ++i)
                peak = std::max(peak, std::abs(static_cast<int>(left_[i])));
            if (peak < 1000) return;
        }
        int crossings = 0;
        for (std::size_t i = 1; i < window_; ++i) crossings += (left_[i - 1] < 0) != (left_[i] < 0);
        const double hz = crossings / 2.0 * kRate / static_cast<double>(window_);
        if (std::abs(hz - wanted_) >= wanted_ * 0.06) return;
        heard_ = true;
        heardAt_ = at;
    }

    static Clock::duration Seconds(double seconds) {
        return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    }

    const std::size_t window_;
    FILE* recorder_ = nullptr;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<std::uint64_t> frames_{0};
    std::atomic<double> latestDeliveryMs_{0};
    // Only the reader thread touches these.
    std::deque<std::int16_t> left_;
    std::uint64_t scanned_ = 0;
    std::deque<std::pair<Clock::time_point, Clock::time_point>> offsets_;
    // Shared with the benchmark's thread.
    mutable std::mutex lock_;
    Clock::time_point start_{};
    double wanted_ = 0;
    Clock::time_point since_{};
    bool heard_ = false;
    Clock::time_point heardAt_{};
};

// Plays silence into a sink for as long as it lives. A null sink renders (and its monitor
// delivers samples) only while something plays, so without it every stretch between two
// sounds would be missing from the recording and the sample clock above would date what
// follows too early by that stretch. Silence is never loud, so it is never heard as a tone.
class SinkKeepAlive {
public:
    explicit SinkKeepAlive(const std::string& sink = "radio") {
        const std::string command = "pacat --playback -d " + sink +
                                    " --format=s16le --rate=44100 --channels=2 "
                                    "--latency-msec=10 --raw </dev/zero >/dev/null 2>&1 & echo $!";
        if (FILE* shell = popen(command.c_str(), "r")) {
            if (std::fscanf(shell, "%d", &pid_) != 1) pid_ = 0;
            pclose(shell);
        }
    }
    ~SinkKeepAlive() {
        if (pid_ > 0) kill(pid_, SIGTERM);
    }
    SinkKeepAlive(const SinkKeepAlive&) = delete;
    SinkKeepAlive& operator=(const SinkKeepAlive&) = delete;

private:
    int pid_ = 0;
};
