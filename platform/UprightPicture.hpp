#pragma once
// An image file turned into a picture: the first frame only, upright as its orientation tag
// says, scaled down while it is decoded so that its longer side is at most a bound; laid on white
// to read text from, or kept with its transparency to be shown.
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

struct RgbaPicture {
    int width = 0;
    int height = 0;
    // Four bytes a pixel (red, green, blue, straight alpha), rows top to bottom with nothing
    // between them.
    Bytes pixels;
};

// None for bytes that are no image gdk-pixbuf reads, for a picture over maxSourcePixels, and
// when the token is cancelled while the file is decoded.
std::optional<RgbPicture> uprightPicture(ByteView file, int longestSide, const CancelToken& stop);
// The same with transparency kept; WebP files are read with libwebp when gdk-pixbuf has no
// loader for them. A longest side of 0 keeps the natural size.
std::optional<RgbaPicture> uprightRgbaPicture(ByteView file, int longestSide, const CancelToken& stop);

} // namespace quorin
