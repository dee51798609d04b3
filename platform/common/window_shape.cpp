/*
 * Turns a pixel mask into horizontal runs of inside pixels, scanning each row left to right.
 */
#include "window_shape.h"

#include <cstddef>

namespace platform::shape {

std::optional<std::vector<Run>> InsideRuns(int width, int height,
                                           const std::vector<std::uint8_t>& inside) {
    // The product is taken in size_t so it cannot overflow int; a longer buffer passes, its extra
    // bytes ignored.
    if (width <= 0 || height <= 0 || inside.size() < static_cast<std::size_t>(width) * height)
        return std::nullopt;
    std::vector<Run> runs;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = inside.data() + static_cast<std::size_t>(y) * width;
        for (int x = 0; x < width;) {
            if (!row[x]) {
                ++x;
                continue;
            }
            int start = x;
            while (x < width && row[x]) ++x;
            runs.push_back({start, y, x - start});
        }
    }
    return runs;
}

}  // namespace platform::shape
