#pragma once
// A decoded picture in memory, shared and never changed once made, and the view that shows it.
#include "ui/View.hpp"

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace quorin::ui {

class Picture;

class Image {
  public:
    // Rows top to bottom of four bytes a pixel (red, green, blue, straight alpha), nothing between
    // them. Throws std::invalid_argument when the sizes and the bytes disagree or a side is not
    // positive, std::length_error past 16384 pixels a side.
    static Image fromRgba(int width, int height, std::span<const std::uint8_t> rgba);
    // Shares the rendered picture's pixels.
    static Image fromPicture(const Picture& picture);

    int width() const;
    int height() const;
    // What its pixels take in memory.
    std::size_t byteCount() const;
    // Cairo's premultiplied ARGB32.
    cairo_surface_t* surface() const { return pixels.get(); }

  private:
    explicit Image(std::shared_ptr<cairo_surface_t> surface) : pixels(std::move(surface)) {}

    std::shared_ptr<cairo_surface_t> pixels;
};

enum class ContentMode {
    // Scaled to lie wholly inside the frame, centred.
    fit,
    // Scaled to cover the whole frame, centred: it overflows the frame in one direction, which
    // the caller clips.
    fill,
};

// Takes the whole offer; an absent side takes the picture's own size in points.
View ImageView(Image image, ContentMode mode = ContentMode::fill);

// Where the picture is drawn in the frame.
Rect placedImageRect(Size image, const Rect& frame, ContentMode mode);

} // namespace quorin::ui
