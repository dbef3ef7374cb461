/*
 * Builds, lays out and draws a view in one go under its own read tracker, then hands back the
 * picture together with what was read.
 */
#include "ui/ViewRaster.hpp"

#include "ui/Picture.hpp"

#include <cmath>

namespace quorin::ui {

RasterizedView rasterize(const std::function<View()>& build, Size size, double scale,
                         const Environment& environment) {
    RasterizedView result;
    const double pixelWidth = std::ceil(size.width * scale);
    const double pixelHeight = std::ceil(size.height * scale);
    // A NaN size or scale fails these comparisons too. When this is false `build` is never called.
    const bool drawable = scale > 0 && pixelWidth >= 1 && pixelHeight >= 1 &&
                          pixelWidth <= Picture::maxSide && pixelHeight <= Picture::maxSide;
    // Must exist before `build` runs, or the reads made while building would be missed.
    ReadTracker tracker;
    if (drawable) {
        const View framed = build().frame(size.width, size.height);
        const Placed placed = layout(framed, ProposedSize::of(size), environment);
        result.image = Image::fromPicture(Picture::render(draw(placed), size, scale));
    }
    result.reads = tracker.takeReads();
    return result;
}

} // namespace quorin::ui
