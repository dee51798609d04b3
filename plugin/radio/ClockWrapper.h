// A one-shot stopwatch on a monotonic millisecond clock.
//
// Tick() is true exactly once: at the first call at least the tick point after Start(). A clock
// that was never started counts as started at the clock's origin, so its first Tick() fires.
#pragma once
#include <cstdint>

class ClockWrapper {
public:
    using TimeSource = std::int64_t (*)();  // milliseconds on a monotonic clock

    ClockWrapper() = default;
    explicit ClockWrapper(float tickPointSeconds) : tickPoint_(tickPointSeconds) {}

    void Start();
    void SetTickPoint(float seconds) { tickPoint_ = seconds; }
    float GetTickPoint() const { return tickPoint_; }
    bool Tick();

    // Milliseconds of the clock all stopwatches use.
    static std::int64_t Now();
    // Replaces the clock (null restores the real one); lets tests step time by hand.
    static void SetTimeSource(TimeSource source);

private:
    std::int64_t start_ = 0;
    bool started_ = false;
    float tickPoint_ = 0.0f;
    bool fired_ = false;
};
