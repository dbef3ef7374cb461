/*
 * Walks two pictures of equal size pixel by pixel and records how many differ beyond the tolerance
 * and by how much at worst. Pictures of unequal size are reported at once, with no pixel compared.
 */
#include "ui/PictureCompare.hpp"

#include <algorithm>
#include <cstdlib>

namespace quorin::ui {

PictureDifference comparePictures(const Picture& actual, const Picture& expected, int tolerance) {
    PictureDifference result;
    result.sameSize = actual.width() == expected.width() && actual.height() == expected.height();
    if (!result.sameSize) return result;
    for (int y = 0; y < actual.height(); ++y) {
        for (int x = 0; x < actual.width(); ++x) {
            const Pixel a = actual.pixel(x, y);
            const Pixel b = expected.pixel(x, y);
            // Colour channels of an almost transparent pixel say little; weigh them by alpha.
            const auto weighed = [](std::uint8_t channel, std::uint8_t alpha) {
                // The division truncates: at alpha 10 a channel of 200 weighs 7 and one of 100
                // weighs 3, a difference of 4 instead of 100.
                return channel * alpha / 255;
            };
            const int differences[4] = {
                std::abs(weighed(a.red, a.alpha) - weighed(b.red, b.alpha)),
                std::abs(weighed(a.green, a.alpha) - weighed(b.green, b.alpha)),
                std::abs(weighed(a.blue, a.alpha) - weighed(b.blue, b.alpha)),
                std::abs(a.alpha - b.alpha),
            };
            const int largest = *std::max_element(std::begin(differences), std::end(differences));
            result.largestChannelDifference = std::max(result.largestChannelDifference, largest);
            // A difference equal to the tolerance passes, though it still counts towards the
            // largest one above.
            if (largest > tolerance) ++result.differingPixels;
        }
    }
    return result;
}

} // namespace quorin::ui
