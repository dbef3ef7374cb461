#pragma once
// A view tree drawn once into a bitmap at the display's pixel density, with the observable
// values it read on the way, so that its owner can drop the bitmap when one of them changes.
#include "ui/Image.hpp"
#include "ui/Observable.hpp"
#include "ui/View.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quorin::ui {

struct RasterizedView {
    // Absent when the size gives no pixels or more than a picture may have.
    std::optional<Image> image;
    std::vector<std::weak_ptr<ChangeSignal>> reads;
};

// The view `build` makes is offered exactly `size` points and drawn with its top left corner at
// the bitmap's; the bitmap is `size` × `scale` pixels, rounded up. What building, laying out and
// drawing read reaches no tracker around this call.
RasterizedView rasterize(const std::function<View()>& build, Size size, double scale,
                         const Environment& environment);

} // namespace quorin::ui
