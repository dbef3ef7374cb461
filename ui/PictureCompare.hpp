#pragma once
// Compares two pictures channel by channel, allowing a small difference per channel so that
// antialiasing and blur rounding do not count as changes.
#include "ui/Picture.hpp"

namespace quorin::ui {

struct PictureDifference {
    bool sameSize = false;
    // Pixels with at least one channel beyond the tolerance.
    long differingPixels = 0;
    // The largest difference seen in any channel, 0-255.
    int largestChannelDifference = 0;

    bool matches() const { return sameSize && differingPixels == 0; }
};

PictureDifference comparePictures(const Picture& actual, const Picture& expected, int tolerance);

} // namespace quorin::ui
