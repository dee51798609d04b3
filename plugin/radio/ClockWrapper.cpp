/*
 * Provides one process-wide millisecond clock, held as an atomic function pointer that tests can
 * swap, and the one-shot stopwatch that reads it. Start records the time and rearms the stopwatch,
 * and Tick compares the elapsed seconds with the tick point.
 */
#include "radio/ClockWrapper.h"

#include <atomic>
#include <chrono>

namespace {

std::int64_t SteadyMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::atomic<ClockWrapper::TimeSource> timeSource{&SteadyMilliseconds};

}  // namespace

std::int64_t ClockWrapper::Now() { return timeSource.load()(); }

void ClockWrapper::SetTimeSource(TimeSource source) {
    timeSource.store(source ? source : &SteadyMilliseconds);
}

void ClockWrapper::Start() {
    start_ = Now();
    started_ = true;
    fired_ = false;
}

bool ClockWrapper::Tick() {
    if (fired_) return false;
    if (started_) {
        // Example: started at 1000 ms, now 3500 ms gives 2.5 s, which fires a 2.0 s tick point but
        // not a 3.0 s one.
        double elapsedSeconds = static_cast<double>(Now() - start_) / 1000.0;
        if (elapsedSeconds < tickPoint_) return false;
    }
    fired_ = true;
    return true;
}
