// Seeking in the CD changer's track: winding, where the position moves a second every tenth of
// a second towards either end of the track, and jumps to a typed or saved time.
#pragma once
#include <optional>

#include "radio/ClockWrapper.h"

class TrackSeek {
public:
    enum class Edge { None, Start, End };
    struct Step {
        int target;
        Edge edge;  // the step reached an end of the track: winding stops there
    };

    TrackSeek() { clock.SetTickPoint(kIntervalSec); }

    bool IsWinding() const { return winding; }
    void SetBackward(bool backward) { this->backward = backward; }
    void BeginWinding() { winding = true; }
    void EndWinding() {
        if (winding) winding = backward = false;
    }
    // The next position while winding, once its time has come; a step back past the start
    // stops at its first millisecond.
    std::optional<Step> NextStep(int timeMs, int trackLength);
    // The step went out: the next one counts from now.
    void StepDone() { clock.Start(); }

    // The position a jump goes to; -1 for none yet.
    int JumpTarget() const { return jumpTarget; }
    void SetJumpTarget(int ms) { jumpTarget = ms; }

private:
    static constexpr float kIntervalSec = 0.1f;
    static constexpr int kStepMs = 1000;

    ClockWrapper clock;
    bool winding = false;
    bool backward = false;
    int jumpTarget = -1;
};
