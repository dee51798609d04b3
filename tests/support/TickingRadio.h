// Runs a radio's ticks on the schedule the plugin's timer gives them: a key press starts a
// tick at once, and after each tick the next comes when the radio asks for it (at once after a
// key, every 10 ms while the player works on a request, else after 100 ms). A late tick delays
// the next; none catch up. For benchmarks that time a key press to what it brings.
#pragma once
#include <chrono>
#include <thread>

#include "radio/Radio.h"

class TickingRadio {
public:
    using Clock = std::chrono::steady_clock;

    explicit TickingRadio(Radio& radio) : radio_(radio), next_(Clock::now()) {
        radio_.SetOnKeyArrived([this] { next_ = Clock::now(); });
    }
    ~TickingRadio() { radio_.SetOnKeyArrived(nullptr); }
    TickingRadio(const TickingRadio&) = delete;
    TickingRadio& operator=(const TickingRadio&) = delete;

    // Sleeps to the next tick and runs it; the time the tick began.
    Clock::time_point Tick() {
        std::this_thread::sleep_until(next_);
        const auto began = Clock::now();
        radio_.TimerTick();
        const auto ended = Clock::now();
        lastTickMs_ = std::chrono::duration<double, std::milli>(ended - began).count();
        next_ = ended + std::chrono::milliseconds(radio_.NextTickDelayMs());
        return began;
    }
    // Ticks on schedule until the condition holds; false after `limit`.
    template <typename Condition>
    bool Until(Condition holds, std::chrono::seconds limit) {
        const auto end = Clock::now() + limit;
        while (!holds()) {
            if (Clock::now() > end) return false;
            Tick();
        }
        return true;
    }
    // The timer's next turn.
    Clock::time_point NextTick() const { return next_; }
    double LastTickMs() const { return lastTickMs_; }
    Radio& Get() { return radio_; }

private:
    Radio& radio_;
    Clock::time_point next_;
    double lastTickMs_ = 0;
};
