// The intro scan: each station plays for the configured seconds, then the next one; a station
// that does not answer is passed over at once.
#pragma once
#include "radio/ClockWrapper.h"

class StationIntro {
public:
    StationIntro();

    bool IsActive() const { return active; }
    // Turns the scan on or off; true when it is now on (the mode steps to the next station).
    bool Toggle();
    void Stop() { active = false; }
    // The station did not answer: the scan moves on without waiting.
    void SkipNow();
    // The station plays: its seconds count from now.
    void OnPlaying();
    // True when the scan moves to the next station now.
    bool Due();

private:
    void StartTimer();

    bool active = false;
    bool switched = false;  // a step was made and its station has not played yet
    bool skipNow = false;
    ClockWrapper timer;
};
