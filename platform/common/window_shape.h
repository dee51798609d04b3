// A window's outline as the systems take it: one rectangle, one pixel high, per run of inside
// pixels on a row.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

namespace platform::shape {

struct Run {
    int x, y, width;
};

// The runs, row by row and left to right; none when `inside` (one byte a pixel, row by row,
// non-zero inside) does not cover a width × height picture.
std::optional<std::vector<Run>> InsideRuns(int width, int height,
                                           const std::vector<std::uint8_t>& inside);

}  // namespace platform::shape
