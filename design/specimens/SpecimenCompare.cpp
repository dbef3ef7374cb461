/*
 * Counts the pixels in which two pictures of a specimen differ and draws a picture showing where.
 * compareSpecimen() walks the larger extent of both, marks each unmatched pixel in a row-by-row
 * table, and then paints that table in red over the faded native picture.
 */
#include "design/specimens/SpecimenCompare.hpp"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace quorin {

namespace {

ui::Pixel pixelAt(const ui::Picture& picture, int x, int y) {
    // Lets the callers ask beyond the edges, which happens with pictures of unequal size and when
    // the search radius reaches over a border.
    if (x < 0 || y < 0 || x >= picture.width() || y >= picture.height()) return {};
    return picture.pixel(x, y);
}

bool close(const ui::Pixel& a, const ui::Pixel& b, int channel) {
    return std::abs(a.red - b.red) <= channel && std::abs(a.green - b.green) <= channel &&
           std::abs(a.blue - b.blue) <= channel && std::abs(a.alpha - b.alpha) <= channel;
}

bool matchedNear(const ui::Picture& other, const ui::Pixel& pixel, int x, int y, int radius, int channel) {
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx)
            if (close(pixel, pixelAt(other, x + dx, y + dy), channel)) return true;
    return false;
}

} // namespace

SpecimenComparison compareSpecimen(const ui::Picture& native, const ui::Picture& web,
                                   const MatchSpecimens::Threshold& threshold) {
    const int width = std::max(native.width(), web.width());
    const int height = std::max(native.height(), web.height());
    const int radius = threshold.radius.value_or(0);
    std::vector<bool> differs(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    long count = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const ui::Pixel a = pixelAt(native, x, y);
            const ui::Pixel b = pixelAt(web, x, y);
            // The search must succeed in both directions. If only the native picture has a thin
            // dark line, the web's light pixel there finds a light neighbour in the native one,
            // but the native dark pixel finds no partner in the web one, so it still counts.
            const bool same = close(a, b, threshold.channel) ||
                              (radius > 0 && matchedNear(web, a, x, y, radius, threshold.channel) &&
                               matchedNear(native, b, x, y, radius, threshold.channel));
            if (!same) {
                differs[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                        static_cast<std::size_t>(x)] = true;
                ++count;
            }
        }
    }
    ui::DisplayList list;
    const ui::Size size{static_cast<double>(width), static_cast<double>(height)};
    // The command holds native by reference, so it has to be rendered before this function
    // returns, as the last statement does. Scale 1 keeps one table entry to one pixel of the
    // result.
    list.add(ui::CairoCommand{
        {{}, size}, [&native, differs, width, height](cairo_t* cr) {
            cairo_set_source_rgba(cr, 1, 1, 1, 1);
            cairo_paint(cr);
            cairo_set_source_surface(cr, native.surface(), 0, 0);
            cairo_paint_with_alpha(cr, 0.25);
            cairo_set_source_rgba(cr, 1, 0, 0, 1);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    if (differs[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                static_cast<std::size_t>(x)])
                        cairo_rectangle(cr, x, y, 1, 1);
            cairo_fill(cr);
        }});
    return {width, height, count, ui::Picture::render(list, size, 1)};
}

} // namespace quorin
