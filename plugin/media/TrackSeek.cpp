/*
 * Once the 0.1 s clock is due, yields a position one second on or back, flagging either end and
 * putting the start at 1 ms.
 */
#include "media/TrackSeek.h"

std::optional<TrackSeek::Step> TrackSeek::NextStep(int timeMs, int trackLength) {
    if (!clock.Tick()) return std::nullopt;
    const int target = timeMs + (backward ? -kStepMs : kStepMs);
    if (target <= 0) return Step{1, Edge::Start};
    if (target >= trackLength) return Step{target, Edge::End};
    return Step{target, Edge::None};
}
