// Image files become upright pictures on white, no larger than the bound asked for, and
// pictures too large to decode safely are refused from their header alone.
#include "platform/UprightPicture.hpp"

#include "tests/support/TextPictures.hpp"

#include <gtest/gtest.h>

using namespace quorin;
using namespace quorin::testing;

namespace {

std::pair<int, int> sizeOf(const std::optional<RgbPicture>& picture) {
    return picture ? std::pair(picture->width, picture->height) : std::pair(0, 0);
}

TEST(UprightPicture, TheLongerSideIsScaledDownToTheBound) {
    const TextPicture wide("wide", 4000, 1000);
    const auto picture = uprightPicture(wide.png(), 3000, CancelToken());
    EXPECT_EQ(sizeOf(picture), std::pair(3000, 750));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->pixels.size(), std::size_t(3000) * 750 * 3);
    EXPECT_EQ(sizeOf(uprightPicture(wide.jpegTurned(6), 3000, CancelToken())), std::pair(3000, 750));
    const TextPicture small("small", 640, 480);
    EXPECT_EQ(sizeOf(uprightPicture(small.png(), 3000, CancelToken())), std::pair(640, 480));
}

TEST(UprightPicture, TheOrientationTagTurnsThePictureUpright) {
    const TextPicture picture("turned", 300, 100);
    for (const auto orientation : {6, 8}) {
        EXPECT_EQ(sizeOf(uprightPicture(picture.jpegTurned(orientation), 3000, CancelToken())),
                  std::pair(300, 100))
            << orientation;
        EXPECT_EQ(sizeOf(uprightPicture(picture.pngTurned(orientation), 3000, CancelToken())),
                  std::pair(300, 100))
            << orientation;
    }
    EXPECT_EQ(sizeOf(uprightPicture(picture.jpegTurnedUntagged(6), 3000, CancelToken())),
              std::pair(100, 300));
}

TEST(UprightPicture, TransparencyBecomesWhite) {
    const TextPicture empty("", 20, 10, true);
    const auto picture = uprightPicture(empty.png(), 3000, CancelToken());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->pixels, Bytes(20 * 10 * 3, 255));
}

TEST(UprightPicture, APictureTooLargeToDecodeIsRefusedFromItsHeader) {
    const auto png = TextPicture("", 8, 8).png();
    // A header of 9000 × 8000 over the data of 8 × 8 pixels: past the bound.
    EXPECT_EQ(uprightPicture(TextPicture::withDeclaredSize(png, 9000, 8000), 3000, CancelToken()),
              std::nullopt);
    EXPECT_EQ(uprightPicture(TextPicture::withDeclaredSize(png, 100000, 100000), 3000, CancelToken()),
              std::nullopt);
    // Within the bound, the same file decodes what data it has.
    EXPECT_EQ(sizeOf(uprightPicture(TextPicture::withDeclaredSize(png, 8000, 8000), 3000, CancelToken())),
              std::pair(3000, 3000));
}

TEST(UprightPicture, ACancelledDecodingGivesNone) {
    CancelToken stop;
    stop.cancel();
    EXPECT_EQ(uprightPicture(TextPicture("", 8, 8).png(), 3000, stop), std::nullopt);
}

} // namespace
