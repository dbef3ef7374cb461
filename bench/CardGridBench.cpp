// A grid of 200 web cards, each a box with the card's layered shadows and two text lines,
// drawn live against shown through the card picture cache: one frame is a whole rebuild of the
// tree, its display list and the pixels. "cache_MiB" is the pixel memory the pictures hold.
#include "design/CardPicture.hpp"
#include "design/WebCardShapes.hpp"
#include "design/styles/WebStyles.hpp"
#include "ui/Picture.hpp"
#include "ui/Text.hpp"
#include "ui/ViewHost.hpp"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace quorin {
namespace {

constexpr int columns = 10;
constexpr int rows = 20;
constexpr ui::Size card{120, 130};
constexpr double gap = 16;

ui::View face(int index) {
    const auto& link = WebStyles::named("notes.compact.link").light;
    const auto& body = WebStyles::named("notes.compact.card").light;
    const WebShapeBox box{WebCornersShape::noteCard, body.background, visibleShadows(link)};
    return ui::ZStack({box.body(), ui::VStack({ui::Text("Note " + std::to_string(index)),
                                               ui::Text("A line of its excerpt")},
                                              ui::HorizontalAlignment::leading, 4)
                                       .padding(10)},
                      ui::Alignment::topLeading());
}

ui::View grid(bool pictures, CardPictures& store) {
    std::vector<ui::View> lines;
    for (int row = 0; row < rows; ++row) {
        std::vector<ui::View> cells;
        for (int column = 0; column < columns; ++column) {
            const int index = row * columns + column;
            ui::View cell = pictures ? CardPicture(
                                           "bench|" + std::to_string(index), ui::EdgeInsets::all(48), false,
                                           [index] { return face(index); }, store)
                                     : face(index);
            cells.push_back(cell.frame(card.width, card.height));
        }
        lines.push_back(ui::HStack(std::move(cells), ui::VerticalAlignment::top, gap));
    }
    return ui::VStack(std::move(lines), ui::HorizontalAlignment::leading, gap).padding(gap);
}

void BM_CardGridFrame(benchmark::State& state) {
    const bool pictures = state.range(0) == 1;
    const ui::Size size{columns * (card.width + gap) + gap, rows * (card.height + gap) + gap};
    auto clock = std::make_shared<ui::ManualTimerClock>();
    CardPictures store(*clock);
    // Each frame rebuilds the whole tree, as a scroll or a resize does.
    ui::Observable<int> frames(0);
    ui::ViewHost host(
        [&] {
            frames.get();
            return grid(pictures, store);
        },
        clock);
    host.setSize(size);
    host.update();
    clock->advance(0);
    host.update();
    for (auto _ : state) {
        frames.set(frames.peek() + 1);
        host.update();
        const ui::Picture frame = ui::Picture::render(ui::draw(host.tree()), size, 1);
        benchmark::DoNotOptimize(frame.surface());
    }
    state.SetLabel(pictures ? "pictures on" : "pictures off");
    state.counters["cache_MiB"] = double(store.memory()) / (1024 * 1024);
    state.counters["drawn"] = double(store.drawn());
}
BENCHMARK(BM_CardGridFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quorin
