// Puts every ClockWrapper on a clock the test moves by hand.
#pragma once
#include <cstdint>

#include "radio/ClockWrapper.h"

class FakeClock {
public:
    FakeClock() {
        now = 1000000;
        ClockWrapper::SetTimeSource([] { return now; });
    }
    ~FakeClock() { ClockWrapper::SetTimeSource(nullptr); }
    void Advance(std::int64_t milliseconds) { now += milliseconds; }

    static inline std::int64_t now = 0;
};
