// Shapes rendered offscreen: rounded rectangles the toolkit draws itself (circular corners)
// against the same through Cairo paths (continuous corners), strokes, and the canvas backdrop.
#include "design/WebCanvas.hpp"
#include "ui/Picture.hpp"
#include "ui/Shape.hpp"

#include <benchmark/benchmark.h>

namespace quorin::ui {
namespace {

constexpr Color fill{72, 149, 239, 1};

// 200 shapes of 40 by 24 in rows of 20.
View grid(const std::function<View()>& make) {
    std::vector<View> rows;
    for (int row = 0; row < 10; ++row) {
        std::vector<View> cells;
        // Calls make anew for each cell, so the tree holds 200 separately built shapes rather than
        // one repeated.
        for (int cell = 0; cell < 20; ++cell)
            cells.push_back(make().frame(40, 24));
        rows.push_back(HStack(std::move(cells), VerticalAlignment::center, 4));
    }
    // Width comes to 20 x 40 + 19 x 4 + 2 x 4 = 884 and height to 10 x 24 + 9 x 4 + 2 x 4 = 284.
    return VStack(std::move(rows), HorizontalAlignment::leading, 4).padding(4);
}

void renderGrid(benchmark::State& state, const View& tree) {
    // Layout and the display list are made once before the loop, leaving only the rendering to
    // pixels, at scale 2, in the measured time.
    const Placed root = layout(tree, ProposedSize::ideal());
    const DisplayList list = draw(root);
    for (auto _ : state) {
        const Picture picture = Picture::render(list, root.frame.size, 2);
        benchmark::DoNotOptimize(picture.surface());
    }
}

void BM_ShapeFill200Circular(benchmark::State& state) {
    renderGrid(state, grid([] { return RoundedRectangle(8).fill(fill); }));
}
BENCHMARK(BM_ShapeFill200Circular)->Unit(benchmark::kMillisecond);

void BM_ShapeFill200Continuous(benchmark::State& state) {
    // Same radius, colour and grid as the circular run, so a difference in time comes from the
    // corner style.
    renderGrid(state, grid([] { return RoundedRectangle(8, RoundedCornerStyle::continuous).fill(fill); }));
}
BENCHMARK(BM_ShapeFill200Continuous)->Unit(benchmark::kMillisecond);

void BM_ShapeStrokeBorder200Continuous(benchmark::State& state) {
    renderGrid(
        state, grid([] {
            return RoundedRectangle(8, RoundedCornerStyle::continuous).strokeBorder(fill, {.lineWidth = 1});
        }));
}
BENCHMARK(BM_ShapeStrokeBorder200Continuous)->Unit(benchmark::kMillisecond);

void BM_WebCanvas1280x800(benchmark::State& state) {
    const DisplayList list = WebCanvas::render(makeRect(0, 0, 1280, 800), ColorScheme::dark);
    for (auto _ : state) {
        // The argument is the scale: 1 renders 1280 by 800 pixels and 2 renders 2560 by 1600, four
        // times as many, from the same display list.
        const Picture picture = Picture::render(list, {1280, 800}, static_cast<double>(state.range(0)));
        benchmark::DoNotOptimize(picture.surface());
    }
}
BENCHMARK(BM_WebCanvas1280x800)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quorin::ui
