// Decoded pictures in memory, placed to fit or to fill, and drawn offscreen.
#include "ui/Image.hpp"
#include "ui/Picture.hpp"
#include "ui/PictureTexture.hpp"
#include "ui/Shape.hpp"

#include <gdk/gdk.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace quorin::ui {
namespace {

// Left half red, right half blue, both opaque; the bottom row half transparent green.
Image twoColours(int width, int height) {
    // Four bytes a pixel, rows from the top, with colours not multiplied by alpha. The three areas
    // differ so that swapped channels, flipped rows or mirrored columns would show.
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (y == height - 1)
                rgba.insert(rgba.end(), {0, 255, 0, 128});
            else if (x < width / 2)
                rgba.insert(rgba.end(), {255, 0, 0, 255});
            else
                rgba.insert(rgba.end(), {0, 0, 255, 255});
        }
    return Image::fromRgba(width, height, rgba);
}

TEST(ImageTest, KeepsStraightColoursThroughPremultiplying) {
    const Image image = twoColours(4, 3);
    EXPECT_EQ(image.width(), 4);
    EXPECT_EQ(image.height(), 3);
    // Four bytes for each of 4 * 3 pixels is 48, with no padding at the ends of the rows.
    EXPECT_EQ(image.byteCount(), 4u * 4 * 3);
    DisplayList list;
    list.add(CairoCommand{makeRect(0, 0, 4, 3), [&](cairo_t* cr) {
                              cairo_set_source_surface(cr, image.surface(), 0, 0);
                              cairo_paint(cr);
                          }});
    const Picture picture = Picture::render(list, {4, 3});
    EXPECT_EQ(picture.pixel(0, 0), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(picture.pixel(3, 1), (Pixel{0, 0, 255, 255}));
    // Column 1 of the bottom row. Its green is scaled by 128 / 255 for storage and scaled back
    // when read, which may cost a rounding step, hence the tolerance of 1.
    const Pixel half = picture.pixel(1, 2);
    EXPECT_EQ(half.alpha, 128);
    EXPECT_NEAR(half.green, 255, 1);
}

TEST(ImageTest, RefusesBytesThatDoNotMatchItsSize) {
    // One byte short of the 64 that a 4 by 4 picture needs.
    const std::vector<std::uint8_t> bytes(4 * 4 * 4 - 1);
    EXPECT_THROW(Image::fromRgba(4, 4, bytes), std::invalid_argument);
    // No bytes is the right count for a zero width, so this is refused for the size itself.
    EXPECT_THROW(Image::fromRgba(0, 4, {}), std::invalid_argument);
    // Here the byte count matches the size, so what is refused is the width, and with a different
    // exception type.
    EXPECT_THROW(Image::fromRgba(20000, 1, std::vector<std::uint8_t>(20000 * 4)), std::length_error);
}

struct Placement {
    Size image;
    Rect frame;
    ContentMode mode;
    Rect expected;
};

class ImagePlacement : public testing::TestWithParam<Placement> {};

TEST_P(ImagePlacement, ScalesAboutTheCentre) {
    const auto& c = GetParam();
    EXPECT_EQ(placedImageRect(c.image, c.frame, c.mode), c.expected);
}

// Fill takes the larger of the two ratios and fit the smaller. For 10 by 40 in 100 by 50 these are
// 10 and 1.25: fill gives 100 by 400 at y (50 - 400) / 2 = -175, fit gives 12.5 by 50 at x (100 -
// 12.5) / 2 = 43.75. The third row adds the frame's origin: 10 + (50 - 100) / 2 = -15. An empty
// picture or frame has no usable ratio and gives an empty rectangle.
INSTANTIATE_TEST_SUITE_P(
    Modes, ImagePlacement,
    testing::Values(
        // A tall picture in a wide frame covers the width; top and bottom overflow.
        Placement{{10, 40}, makeRect(0, 0, 100, 50), ContentMode::fill, makeRect(0, -175, 100, 400)},
        Placement{{10, 40}, makeRect(0, 0, 100, 50), ContentMode::fit, makeRect(43.75, 0, 12.5, 50)},
        Placement{{200, 100}, makeRect(10, 10, 50, 50), ContentMode::fill, makeRect(-15, 10, 100, 50)},
        Placement{{0, 10}, makeRect(0, 0, 50, 50), ContentMode::fill, Rect{}},
        Placement{{10, 10}, makeRect(0, 0, 0, 50), ContentMode::fill, Rect{}}));

TEST(ImageViewTest, FillsTheFrameAndIsClippedByItsCaller) {
    // The right half is blue: filling a frame twice as tall as wide shows the middle quarter.
    const View view = ImageView(twoColours(8, 9), ContentMode::fill).frame(20, 40).clipShape(Rectangle());
    // The height decides the scale, 40 / 9, so the picture is about 35.6 wide and starts near x
    // -7.8. Red meets blue at the frame's middle, x 10, with samples at 2 and 17 on either side.
    // Row 20 is well above the green row, which starts near 35.6.
    const Placed placed = layout(view, {40, 40});
    const Picture picture = Picture::render(draw(placed), {40, 40});
    EXPECT_EQ(picture.pixel(2, 20), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(picture.pixel(17, 20), (Pixel{0, 0, 255, 255}));
    // Nothing outside the clipped frame.
    EXPECT_EQ(picture.pixel(30, 20).alpha, 0);
}

TEST(ImageViewTest, AnAbsentOfferTakesThePicturesOwnSize) {
    // With neither length offered there is nothing to fill or fit, so one pixel becomes one unit
    // of layout.
    const Placed placed = layout(ImageView(twoColours(8, 9)), {std::nullopt, std::nullopt});
    EXPECT_EQ(placed.frame.size, (Size{8, 9}));
}

TEST(ImageTextureTest, KeepsThePixelSize) {
    // Width and height differ, so a texture with the two swapped would not pass.
    const auto texture = makeTexture(twoColours(6, 5));
    ASSERT_TRUE(texture);
    EXPECT_EQ(gdk_texture_get_width(texture.get()), 6);
    EXPECT_EQ(gdk_texture_get_height(texture.get()), 5);
}

} // namespace
} // namespace quorin::ui
