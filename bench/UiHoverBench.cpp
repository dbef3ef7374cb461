// One frame of a live tree of 63 real buttons (about 200 views) after the pointer moves to
// another button: rebuild, layout, display list and render nodes. The goal is a redraw
// within 2 ms.
#include "design/WebButton.hpp"
#include "tests/support/BundledFonts.hpp"
#include "ui/RenderNodes.hpp"
#include "ui/ViewHost.hpp"

#include <benchmark/benchmark.h>

namespace quorin::ui {
namespace {

constexpr int rows = 9;
constexpr int columns = 7;

// Every variant in turn, so that tints and brightness lifts both come and go; each button sits
// in a fixed 88 x 40 cell, so the pointer finds it at the cell's centre.
View hoverGrid() {
    std::vector<View> lines;
    for (int row = 0; row < rows; ++row) {
        std::vector<View> cells;
        for (int column = 0; column < columns; ++column) {
            const int index = row * columns + column;
            const WebButtonVariant variant = allWebButtonVariants[index % allWebButtonVariants.size()];
            cells.push_back(View(WebButton{.title = "Note " + std::to_string(index),
                                           .variant = variant,
                                           .size = WebButtonSize::sm,
                                           .action = [] {},
                                           .identity = "cell" + std::to_string(index)})
                                .frame(88, 40));
        }
        lines.push_back(HStack(std::move(cells), VerticalAlignment::center, 0));
    }
    return VStack(std::move(lines), HorizontalAlignment::leading, 0).padding(24);
}

void BM_UiHoverFrame200Views(benchmark::State& state) {
    registerRenderNodeTypes();
    ViewHost host(hoverGrid, std::make_shared<ManualTimerClock>());
    host.setEnvironment(testing::bundledFontsEnvironment());
    host.setSize({800, 600});
    host.update();
    int cell = 0;
    int rebuilt = 0;
    for (auto _ : state) {
        const int row = cell / columns % rows;
        const int column = cell % columns;
        host.pointerMoved({24 + column * 88 + 44.0, 24 + row * 40 + 20.0});
        rebuilt += host.needsUpdate() ? 1 : 0;
        const auto node = toRenderNode(host.draw());
        benchmark::DoNotOptimize(node.get());
        ++cell;
    }
    // 1 when every frame followed a hover change.
    state.counters["rebuilt"] = benchmark::Counter(rebuilt, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_UiHoverFrame200Views)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace quorin::ui
