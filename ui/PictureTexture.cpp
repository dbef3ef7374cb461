/*
 * Copies the pixels of a Cairo surface into a GDK memory texture, by the same path for pictures
 * and images.
 */
#include "ui/PictureTexture.hpp"

#include <gdk/gdk.h>

namespace quorin::ui {

void TextureUnref::operator()(GdkTexture* texture) const {
    g_object_unref(texture);
}

namespace {

TexturePtr surfaceTexture(cairo_surface_t* surface) {
    // Finishes pending drawing before the pixel memory is read directly.
    cairo_surface_flush(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    // g_bytes_new copies the data, so the texture does not depend on the surface afterwards.
    GBytes* bytes =
        g_bytes_new(cairo_image_surface_get_data(surface),
                    static_cast<gsize>(stride) * static_cast<gsize>(cairo_image_surface_get_height(surface)));
    // Cairo's ARGB32 is premultiplied in native byte order, which is the default memory format.
    GdkTexture* texture =
        gdk_memory_texture_new(cairo_image_surface_get_width(surface),
                               cairo_image_surface_get_height(surface), GDK_MEMORY_DEFAULT, bytes, stride);
    // The texture keeps its own reference to the bytes.
    g_bytes_unref(bytes);
    return TexturePtr(texture);
}

} // namespace

TexturePtr makeTexture(const Picture& picture) {
    return surfaceTexture(picture.surface());
}

TexturePtr makeTexture(const Image& image) {
    return surfaceTexture(image.surface());
}

} // namespace quorin::ui
