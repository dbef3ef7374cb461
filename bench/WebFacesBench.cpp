// Laying out the control faces: one button, and a dialog holding text and two buttons. Every
// face rebuilds its body from the environment on each pass, so this is the cost of a pass.
#include "design/WebButton.hpp"
#include "design/WebDialog.hpp"
#include "ui/View.hpp"

#include <benchmark/benchmark.h>

namespace quorin {
namespace {

void BM_WebButtonLayout(benchmark::State& state) {
    const ui::View button =
        WebButton{.title = "Copy link", .icon = WebIcon::copy, .variant = WebButtonVariant::secondary};
    for (auto _ : state) {
        const ui::Placed root = ui::layout(button, ui::ProposedSize::ideal());
        benchmark::DoNotOptimize(root.frame);
    }
}
BENCHMARK(BM_WebButtonLayout)->Unit(benchmark::kMicrosecond);

void BM_WebDialogLayoutAndDraw(benchmark::State& state) {
    const ui::View dialog = WebDialog(
        "Move 3 notes", "They leave the inbox for the folder you choose.", std::nullopt, [] {},
        ui::EmptyView().frame(300, 80),
        ui::HStack({WebButton{.title = "Cancel", .variant = WebButtonVariant::secondary},
                    WebButton{.title = "Move", .variant = WebButtonVariant::primary}},
                   ui::VerticalAlignment::center, 8));
    for (auto _ : state) {
        const ui::Placed root = ui::layout(dialog, ui::ProposedSize::ideal());
        benchmark::DoNotOptimize(ui::draw(root));
    }
}
BENCHMARK(BM_WebDialogLayoutAndDraw)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace quorin
