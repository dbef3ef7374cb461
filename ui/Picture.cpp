/*
 * Draws a display list into a Cairo image in memory, or loads one from a PNG, and lets callers
 * read single pixels or write the result out. Rendering turns the list into GSK nodes first and
 * then plays them back on a Cairo context scaled from points to pixels. Both ways of making a
 * picture end in an ARGB32 surface, the one layout that pixel() knows how to read.
 */
#include "ui/Picture.hpp"

#include "ui/RenderNodes.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

namespace quorin::ui {

Picture Picture::render(const DisplayList& list, Size size, double scale) {
    // Sides round up so that a part of a pixel at the edge still has room: 10.5 points at scale 1
    // take 11 pixels. They stay doubles until the range is checked, as casting a huge value to int
    // is undefined.
    const double pixelWidth = std::ceil(size.width * scale);
    const double pixelHeight = std::ceil(size.height * scale);
    // The comparisons are negated so that NaN, which fails every ordering test, is refused too.
    if (!(scale > 0) || !(pixelWidth >= 1 && pixelWidth <= maxSide) ||
        !(pixelHeight >= 1 && pixelHeight <= maxSide))
        throw std::length_error("picture size out of range");
    CairoSurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(pixelWidth),
                                                       static_cast<int>(pixelHeight)));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot make a picture surface");
    // A null node means nothing to draw; the new surface is already fully transparent.
    if (RenderNodePtr node = toRenderNode(list)) {
        cairo_t* cr = cairo_create(surface.get());
        cairo_scale(cr, scale, scale);
        gsk_render_node_draw(node.get(), cr);
        cairo_destroy(cr);
    }
    cairo_surface_flush(surface.get());
    return Picture(std::move(surface));
}

Picture Picture::readPng(const std::filesystem::path& path) {
    CairoSurfacePtr surface(cairo_image_surface_create_from_png(path.c_str()));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot read the picture " + path.string());
    // A PNG may load in another format, such as one without alpha, so it is repainted into ARGB32.
    if (cairo_image_surface_get_format(surface.get()) != CAIRO_FORMAT_ARGB32) {
        CairoSurfacePtr converted(cairo_image_surface_create(CAIRO_FORMAT_ARGB32,
                                                             cairo_image_surface_get_width(surface.get()),
                                                             cairo_image_surface_get_height(surface.get())));
        cairo_t* cr = cairo_create(converted.get());
        cairo_set_source_surface(cr, surface.get(), 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_flush(converted.get());
        surface = std::move(converted);
    }
    return Picture(std::move(surface));
}

int Picture::width() const {
    return cairo_image_surface_get_width(image.get());
}

int Picture::height() const {
    return cairo_image_surface_get_height(image.get());
}

Pixel Picture::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width() || y >= height()) throw std::out_of_range("pixel outside the picture");
    // Rows lie a stride apart, which may be more than four bytes per pixel.
    const unsigned char* row = cairo_image_surface_get_data(image.get()) +
                               static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(image.get());
    std::uint32_t word = 0;
    // Copied as a whole native-endian word, so alpha is in the top byte on any machine.
    std::memcpy(&word, row + static_cast<std::ptrdiff_t>(x) * 4, sizeof word);
    const auto alpha = static_cast<std::uint8_t>(word >> 24);
    // Cairo stores premultiplied channels.
    const auto straight = [alpha](std::uint32_t channel) {
        if (alpha == 0) return std::uint8_t{0};
        // Adding half of alpha rounds to nearest: channel 64 at alpha 128 gives (16320 + 64) / 128
        // = 128. The cap holds a channel larger than its alpha at 255.
        return static_cast<std::uint8_t>(std::min<std::uint32_t>(255, (channel * 255 + alpha / 2) / alpha));
    };
    return {straight((word >> 16) & 0xff), straight((word >> 8) & 0xff), straight(word & 0xff), alpha};
}

void Picture::writePng(const std::filesystem::path& path) const {
    if (cairo_surface_write_to_png(image.get(), path.c_str()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot write the picture " + path.string());
}

} // namespace quorin::ui
