#pragma once
// An image file turned into a picture to read text from: the first frame only, upright as its
// orientation tag says, scaled down while it is decoded so that its longer side is at most a
// bound, and laid on white where it is transparent.
#include "platform/Bytes.hpp"
#include "platform/CancelToken.hpp"

#include <cstdint>
#include <optional>

namespace quorin {

struct RgbPicture {
    int width = 0;
    int height = 0;
    // Three bytes a pixel (red, green, blue), rows top to bottom with nothing between them.
    Bytes pixels;
};

// Pictures larger than this are refused as soon as their size is known, before anything of
// that size is allocated: some formats decode at full size before they are scaled.
constexpr std::int64_t maxSourcePixels = 64 * 1024 * 1024;

// None for bytes that are no image gdk-pixbuf reads, for a picture over maxSourcePixels, and
// when the token is cancelled while the file is decoded.
std::optional<RgbPicture> uprightPicture(ByteView file, int longestSide, const CancelToken& stop);

} // namespace quorin
