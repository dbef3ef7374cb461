#pragma once
// A drawing rendered offscreen into memory with Cairo: no display, no GPU.
#include "ui/DisplayList.hpp"

#include <cairo.h>

#include <cstdint>
#include <filesystem>
#include <memory>

namespace quorin::ui {

struct CairoSurfaceDestroy {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using CairoSurfacePtr = std::unique_ptr<cairo_surface_t, CairoSurfaceDestroy>;

// One pixel with straight (not premultiplied) alpha, 0-255 per channel.
struct Pixel {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t alpha = 0;

    bool operator==(const Pixel&) const = default;
};

class Picture {
  public:
    // The largest side in pixels a picture may have; larger requests throw std::length_error.
    static constexpr int maxSide = 16384;

    // Renders the list over a transparent background. A point is `scale` pixels wide.
    static Picture render(const DisplayList& list, Size size, double scale = 1);
    // Throws std::runtime_error when the file cannot be read as a PNG.
    static Picture readPng(const std::filesystem::path& path);

    int width() const;
    int height() const;
    // In pixels, from the top left corner.
    Pixel pixel(int x, int y) const;
    // Throws std::runtime_error when the file cannot be written.
    void writePng(const std::filesystem::path& path) const;

    cairo_surface_t* surface() const { return image.get(); }

  private:
    explicit Picture(CairoSurfacePtr surface) : image(std::move(surface)) {}

    CairoSurfacePtr image;
};

} // namespace quorin::ui
