/*
 * Renders small display lists to pictures, turns them into GDK textures and downloads the bytes
 * again to check size, colour and lifetime.
 */
#include "ui/PictureTexture.hpp"

#include <gdk/gdk.h>
#include <gtest/gtest.h>

#include <vector>

using namespace quorin::ui;

namespace {

TEST(PictureTextureTest, CopiesEveryPixelPremultiplied) {
    DisplayList list;
    list.fill(makeRect(0, 0, 2, 3), {255, 0, 0, 1});
    list.fill(makeRect(2, 0, 3, 3), {0, 0, 255, 0.5});
    const Picture picture = Picture::render(list, {5, 3}, 1);
    const TexturePtr texture = makeTexture(picture);
    ASSERT_TRUE(texture);
    ASSERT_EQ(gdk_texture_get_width(texture.get()), 5);
    ASSERT_EQ(gdk_texture_get_height(texture.get()), 3);
    // Downloads come in Cairo's own layout: premultiplied, blue first on this byte order.
    std::vector<guchar> bytes(5 * 3 * 4);
    gdk_texture_download(texture.get(), bytes.data(), 5 * 4);
    // Four bytes a pixel, rows without padding: (1, 2) starts at byte 44.
    const auto at = [&](int x, int y) { return &bytes[static_cast<std::size_t>((y * 5 + x) * 4)]; };
    EXPECT_EQ(at(1, 2)[2], 255);
    EXPECT_EQ(at(1, 2)[3], 255);
    // Blue 255 at half opacity is stored as about 128, the same as its alpha.
    EXPECT_NEAR(at(4, 0)[0], 128, 1);
    EXPECT_NEAR(at(4, 0)[3], 128, 1);
}

TEST(PictureTextureTest, OutlivesThePicture) {
    TexturePtr texture;
    {
        DisplayList list;
        list.fill(makeRect(0, 0, 4, 4), {0, 255, 0, 1});
        texture = makeTexture(Picture::render(list, {4, 4}, 2));
    }
    // 4 by 4 at scale 2 gives 8 by 8 pixels, read after the picture is gone.
    std::vector<guchar> bytes(8 * 8 * 4);
    gdk_texture_download(texture.get(), bytes.data(), 8 * 4);
    EXPECT_EQ(bytes[1], 255);
    EXPECT_EQ(bytes[3], 255);
}

} // namespace
