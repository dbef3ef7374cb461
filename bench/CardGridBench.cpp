// A grid of 200 web cards, note cards or folder cards, drawn live against shown through the card
// picture cache: one frame is a whole rebuild of the tree, its display list and the pixels. Note
// cards keep their shadows as pictures and draw their faces live; folder cards keep both their
// shadow and their body. "cache_MiB" is the pixel memory the pictures hold.
#include "design/CardPictures.hpp"
#include "design/WebCardEnvironment.hpp"
#include "design/WebFolderCard.hpp"
#include "design/WebNoteCard.hpp"
#include "ui/Picture.hpp"
#include "ui/ViewHost.hpp"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace quorin {
namespace {

constexpr int columns = 10;
constexpr int rows = 20;
constexpr double cardWidth = 120;
constexpr double gap = 16;

const char* const shapes[] = {"pages", "tabs", "pocket", "canvas", "list"};

NoteCardModel note(int index) {
    NoteCardModel model;
    model.id = "note-" + std::to_string(index);
    model.title = "Note " + std::to_string(index);
    model.preview = {
        CardPreviewLine::fromType("text", "A first line of the note's body, long enough to wrap"),
        CardPreviewLine::fromType("bulleted", "One more point")};
    model.createdText = "Created Oct 12";
    model.timeText = "2h ago";
    model.showsFolder = true;
    model.folderName = "Trips";
    model.cover = NoteCover::art("art-" + std::to_string(1 + index % 57));
    model.starred = index % 7 == 0;
    model.isTemplate = index % 11 == 0;
    if (index % 3 != 0) model.shape = shapes[index % 5];
    return model;
}

FolderCardModel folder(int index) {
    std::vector<FolderCardModel::Note> notes;
    for (int k = 0; k < 3; ++k) {
        const NoteCardModel card = note(index * 3 + k);
        notes.push_back({card.title, card.excerpt, card.cover, card.createdText, card.preview, card.fontType,
                         card.timeText, card.shape, card.isTemplate});
    }
    return FolderCardModel("folder-" + std::to_string(index), "Folder " + std::to_string(index), "teal", 12,
                           "2h ago", notes, std::nullopt, index % 3, {});
}

ui::View grid(bool folders) {
    const double height = folders ? cardWidth : cardWidth * 27 / 25;
    std::vector<ui::View> lines;
    for (int row = 0; row < rows; ++row) {
        std::vector<ui::View> cells;
        for (int column = 0; column < columns; ++column) {
            const int index = row * columns + column;
            const ui::View card = folders ? ui::View(WebFolderCard(folder(index), 1, false, false))
                                          : ui::View(WebNoteCard(note(index), false, false));
            cells.push_back(card.frame(cardWidth, height));
        }
        lines.push_back(ui::HStack(std::move(cells), ui::VerticalAlignment::top, gap));
    }
    return ui::VStack(std::move(lines), ui::HorizontalAlignment::leading, gap).padding(gap);
}

void BM_CardGridFrame(benchmark::State& state) {
    const bool pictures = state.range(0) == 1;
    const bool folders = state.range(1) == 1;
    const double height = folders ? cardWidth : cardWidth * 27 / 25;
    const ui::Size size{columns * (cardWidth + gap) + gap, rows * (height + gap) + gap};
    auto clock = std::make_shared<ui::ManualTimerClock>();
    CardPictures store(*clock);
    // Each frame rebuilds the whole tree, as a scroll or a resize does.
    ui::Observable<int> frames(0);
    ui::ViewHost host(
        [&] {
            frames.get();
            return grid(folders);
        },
        clock);
    ui::Environment environment;
    environment.entries.set(webCardPictures, std::optional<CardPictures*>(pictures ? &store : nullptr));
    host.setEnvironment(environment);
    host.setSize(size);
    // Placement, then the pictures it asks for.
    for (int turn = 0; turn < 3; ++turn) {
        host.update();
        clock->advance(0);
    }
    for (auto _ : state) {
        frames.set(frames.peek() + 1);
        host.update();
        const ui::Picture frame = ui::Picture::render(ui::draw(host.tree()), size, 1);
        benchmark::DoNotOptimize(frame.surface());
    }
    state.SetLabel(std::string(folders ? "folder cards, " : "note cards, ") +
                   (pictures ? "pictures on" : "pictures off"));
    state.counters["cache_MiB"] = double(store.memory()) / (1024 * 1024);
    state.counters["drawn"] = double(store.drawn());
}
BENCHMARK(BM_CardGridFrame)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quorin
