/*
 * Decodes image bytes into tightly packed RGB or RGBA rows. Both entry points go through
 * decodedUpright, which feeds a gdk-pixbuf loader in chunks, lets sizePrepared shrink or refuse
 * the picture while it loads, and then applies the orientation. The turned pixbuf is flattened by
 * onWhite or copied by withAlpha. A Sizing on the stack is shared between the loader's signal and
 * the feeding loop. Only the RGBA path falls back to libwebp, when the first decoder gives nothing
 * and the bytes carry a WebP header.
 */
#include "platform/UprightPicture.hpp"

#include "platform/ExifOrientation.hpp"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <webp/decode.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

namespace quorin {
namespace {

// What the decoder is told once the file's size is known.
struct Sizing {
    // Zero or less leaves the natural size.
    int longestSide;
    // Set inside the loader's signal and read by feed, since a signal handler has no way to return
    // a failure.
    bool refused = false;
};

// Runs inside a loader write, once the header gives the size. With a bound of 1000, a 4000 x 3000
// picture gets scale 0.25 and is loaded at 1000 x 750. A quarter turn applied later swaps the
// sides, so bounding the longer one holds either way.
void sizePrepared(GdkPixbufLoader* loader, int width, int height, gpointer data) {
    auto& sizing = *static_cast<Sizing*>(data);
    // The product is taken in 64 bits: 70000 x 70000 would overflow an int. Exactly 8192 x 8192
    // equals the limit and still passes.
    if (width <= 0 || height <= 0 || std::int64_t(width) * height > maxSourcePixels) {
        sizing.refused = true;
        // Zero stops the loader before it allocates the picture.
        gdk_pixbuf_loader_set_size(loader, 0, 0);
        return;
    }
    const auto longer = std::max(width, height);
    if (sizing.longestSide <= 0 || longer <= sizing.longestSide) return;
    const auto scale = double(sizing.longestSide) / longer;
    // A thin picture keeps at least one pixel: 5000 x 2 bounded to 1000 gives a height of 0.4,
    // which rounds to 0 and is raised to 1.
    gdk_pixbuf_loader_set_size(loader, std::max(1, int(std::lround(width * scale))),
                               std::max(1, int(std::lround(height * scale))));
}

struct Unref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
using Loader = std::unique_ptr<GdkPixbufLoader, Unref>;
using Pixbuf = std::unique_ptr<GdkPixbuf, Unref>;

// A stream read whole: its loader reports a bad file only once it is closed.
bool feed(GdkPixbufLoader* loader, ByteView file, const Sizing& sizing, const CancelToken& stop) {
    // One mebibyte at a time, so that a cancellation or a refused size is noticed between writes.
    constexpr std::size_t chunk = 1 << 20;
    for (std::size_t at = 0; at < file.size(); at += chunk) {
        if (sizing.refused || stop.isCancelled()) return false;
        const auto part = file.subspan(at, std::min(chunk, file.size() - at));
        if (!gdk_pixbuf_loader_write(loader, part.data(), part.size(), nullptr)) return false;
    }
    // A size refused during the last write is caught here, as the loop does not test again after
    // it.
    return !sizing.refused;
}

// The loaders that do not read an orientation tag themselves leave the option unset.
Pixbuf upright(GdkPixbuf* decoded, ByteView file) {
    // The option has to be set before the next call, which reads the turn from it. A value the
    // loader set itself wins over the tag found in the file.
    if (!gdk_pixbuf_get_option(decoded, "orientation"))
        if (const auto tag = pngOrientation(file))
            gdk_pixbuf_set_option(decoded, "orientation", std::to_string(*tag).c_str());
    // The result is a reference of its own, so it outlives the loader that owns the decoded
    // picture.
    return Pixbuf(gdk_pixbuf_apply_embedded_orientation(decoded));
}

// Blends each channel with white by its alpha; adding 127 before dividing by 255 rounds to the
// nearest value. A channel of 50 with alpha 100 gives 5000 + 39525 + 127 = 44652, and so 175.
RgbPicture onWhite(GdkPixbuf* pixbuf) {
    RgbPicture picture{gdk_pixbuf_get_width(pixbuf), gdk_pixbuf_get_height(pixbuf), {}};
    const auto channels = gdk_pixbuf_get_n_channels(pixbuf);
    const auto alpha = gdk_pixbuf_get_has_alpha(pixbuf);
    const auto stride = gdk_pixbuf_get_rowstride(pixbuf);
    const auto* rows = gdk_pixbuf_read_pixels(pixbuf);
    picture.pixels.resize(std::size_t(picture.width) * picture.height * 3);
    auto* out = picture.pixels.data();
    for (int y = 0; y < picture.height; ++y) {
        // Rows may be padded in the pixbuf, so each start is found from the stride, while the
        // output has no gaps.
        const auto* pixel = rows + std::size_t(y) * stride;
        for (int x = 0; x < picture.width; ++x, pixel += channels) {
            // The fourth byte exists only with alpha; without it a pixel counts as opaque.
            const int cover = alpha ? pixel[3] : 255;
            for (int c = 0; c < 3; ++c)
                *out++ = std::uint8_t((pixel[c] * cover + 255 * (255 - cover) + 127) / 255);
        }
    }
    return picture;
}

// Copies the colours unblended, as gdk-pixbuf keeps alpha straight too, and gives opaque pixels
// where the source has no alpha channel.
RgbaPicture withAlpha(GdkPixbuf* pixbuf) {
    RgbaPicture picture{gdk_pixbuf_get_width(pixbuf), gdk_pixbuf_get_height(pixbuf), {}};
    const auto channels = gdk_pixbuf_get_n_channels(pixbuf);
    const auto alpha = gdk_pixbuf_get_has_alpha(pixbuf);
    const auto stride = gdk_pixbuf_get_rowstride(pixbuf);
    const auto* rows = gdk_pixbuf_read_pixels(pixbuf);
    picture.pixels.resize(std::size_t(picture.width) * picture.height * 4);
    auto* out = picture.pixels.data();
    for (int y = 0; y < picture.height; ++y) {
        const auto* pixel = rows + std::size_t(y) * stride;
        for (int x = 0; x < picture.width; ++x, pixel += channels) {
            *out++ = pixel[0];
            *out++ = pixel[1];
            *out++ = pixel[2];
            *out++ = alpha ? pixel[3] : 255;
        }
    }
    return picture;
}

// Null stands for every failure alike: empty or unreadable bytes, a refused size, a cancellation.
Pixbuf decodedUpright(ByteView file, int longestSide, const CancelToken& stop) {
    if (file.empty()) return nullptr;
    Loader loader(gdk_pixbuf_loader_new());
    Sizing sizing{longestSide};
    // The handler keeps this address, so sizing must stay in place until the loader is closed.
    g_signal_connect(loader.get(), "size-prepared", G_CALLBACK(sizePrepared), &sizing);
    const auto fed = feed(loader.get(), file, sizing, stop);
    // Closed in every case, so that the loader lets go of what it holds.
    const auto closed = gdk_pixbuf_loader_close(loader.get(), nullptr);
    // Closing can fail even when every write succeeded, as with a truncated file, so both results
    // count.
    if (!fed || !closed || stop.isCancelled()) return nullptr;
    // Borrowed from the loader, hence not wrapped in a Pixbuf.
    auto* decoded = gdk_pixbuf_loader_get_pixbuf(loader.get());
    // The copying loops read one byte a sample.
    if (!decoded || gdk_pixbuf_get_bits_per_sample(decoded) != 8) return nullptr;
    return upright(decoded, file);
}

// Bytes 4 to 7 hold the RIFF chunk's length and are skipped. The size test comes first so that
// neither comparison reads past the end.
bool isWebp(ByteView file) {
    return file.size() >= 12 && std::memcmp(file.data(), "RIFF", 4) == 0 &&
           std::memcmp(file.data() + 8, "WEBP", 4) == 0;
}

// The size is read from the header and checked before any pixel is decoded.
std::optional<RgbaPicture> webpPicture(ByteView file, int longestSide) {
    int width = 0;
    int height = 0;
    if (!WebPGetInfo(file.data(), file.size(), &width, &height)) return std::nullopt;
    if (width <= 0 || height <= 0 || std::int64_t(width) * height > maxSourcePixels) return std::nullopt;
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config)) return std::nullopt;
    const auto longer = std::max(width, height);
    if (longestSide > 0 && longer > longestSide) {
        const auto scale = double(longestSide) / longer;
        config.options.use_scaling = 1;
        config.options.scaled_width = std::max(1, int(std::lround(width * scale)));
        config.options.scaled_height = std::max(1, int(std::lround(height * scale)));
        // From here on the two sizes are those of the output, which the buffer and its stride are
        // computed from.
        width = config.options.scaled_width;
        height = config.options.scaled_height;
    }
    RgbaPicture picture{width, height, Bytes(std::size_t(width) * height * 4)};
    config.output.colorspace = MODE_RGBA;
    // libwebp writes straight into the picture's own bytes, which must therefore not be resized
    // before decoding ends.
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = picture.pixels.data();
    config.output.u.RGBA.stride = width * 4;
    config.output.u.RGBA.size = picture.pixels.size();
    const auto status = WebPDecode(file.data(), file.size(), &config);
    // Releases only what libwebp allocated, leaving external memory alone, and comes before the
    // status test so that failures release it too.
    WebPFreeDecBuffer(&config.output);
    if (status != VP8_STATUS_OK) return std::nullopt;
    return picture;
}

} // namespace

std::optional<RgbPicture> uprightPicture(ByteView file, int longestSide, const CancelToken& stop) {
    const auto turned = decodedUpright(file, longestSide, stop);
    if (!turned) return std::nullopt;
    return onWhite(turned.get());
}

std::optional<RgbaPicture> uprightRgbaPicture(ByteView file, int longestSide, const CancelToken& stop) {
    if (stop.isCancelled()) return std::nullopt;
    if (const auto turned = decodedUpright(file, longestSide, stop)) return withAlpha(turned.get());
    // Reached only when the loader gave no picture, so an installed WebP loader takes precedence.
    if (isWebp(file)) return webpPicture(file, longestSide);
    return std::nullopt;
}

} // namespace quorin
