// The card data of the demo engine's notes: its preview lines name kinds the cards know, its
// theme covers name art themes that paint their gradient, and its times read as ages.
#include "design/AgeText.hpp"
#include "design/CoverArt.hpp"
#include "design/CoverFill.hpp"
#include "design/NoteCardModel.hpp"
#include "tests/demo-engine/DemoFixture.hpp"
#include "ui/Picture.hpp"

#include <gtest/gtest.h>

using namespace quorin;
using namespace quorin::testing;

namespace {

// The constructor subscribes to the note list and settles, so each test reads rows that have
// already arrived.
class CardDataDemo : public DemoTest {
  protected:
    CardDataDemo() {
        // The long run of nullopt arguments leaves the list unfiltered, and the windowing asks for
        // 200 rows.
        notes = client->watchList(contract::listViews::notesList(std::nullopt, contract::NotesListView::all,
                                                                 std::nullopt, std::nullopt, std::nullopt,
                                                                 std::nullopt),
                                  std::nullopt, ListWindowing{200});
        // This has to follow the watch: the tests read rows() straight away and never settle
        // themselves.
        settle();
    }

    std::shared_ptr<ListStore<contract::NoteRow>> notes;
};

// Maps by hand the five preview fields a card line takes. A row without a preview gives an empty
// vector, and an absent level stays absent instead of turning into 0.
std::vector<CardPreviewLine> previewOf(const contract::NoteRow& row) {
    std::vector<CardPreviewLine> lines;
    for (const auto& line : row.preview.value_or(std::vector<contract::PreviewLine>{}))
        lines.push_back(CardPreviewLine::fromType(
            line.t, line.x, line.l ? std::optional<int>(int(*line.l)) : std::nullopt, line.c, line.rows));
    return lines;
}

TEST_F(CardDataDemo, EveryPreviewLineHasAKindTheCardsDraw) {
    ASSERT_FALSE(notes->rows().empty());
    // Counted so that the test fails if no row has a preview, since the loop below would then
    // check nothing.
    std::size_t lines = 0;
    for (const auto* row : notes->rows())
        for (const auto& line : previewOf(*row)) {
            ++lines;
            EXPECT_NE(line.kind, CardPreviewLine::Kind::other) << row->id << ": " << line.text;
        }
    EXPECT_GT(lines, 0u);
}

TEST_F(CardDataDemo, EveryNoteIsSpokenWithItsAgeAndFirstPreviewLine) {
    for (const auto* row : notes->rows()) {
        // The age is measured from demoNow and not from the real clock, so the spoken text is the
        // same on every run.
        NoteCardModel card{
            .id = row->id,
            .title = row->title,
            .excerpt = row->excerpt,
            .preview = previewOf(*row),
            .cover = NoteCover::plain(),
            .fontType = NoteFontType::system,
            .createdText = "",
            .timeText = AgeText::age(row->updatedAt, AgeText::Instant(demoNow.time_since_epoch())),
            .starred = row->starred,
            .folderName = row->folder ? std::optional<std::string>(row->folder->name) : std::nullopt,
            .folderColorId = std::nullopt,
            .showsFolder = true,
            .paper = std::nullopt,
            .ink = std::nullopt,
            .shape = row->shape,
            .isTemplate = false};
        EXPECT_FALSE(card.timeText.empty()) << row->id;
        // Preview lines are joined by newlines, and only the part before the first one is looked
        // for below. With no newline, find gives npos and substr keeps the whole text.
        const std::string preview = NoteCardView::previewText(card.preview, card.excerpt);
        const std::string spoken = card.accessibilityText();
        EXPECT_TRUE(spoken.starts_with(row->title.empty() ? "Untitled" : row->title)) << spoken;
        EXPECT_NE(spoken.find(", edited " + card.timeText), std::string::npos) << spoken;
        // An empty note has neither preview nor excerpt, and nothing of them is spoken.
        if (preview.empty())
            EXPECT_TRUE(row->excerpt.empty()) << row->id;
        else
            EXPECT_NE(spoken.find(preview.substr(0, preview.find('\n'))), std::string::npos) << spoken;
        if (row->starred) {
            EXPECT_EQ(card.look(), NoteCardLook::ribbon) << row->id;
            EXPECT_TRUE(spoken.ends_with(", bookmarked")) << spoken;
        }
    }
}

TEST_F(CardDataDemo, ThemeCoversNameArtThemesThatPaintTheirGradient) {
    std::size_t themed = 0;
    ui::Environment environment;
    environment.coverArt = CoverArtProvider::none().asEnvironmentValue();
    for (const auto* row : notes->rows()) {
        // Only covers of kind theme with a value go on, which is what makes the dereferences below
        // valid.
        if (row->cover.kind != "theme" || !row->cover.value) continue;
        ++themed;
        const NoteCover cover = NoteCover::art(*row->cover.value);
        ASSERT_TRUE(cover.theme()) << *row->cover.value;
        // A 20 by 20 picture is enough, as only the pixel at its centre is read.
        const ui::View view = CoverFill(cover).body().frame(20, 20);
        const auto picture = ui::Picture::render(ui::draw(ui::layout(view, {20, 20}, environment)), {20, 20});
        // The gradient is opaque; the fallback for an unknown id is a faint wash.
        EXPECT_EQ(picture.pixel(10, 10).alpha, 255) << *row->cover.value;
    }
    // Without at least one themed row the loop would pass having painted nothing.
    EXPECT_GT(themed, 0u);
}

} // namespace
