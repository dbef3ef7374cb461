// Drawing the native shadow levels and field boxes: view tree to display list to pixels.
#include "design/NativeField.hpp"
#include "design/QuorinShadow.hpp"
#include "ui/Picture.hpp"
#include "ui/Shape.hpp"

#include <benchmark/benchmark.h>

#include <array>

namespace {

using namespace quorin;

ui::View levelSheet() {
    constexpr std::array levels{QuorinShadow::hairline, QuorinShadow::control, QuorinShadow::primary,
                                QuorinShadow::raised,   QuorinShadow::resting, QuorinShadow::lifted,
                                QuorinShadow::floating, QuorinShadow::overlay};
    std::vector<ui::View> cards;
    for (const QuorinShadow level : levels)
        cards.push_back(quorinShadow(ui::RoundedRectangle(10).fill(ui::Color{255, 255, 255, 1}).frame(72, 48),
                                     level, ui::RoundedRectangle(10)));
    // Eight cards of 72 with seven gaps of 48 make 912, and 44 of padding on each side brings the
    // sheet to 1000 by 136, provided the shadows take no layout space.
    return ui::HStack(cards, ui::VerticalAlignment::center, 48).padding(44);
}

void shadowLevelsToPixels(benchmark::State& state) {
    // Built once outside the loop, so a pass pays for layout, display list and pixels but not for
    // building the views.
    const ui::View sheet = levelSheet();
    for (auto _ : state) {
        const ui::Placed root = ui::layout(sheet, ui::ProposedSize::ideal());
        benchmark::DoNotOptimize(ui::Picture::render(ui::draw(root), root.frame.size, 2));
    }
}
BENCHMARK(shadowLevelsToPixels)->Unit(benchmark::kMillisecond);

void fieldBoxToDisplayList(benchmark::State& state) {
    // Each pass stops at the display list and renders no pixels, so its time can't be set beside
    // the one for the shadow sheet.
    const ui::View field =
        NativeFieldBox{true, NativeField::height, 0}.body(ui::EmptyView().frame(200, 16), false);
    for (auto _ : state)
        benchmark::DoNotOptimize(ui::draw(ui::layout(field, ui::ProposedSize::ideal())));
}
BENCHMARK(fieldBoxToDisplayList);

} // namespace
