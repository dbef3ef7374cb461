#include "ui/PictureTexture.hpp"

#include <gdk/gdk.h>

namespace quorin::ui {

void TextureUnref::operator()(GdkTexture* texture) const {
    g_object_unref(texture);
}

TexturePtr makeTexture(const Picture& picture) {
    cairo_surface_t* surface = picture.surface();
    cairo_surface_flush(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    GBytes* bytes = g_bytes_new(cairo_image_surface_get_data(surface),
                                static_cast<gsize>(stride) * static_cast<gsize>(picture.height()));
    // Cairo's ARGB32 is premultiplied in native byte order, which is the default memory format.
    GdkTexture* texture =
        gdk_memory_texture_new(picture.width(), picture.height(), GDK_MEMORY_DEFAULT, bytes, stride);
    g_bytes_unref(bytes);
    return TexturePtr(texture);
}

} // namespace quorin::ui
