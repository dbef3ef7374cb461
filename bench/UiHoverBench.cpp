// One frame of a live 200-view tree after the hover moves to another cell: rebuild, layout,
// display list and render nodes. The goal is a redraw within 2 ms.
#include "design/WebBox.hpp"
#include "design/styles/WebStyles.hpp"
#include "ui/RenderNodes.hpp"
#include "ui/Shape.hpp"
#include "ui/Stateful.hpp"
#include "ui/ViewHost.hpp"

#include <benchmark/benchmark.h>

namespace quorin::ui {
namespace {

// 1 padding + 1 column + 9 rows + 9 x 7 hoverable cells of 3 views each, about 200 views.
View hoverGrid() {
    const WebStylePair* pairs[] = {&WebStyles::named("card"), &WebStyles::named("button.primary.md"),
                                   &WebStyles::named("chip")};
    std::vector<View> rows;
    for (int row = 0; row < 9; ++row) {
        std::vector<View> cells;
        for (int cell = 0; cell < 7; ++cell) {
            const WebStylePair* pair = pairs[(row + cell) % 3];
            cells.push_back(Stateful("cell" + std::to_string(row) + "-" + std::to_string(cell),
                                     [pair](const StateScope& scope) {
                                         const State<bool> over = scope.state("over", false);
                                         return webBox(EmptyView().frame(72, 32), *pair)
                                             .brightness(over.get() ? 0.06 : 0)
                                             .contentShape(Rectangle())
                                             .onHover([over](bool inside) { over.set(inside); });
                                     }));
        }
        rows.push_back(HStack(std::move(cells), VerticalAlignment::center, 16));
    }
    return VStack(std::move(rows), HorizontalAlignment::leading, 16).padding(24);
}

void BM_UiHoverFrame200Views(benchmark::State& state) {
    registerRenderNodeTypes();
    ViewHost host(hoverGrid, std::make_shared<ManualTimerClock>());
    host.setSize({800, 600});
    host.update();
    int cell = 0;
    int rebuilt = 0;
    for (auto _ : state) {
        // Cell centres: 24 padding, 72 + 16 across, 32 + 16 down.
        const int row = cell / 7 % 9;
        const int column = cell % 7;
        host.pointerMoved({24 + column * 88 + 36.0, 24 + row * 48 + 16.0});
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
