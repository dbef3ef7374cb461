/*
 * Encodes, scales and decodes pictures with gdk-pixbuf, taking and returning pixels as RGBA rows
 * with no padding between them. Encoding and scaling check the buffer against the stated
 * dimensions, then lay a pixbuf over it without copying. Scaled and decoded results are copied
 * into a buffer of their own, because the pixbuf they come from is released on return. Library
 * errors are freed here and reach the caller as an empty result.
 */
#include "menubar-note/ImageEncoder.hpp"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

namespace quorin::menunote {
namespace {

struct Unref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
using PixbufHandle = std::unique_ptr<GdkPixbuf, Unref>;

// The view made from these pixels reads height rows of width * 4 bytes straight from the buffer,
// so a shorter buffer would be read past its end. A 100 by 50 picture needs exactly 20000 bytes.
// The factors are widened first, so that the product is not computed in int.
bool wellFormed(const Pixels& image) {
    return image.width > 0 && image.height > 0 &&
           image.rgba.size() ==
               static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4;
}

// A pixbuf that shares the pixels; it must not outlive them.
PixbufHandle viewOf(const Pixels& image) {
    // The row stride is width * 4 because the rows are packed. With no destroy function given,
    // releasing the pixbuf leaves the pixels to their owner.
    return PixbufHandle(gdk_pixbuf_new_from_data(image.rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, image.width,
                                                 image.height, image.width * 4, nullptr, nullptr));
}

Pixels pixelsOf(GdkPixbuf* pixbuf) {
    // Both branches give a reference that the handle owns: an extra one on the caller's pixbuf, or
    // a new pixbuf with opaque alpha added. The caller's own reference is untouched.
    PixbufHandle rgba(gdk_pixbuf_get_has_alpha(pixbuf) ? GDK_PIXBUF(g_object_ref(pixbuf))
                                                       : gdk_pixbuf_add_alpha(pixbuf, FALSE, 0, 0, 0));
    Pixels pixels{gdk_pixbuf_get_width(rgba.get()), gdk_pixbuf_get_height(rgba.get()), {}};
    const auto stride = gdk_pixbuf_get_rowstride(rgba.get());
    const auto* source = gdk_pixbuf_read_pixels(rgba.get());
    const auto row = static_cast<std::size_t>(pixels.width) * 4;
    pixels.rgba.resize(row * static_cast<std::size_t>(pixels.height));
    // Rows are copied one at a time because a pixbuf's stride may be larger than width * 4, and
    // its last row need not be padded to the full stride.
    for (int y = 0; y < pixels.height; ++y)
        std::memcpy(pixels.rgba.data() + row * static_cast<std::size_t>(y), source + stride * y, row);
    return pixels;
}

// Stops a loader before it makes the pixels of a picture too large to hold.
void refuseHuge(GdkPixbufLoader* loader, int width, int height, gpointer) {
    if (width > largestDecodedSide || height > largestDecodedSide ||
        static_cast<long long>(width) * height > largestDecodedPixels)
        gdk_pixbuf_loader_set_size(loader, 0, 0);
}

} // namespace

std::optional<std::string> PixbufCodec::data(const Pixels& image, ImageType type, double quality) {
    if (!wellFormed(image)) return std::nullopt;
    auto pixbuf = viewOf(image);
    if (type == ImageType::jpeg) {
        // JPEG has no alpha channel.
        pixbuf.reset(gdk_pixbuf_composite_color_simple(pixbuf.get(), image.width, image.height,
                                                       GDK_INTERP_NEAREST, 255, image.width, 0xffffff,
                                                       0xffffff));
        if (!pixbuf) return std::nullopt;
    }
    gchar* buffer = nullptr;
    gsize size = 0;
    GError* error = nullptr;
    gboolean saved = FALSE;
    if (type == ImageType::png) {
        saved = gdk_pixbuf_save_to_buffer(pixbuf.get(), &buffer, &size, "png", &error, nullptr);
    } else {
        // The JPEG writer takes its quality as text from 0 to 100: 0.857 becomes "86", and 1.7 is
        // clamped to "100".
        const auto percent =
            std::to_string(static_cast<int>(std::lround(std::clamp(quality, 0.0, 1.0) * 100)));
        saved = gdk_pixbuf_save_to_buffer(pixbuf.get(), &buffer, &size, "jpeg", &error, "quality",
                                          percent.c_str(), nullptr);
    }
    if (!saved) {
        g_clear_error(&error);
        return std::nullopt;
    }
    // The encoded bytes can contain zeros, so the copy goes by size and not by a terminator. The
    // library allocated the buffer, hence g_free.
    std::string bytes(buffer, size);
    g_free(buffer);
    return bytes;
}

std::optional<Pixels> PixbufCodec::resized(const Pixels& image, int width, int height) {
    if (!wellFormed(image) || width <= 0 || height <= 0) return std::nullopt;
    const auto source = viewOf(image);
    // Stretches to exactly the size asked for; keeping the proportions is up to the caller.
    PixbufHandle scaled(gdk_pixbuf_scale_simple(source.get(), width, height, GDK_INTERP_HYPER));
    if (!scaled) return std::nullopt;
    return pixelsOf(scaled.get());
}

std::optional<Pixels> PixbufCodec::decode(std::string_view bytes) {
    static constexpr std::string_view pngMagic = "\x89PNG\r\n\x1a\n";
    static constexpr std::string_view jpegMagic = "\xff\xd8\xff";
    // The format is chosen from the leading bytes and the loader is made for that type alone, so
    // data of another kind never reaches a decoder.
    const char* format = bytes.starts_with(pngMagic)    ? "png"
                         : bytes.starts_with(jpegMagic) ? "jpeg"
                                                        : nullptr;
    if (!format) return std::nullopt;
    GError* error = nullptr;
    std::unique_ptr<GdkPixbufLoader, Unref> loader(gdk_pixbuf_loader_new_with_type(format, &error));
    if (!loader) {
        g_clear_error(&error);
        return std::nullopt;
    }
    g_signal_connect(loader.get(), "size-prepared", G_CALLBACK(refuseHuge), nullptr);
    const bool written = gdk_pixbuf_loader_write(loader.get(), reinterpret_cast<const guchar*>(bytes.data()),
                                                 bytes.size(), &error);
    // A loader has to be closed before it is released, even after a failed write. The error is
    // passed only if the write succeeded, since a GError that is already set must not be set
    // again. Closing is also where data that ends too early can be reported.
    const bool closed = gdk_pixbuf_loader_close(loader.get(), written ? &error : nullptr);
    g_clear_error(&error);
    if (!written || !closed) return std::nullopt;
    // The loader owns this pixbuf, so its pixels are copied out before the loader goes out of
    // scope.
    auto* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader.get());
    if (!pixbuf) return std::nullopt;
    return pixelsOf(pixbuf);
}

} // namespace quorin::menunote
