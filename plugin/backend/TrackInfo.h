// One elementary stream of the playing medium, as the player reports it.
#pragma once
#include <cstdint>

#include "backend/PlayerState.h"

struct TrackInfo {
    TrackType type = TrackType::Unknown;
    std::int32_t channelsOrWidth = 0;  // audio: channels; video: width in pixels
    std::int32_t rateOrHeight = 0;     // audio: sample rate in Hz; video: height in pixels
};
