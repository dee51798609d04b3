// One elementary stream of the playing medium, as the player reports it.
#pragma once
#include <cstdint>

struct TrackInfo {
    std::int32_t type = -1;            // 0 audio, 1 video, 2 text, -1 anything else
    std::int32_t channelsOrWidth = 0;  // audio: channels; video: width in pixels
    std::int32_t rateOrHeight = 0;     // audio: sample rate in Hz; video: height in pixels
};
