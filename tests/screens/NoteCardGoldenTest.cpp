// The native note card drawn from the demo engine's own notes, as the card mapping makes them:
// an art-themed note, a plain one on the tokens' paper, the plain one with paper and ink of its
// own, and one with a stored cover whose picture and colours the loader delivers, each at three
// widths, light and dark.
//
// Goldens live in tests/screens/fixtures/native-note-card-*.png. To regenerate them after an
// intended change, run:  QUORIN_UPDATE_GOLDENS=1 build/tests/screens_tests --gtest_filter='NoteCardGolden*'
// and look at the new pictures before committing them.
#include "design/CoverFiles.hpp"
#include "design/NoteCardModel.hpp"
#include "design/UiColors.hpp"
#include "screens/Mapping.hpp"
#include "tests/demo-engine/DemoFixture.hpp"
#include "tests/support/BundledFonts.hpp"
#include "tests/support/GoldenImage.hpp"
#include "ui/Picture.hpp"

#include <unicode/uloc.h>

#include <gtest/gtest.h>

namespace quorin {
namespace {

using namespace quorin::testing;

constexpr double widths[] = {120, 180, 260};
constexpr double margin = 16;

class NoteCardGolden : public DemoTest {
  protected:
    NoteCardGolden() : locale(uloc_getDefault()) {
        UErrorCode error = U_ZERO_ERROR;
        uloc_setDefault("en_US", &error);
        notes = client->watchList(contract::listViews::notesList(std::nullopt, contract::NotesListView::all,
                                                                 std::nullopt, std::nullopt, std::nullopt,
                                                                 std::nullopt),
                                  std::nullopt, ListWindowing{200});
        settle();
    }
    ~NoteCardGolden() override {
        UErrorCode error = U_ZERO_ERROR;
        uloc_setDefault(locale.c_str(), &error);
    }

    // The first note the predicate accepts, as its card.
    template <class Predicate>
    std::optional<NoteCardModel> card(Predicate accepts, std::optional<bool> starred) {
        for (const auto* row : notes->rows())
            if (accepts(*row)) return CardMapping::noteCard(*row, starred, false, demoNow);
        return std::nullopt;
    }

    std::string locale;
    std::shared_ptr<ListStore<contract::NoteRow>> notes;
};

// The card at each width, side by side and top-aligned, on a page unlike the card's colours.
ui::Picture sheet(const NoteCardModel& model, ui::ColorScheme scheme, CoverFiles* files) {
    std::vector<ui::View> cards;
    double height = 0;
    for (const double width : widths) {
        cards.push_back(NoteCardView(model, files).body().frame(width, width / NoteCardView::aspectRatio));
        height = std::max(height, width / NoteCardView::aspectRatio);
    }
    const ui::Color page =
        scheme == ui::ColorScheme::dark ? ui::Color{48, 40, 60, 1} : ui::Color{232, 236, 228, 1};
    const ui::View view = ui::HStack(std::move(cards), ui::VerticalAlignment::top, margin)
                              .padding(margin)
                              .background(ui::ColorView(page));
    ui::Environment environment = bundledFontsEnvironment();
    environment.colorScheme = scheme;
    const ui::Placed placed = ui::layout(view, ui::ProposedSize::ideal(), environment);
    return ui::Picture::render(ui::draw(placed), placed.frame.size, 2);
}

void matchesInBothSchemes(const NoteCardModel& model, const std::string& name, CoverFiles* files = nullptr) {
    for (const ui::ColorScheme scheme : {ui::ColorScheme::light, ui::ColorScheme::dark})
        EXPECT_TRUE(ui::testing::matchesGolden(
            sheet(model, scheme, files), name + (scheme == ui::ColorScheme::dark ? "-dark" : "-light")));
}

TEST_F(NoteCardGolden, ArtThemedNoteBookmarked) {
    const auto model = card([](const contract::NoteRow& row) { return row.cover.kind == "theme"; }, true);
    ASSERT_TRUE(model);
    ASSERT_TRUE(model->cover.theme());
    matchesInBothSchemes(*model, "native-note-card-art");
}

TEST_F(NoteCardGolden, PlainNoteOnTheTokensPaper) {
    const auto model = card(
        [](const contract::NoteRow& row) {
            return row.cover.kind == "none" && row.folder && row.preview && !row.preview->empty();
        },
        false);
    ASSERT_TRUE(model);
    matchesInBothSchemes(*model, "native-note-card-plain");
}

TEST_F(NoteCardGolden, NoteWithPaperAndInkOfItsOwn) {
    auto model =
        card([](const contract::NoteRow& row) { return row.cover.kind == "none" && !row.folder; }, false);
    ASSERT_TRUE(model);
    model->paper = ColorPair{{247, 236, 214, 1}, {52, 44, 34, 1}};
    model->ink = ColorPair{{84, 52, 24, 1}, {238, 222, 196, 1}};
    matchesInBothSchemes(*model, "native-note-card-paper");
}

// A picture fading from teal at the top to plum at the bottom.
ui::Image coverPicture() {
    constexpr int side = 32;
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const double t = y / double(side - 1);
            rgba.insert(rgba.end(), {std::uint8_t(40 + 100 * t), std::uint8_t(150 - 110 * t),
                                     std::uint8_t(140 - 40 * t), 255});
        }
    return ui::Image::fromRgba(side, side, rgba);
}

TEST_F(NoteCardGolden, StoredCoverWithItsPictureAndColours) {
    CoverFiles files{
        loop, [](const std::string&, std::function<void(std::optional<Bytes>)> done) { done(Bytes{1}); },
        [](ByteView) -> std::optional<ui::Image> { return coverPicture(); },
        [](std::function<void()> work) { work(); }};
    files.setLoader([](std::vector<std::string> keys, CoverFiles::Reply reply) {
        CoverFiles::Answer answer;
        for (const std::string& key : keys)
            answer.push_back(
                {key,
                 {"https://covers.example/" + key, ColorPair{{236, 244, 241, 1}, {22, 34, 34, 1}},
                  ColorPair{{22, 60, 58, 1}, {214, 236, 230, 1}}}});
        reply(answer);
    });
    auto model =
        card([](const contract::NoteRow& row) { return row.cover.kind == "none" && row.folder; }, false);
    ASSERT_TRUE(model);
    model->cover = NoteCover::file("stored-cover");
    // The first look asks the loader; the picture and colours are there for the next.
    EXPECT_FALSE(files.colors("stored-cover"));
    settle();
    ASSERT_TRUE(files.colors("stored-cover"));
    ASSERT_TRUE(files.image("stored-cover"));
    matchesInBothSchemes(*model, "native-note-card-stored-cover", &files);
}

} // namespace
} // namespace quorin
