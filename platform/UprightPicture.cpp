#include "platform/UprightPicture.hpp"

#include "platform/ExifOrientation.hpp"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace quorin {
namespace {

// What the decoder is told once the file's size is known.
struct Sizing {
    int longestSide;
    bool refused = false;
};

void sizePrepared(GdkPixbufLoader* loader, int width, int height, gpointer data) {
    auto& sizing = *static_cast<Sizing*>(data);
    if (width <= 0 || height <= 0 || std::int64_t(width) * height > maxSourcePixels) {
        sizing.refused = true;
        // Zero stops the loader before it allocates the picture.
        gdk_pixbuf_loader_set_size(loader, 0, 0);
        return;
    }
    const auto longer = std::max(width, height);
    if (longer <= sizing.longestSide) return;
    const auto scale = double(sizing.longestSide) / longer;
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
    constexpr std::size_t chunk = 1 << 20;
    for (std::size_t at = 0; at < file.size(); at += chunk) {
        if (sizing.refused || stop.isCancelled()) return false;
        const auto part = file.subspan(at, std::min(chunk, file.size() - at));
        if (!gdk_pixbuf_loader_write(loader, part.data(), part.size(), nullptr)) return false;
    }
    return !sizing.refused;
}

// The loaders that do not read an orientation tag themselves leave the option unset.
Pixbuf upright(GdkPixbuf* decoded, ByteView file) {
    if (!gdk_pixbuf_get_option(decoded, "orientation"))
        if (const auto tag = pngOrientation(file))
            gdk_pixbuf_set_option(decoded, "orientation", std::to_string(*tag).c_str());
    return Pixbuf(gdk_pixbuf_apply_embedded_orientation(decoded));
}

RgbPicture onWhite(GdkPixbuf* pixbuf) {
    RgbPicture picture{gdk_pixbuf_get_width(pixbuf), gdk_pixbuf_get_height(pixbuf), {}};
    const auto channels = gdk_pixbuf_get_n_channels(pixbuf);
    const auto alpha = gdk_pixbuf_get_has_alpha(pixbuf);
    const auto stride = gdk_pixbuf_get_rowstride(pixbuf);
    const auto* rows = gdk_pixbuf_read_pixels(pixbuf);
    picture.pixels.resize(std::size_t(picture.width) * picture.height * 3);
    auto* out = picture.pixels.data();
    for (int y = 0; y < picture.height; ++y) {
        const auto* pixel = rows + std::size_t(y) * stride;
        for (int x = 0; x < picture.width; ++x, pixel += channels) {
            const int cover = alpha ? pixel[3] : 255;
            for (int c = 0; c < 3; ++c)
                *out++ = std::uint8_t((pixel[c] * cover + 255 * (255 - cover) + 127) / 255);
        }
    }
    return picture;
}

} // namespace

std::optional<RgbPicture> uprightPicture(ByteView file, int longestSide, const CancelToken& stop) {
    if (file.empty()) return std::nullopt;
    Loader loader(gdk_pixbuf_loader_new());
    Sizing sizing{longestSide};
    g_signal_connect(loader.get(), "size-prepared", G_CALLBACK(sizePrepared), &sizing);
    const auto fed = feed(loader.get(), file, sizing, stop);
    // Closed in every case, so that the loader lets go of what it holds.
    const auto closed = gdk_pixbuf_loader_close(loader.get(), nullptr);
    if (!fed || !closed || stop.isCancelled()) return std::nullopt;
    auto* decoded = gdk_pixbuf_loader_get_pixbuf(loader.get());
    if (!decoded || gdk_pixbuf_get_bits_per_sample(decoded) != 8) return std::nullopt;
    const auto turned = upright(decoded, file);
    if (!turned) return std::nullopt;
    return onWhite(turned.get());
}

} // namespace quorin
