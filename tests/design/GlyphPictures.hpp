#pragma once
// Renders views and drawings offscreen and measures where their ink lies, in points.
#include "ui/DisplayList.hpp"
#include "ui/Picture.hpp"
#include "ui/PictureCompare.hpp"
#include "ui/View.hpp"

#include <cairo.h>

#include <algorithm>
#include <functional>
#include <limits>

namespace quorin::glyphtest {

inline ui::Picture renderView(const ui::View& view, ui::Size size, double scale,
                              const ui::Environment& environment = {}) {
    const ui::Placed placed = ui::layout(view, ui::ProposedSize::of(size), environment);
    return ui::Picture::render(ui::draw(placed), size, scale);
}

inline ui::Picture renderDrawing(ui::Size size, double scale, std::function<void(cairo_t*)> drawing) {
    ui::DisplayList list;
    list.add(ui::CairoCommand{{{}, size}, std::move(drawing)});
    return ui::Picture::render(list, size, scale);
}

// The smallest rectangle holding every pixel with alpha above the threshold, in points.
inline ui::Rect inkBounds(const ui::Picture& picture, double scale, int threshold = 0) {
    int left = std::numeric_limits<int>::max(), top = left, right = -1, bottom = -1;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixel(x, y).alpha > threshold) {
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x + 1);
                bottom = std::max(bottom, y + 1);
            }
    if (right < 0) return {};
    return {{left / scale, top / scale}, {(right - left) / scale, (bottom - top) / scale}};
}

// The ink summed down one column of pixels, in pixels of full coverage.
inline double columnInk(const ui::Picture& picture, int x) {
    double sum = 0;
    for (int y = 0; y < picture.height(); ++y)
        sum += picture.pixel(x, y).alpha / 255.0;
    return sum;
}

} // namespace quorin::glyphtest
