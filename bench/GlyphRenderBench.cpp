// Drawing glyphs: one icon view rendered to pixels, every icon of the set in one picture, and
// the assistant mark in its gradient.
#include "design/AiMarkGlyph.hpp"
#include "design/WebIconView.hpp"
#include "ui/Picture.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

using namespace quorin;

// Layout, drawing and rendering all happen on each call, so the timed loops cover all three, while
// building the view stays outside them.
ui::Picture render(const ui::View& view, ui::Size size) {
    return ui::Picture::render(ui::draw(ui::layout(view, ui::ProposedSize::of(size))), size, 2);
}

void iconViewRender(benchmark::State& state) {
    const ui::View view = WebIconView(WebIcon::settings, 24, 2, false);
    for (auto _ : state)
        benchmark::DoNotOptimize(render(view, {24, 24}));
}
BENCHMARK(iconViewRender);

void iconGridRender(benchmark::State& state) {
    std::vector<ui::View> rows;
    // Cuts the set into rows of 22; the min in the inner loop lets the last row be shorter.
    for (std::size_t first = 0; first < allWebIcons.size(); first += 22) {
        std::vector<ui::View> row;
        for (std::size_t i = first; i < std::min(first + 22, allWebIcons.size()); ++i)
            row.push_back(ui::View(WebIconView(allWebIcons[i], 16, 2, false)).frame(24, 24));
        rows.push_back(ui::HStack(std::move(row), ui::VerticalAlignment::center, 0));
    }
    // Cells are 24 by 24 with no spacing, so a full row is 528 wide. The 384 height used below has
    // room for 16 rows, or 352 icons; a larger set needs a taller picture.
    const ui::View grid = ui::VStack(std::move(rows), ui::HorizontalAlignment::leading, 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(render(grid, {22 * 24, 16 * 24}));
    // Counts icons rather than pictures, so the reported rate is per icon.
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(webIconCount));
}
BENCHMARK(iconGridRender);

void aiMarkRender(benchmark::State& state) {
    const ui::View view = AiMarkGlyph(30, false);
    for (auto _ : state)
        benchmark::DoNotOptimize(render(view, {30, 30}));
}
BENCHMARK(aiMarkRender);

} // namespace
