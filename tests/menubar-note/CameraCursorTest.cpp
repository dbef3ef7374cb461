// The camera pointer: black strokes with a white outline on a clear ground.
#include "menubar-note/CameraCursor.hpp"

#include <gtest/gtest.h>

namespace quorin::menunote {
namespace {

// Renders the camera pointer in black at scale 2 and counts its nearly opaque dark and light
// pixels, to show that strokes and outline are both there and that the four corners stay fully
// clear.
TEST(CameraCursor, IsABlackCameraOutlinedInWhiteOnAClearGround) {
    const auto picture = cameraCursorImage().picture({0, 0, 0, 1}, 2);
    ASSERT_EQ(picture.width(), 44);
    ASSERT_EQ(picture.height(), 44);
    int dark = 0;
    int light = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const auto pixel = picture.pixel(x, y);
            // Softened edge pixels are neither stroke nor outline; leaving them out keeps both
            // counts to solid colour.
            if (pixel.alpha < 200) continue;
            if (pixel.red < 60 && pixel.green < 60 && pixel.blue < 60) ++dark;
            if (pixel.red > 200 && pixel.green > 200 && pixel.blue > 200) ++light;
        }
    EXPECT_GT(dark, 40) << "the camera's strokes";
    EXPECT_GT(light, dark / 2) << "the outline around them";
    for (const auto& [x, y] : {std::pair{0, 0}, {43, 0}, {0, 43}, {43, 43}})
        EXPECT_EQ(picture.pixel(x, y).alpha, 0) << "clear at the corners";
}

} // namespace
} // namespace quorin::menunote
