// Laying out and rendering a tree of 200 views (nine rows of seven web boxes) offscreen.
#include "design/WebBox.hpp"
#include "design/styles/WebStyles.hpp"
#include "tests/support/TempFolder.hpp"
#include "ui/Picture.hpp"
#include "ui/View.hpp"

#include <benchmark/benchmark.h>

namespace quorin::ui {
namespace {

// 1 padding + 1 column + 9 rows + 9 x 7 cells of 3 views each = 200 views.
View twoHundredViews() {
    const WebStylePair* pairs[] = {&WebStyles::named("card"), &WebStyles::named("button.primary.md"),
                                   &WebStyles::named("chip")};
    std::vector<View> rows;
    for (int row = 0; row < 9; ++row) {
        std::vector<View> cells;
        // The style index moves on by one per cell and per row, so neighbours differ: row 1 runs
        // 1, 2, 0, 1, 2, 0, 1.
        for (int cell = 0; cell < 7; ++cell)
            cells.push_back(webBox(EmptyView().frame(72, 32), *pairs[(row + cell) % 3]));
        rows.push_back(HStack(std::move(cells), VerticalAlignment::center, 16));
    }
    return VStack(std::move(rows), HorizontalAlignment::leading, 16).padding(24);
}

// Counts the view itself and, through recursion, all its descendants; a leaf gives 1.
std::size_t countViews(const Placed& placed) {
    std::size_t count = 1;
    for (const Placed& child : placed.children)
        count += countViews(child);
    return count;
}

void BM_UiLayout200Views(benchmark::State& state) {
    const View tree = twoHundredViews();
    std::size_t views = 0;
    for (auto _ : state) {
        const Placed root = layout(tree, ProposedSize::ideal());
        // Assigned, not added up, so the counter shows the size of one tree. The walk runs inside
        // the loop and is part of the measured time.
        views = countViews(root);
        benchmark::DoNotOptimize(root.frame);
    }
    state.counters["views"] = static_cast<double>(views);
}
BENCHMARK(BM_UiLayout200Views);

void BM_UiRender200ViewsToPng(benchmark::State& state) {
    const double scale = static_cast<double>(state.range(0));
    const View tree = twoHundredViews();
    const testing::TempFolder folder;
    const auto path = folder.path / "tree.png";
    // A pass covers the whole way from layout through drawing and rendering to the PNG. Each one
    // writes to the same path inside the folder, so the folder has to outlive the loop.
    for (auto _ : state) {
        const Placed root = layout(tree, ProposedSize::ideal());
        const Picture picture = Picture::render(draw(root), root.frame.size, scale);
        picture.writePng(path);
    }
}
BENCHMARK(BM_UiRender200ViewsToPng)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quorin::ui
