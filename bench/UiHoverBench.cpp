// One frame of a live tree of 63 real buttons and a list of 12 rows with the hover tint (some
// 1,700 placed views, modifiers counted) after the pointer moves to another button or row:
// rebuild, layout, display list and render nodes. The goal is a redraw within 2 ms.
#include "design/WebButton.hpp"
#include "design/WebHover.hpp"
#include "design/WebTextView.hpp"
#include "tests/support/BundledFonts.hpp"
#include "ui/RenderNodes.hpp"
#include "ui/Text.hpp"
#include "ui/ViewHost.hpp"

#include <benchmark/benchmark.h>

#include <functional>

namespace quorin::ui {
namespace {

constexpr int rows = 9;
constexpr int columns = 7;
constexpr double margin = 24;
constexpr Size cell{88, 40};
constexpr int listRows = 12;
constexpr Size listRow{160, 28};

// Every variant in turn, so that tints and brightness lifts both come and go; each button sits
// in a fixed cell, so the pointer finds it at the cell's centre.
View buttonGrid() {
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
                                .frame(cell.width, cell.height));
        }
        lines.push_back(HStack(std::move(cells), VerticalAlignment::center, 0));
    }
    return VStack(std::move(lines), HorizontalAlignment::leading, 0);
}

// Menu-like rows: a label over the whole row, tinted while the pointer is over it.
View hoverList() {
    const WebTextStyle label{WebFontFamily::sans, 13, 18, 500, WebTextStyle::bodyLetterSpacing};
    std::vector<View> items;
    for (int index = 0; index < listRows; ++index)
        items.push_back(Button(
            "row" + std::to_string(index),
            webText(Text("Folder " + std::to_string(index)), label)
                .padding(EdgeInsets{0, 10, 0, 10})
                .frame(listRow.width, listRow.height, Alignment::leading()),
            [] {}, WebHoverButtonStyle(6, "glass-hover", false)));
    return VStack(std::move(items), HorizontalAlignment::leading, 0);
}

View hoverWindow() {
    return HStack({buttonGrid(), hoverList()}, VerticalAlignment::top, 0).padding(margin);
}

// The centre of the button or row the frame hovers: buttons and rows take turns.
Point target(int frame) {
    const int step = frame / 2;
    if (frame % 2 == 0) {
        const int row = step / columns % rows;
        const int column = step % columns;
        return {margin + column * cell.width + cell.width / 2, margin + row * cell.height + cell.height / 2};
    }
    const int row = step % listRows;
    return {margin + columns * cell.width + listRow.width / 2,
            margin + row * listRow.height + listRow.height / 2};
}

int countViews(const Placed& placed) {
    int count = 1;
    for (const Placed& child : placed.children)
        count += countViews(child);
    return count;
}

void BM_UiHoverFrame200Views(benchmark::State& state) {
    registerRenderNodeTypes();
    ViewHost host(hoverWindow, std::make_shared<ManualTimerClock>());
    host.setEnvironment(testing::bundledFontsEnvironment());
    host.setSize({900, 600});
    host.update();
    int frame = 0;
    int rebuilt = 0;
    for (auto _ : state) {
        host.pointerMoved(target(frame));
        rebuilt += host.needsUpdate() ? 1 : 0;
        const auto node = toRenderNode(host.draw());
        benchmark::DoNotOptimize(node.get());
        ++frame;
    }
    // 1 when every frame followed a hover change.
    state.counters["rebuilt"] = benchmark::Counter(rebuilt, benchmark::Counter::kAvgIterations);
    state.counters["views"] = countViews(host.tree());
}
BENCHMARK(BM_UiHoverFrame200Views)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace quorin::ui
