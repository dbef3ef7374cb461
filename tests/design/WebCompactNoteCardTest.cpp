// The compact note card and the folder badge: titles (untitled, long), the footer that only a
// foldered or draft note shows, the two badge styles, and a drawing that ignores hovering.
//
// Goldens live in tests/design/fixtures/web-compact-cards-*.png and web-folder-badges-*.png. To
// regenerate them after an intended change, run:
//   QUORIN_UPDATE_GOLDENS=1 build/tests/design_tests --gtest_filter='WebCompactNoteCard*'
// and look at the new pictures before committing them.
#include "design/WebCompactNoteCard.hpp"
#include "design/WebFolderBadge.hpp"
#include "design/styles/WebStyles.hpp"
#include "tests/design/ControlSheet.hpp"
#include "tests/design/WebNoteCardFixtures.hpp"

#include <gtest/gtest.h>

namespace quorin {
namespace {

// Card models built here go through three kinds of check: golden pictures in both schemes, a pixel
// comparison of hovered and plain cards, and a reading of the drawn texts and the accessibility
// label. The folder's name is optional, and a missing name is a different case from an empty one.
// Whether a footer appears is decided by the separate showsFolder flag, so a note may have a
// folder name and still show none.
NoteCardModel compact(std::string title, bool showsFolder, std::optional<std::string> folder) {
    NoteCardModel note = facetest::cardNote("compact");
    note.title = std::move(title);
    note.showsFolder = showsFolder;
    note.folderName = std::move(folder);
    note.folderColorId = "rose";
    return note;
}

// Read from the light record alone and used as the cell height in both schemes.
double compactHeight() {
    return WebStyles::named("notes.compact.link").light.height;
}

TEST(WebCompactNoteCardTest, TitlesFootersAndBadgesInBothSchemes) {
    // Besides a plain card these cover an empty title on a draft, a title and folder name too long
    // for the card, and a title of spaces whose folder stays hidden because showsFolder is false.
    const std::vector<NoteCardModel> notes{
        compact("Weekend at the lake house", true, "Trips"),
        compact("", true, std::nullopt),
        compact("A very long title that wraps onto a second line and is then cut after it, however long",
                true, "A folder with a rather long name"),
        compact("   ", false, "Trips"),
    };
    std::vector<facetest::Cell> cells;
    for (const NoteCardModel& note : notes)
        cells.push_back(
            {[note] { return ui::View(WebCompactNoteCard(note, false)).frame(260, std::nullopt); },
             {260, compactHeight()}});
    facetest::matchesInBothSchemes(cells, "web-compact-cards");
}

TEST(WebCompactNoteCardTest, BadgesForAFolderADraftAndALongNameInTheSystemFace) {
    // An empty name and a missing one are separate cells. The last cell is 320 wide instead of 200
    // to give the long name room.
    facetest::matchesInBothSchemes(
        {{[] { return ui::View(WebFolderBadge("Trips", "green", false)); }, {200, 24}},
         {[] { return ui::View(WebFolderBadge(std::nullopt, std::nullopt, false)); }, {200, 24}},
         {[] { return ui::View(WebFolderBadge("", "sky", false)); }, {200, 24}},
         {[] { return ui::View(WebFolderBadge("Receipts and warranties from 2026", "amber", true)); },
          {320, 24}}},
        "web-folder-badges");
}

TEST(WebCompactNoteCardTest, TheCardLooksTheSameHoveredOrNot) {
    const NoteCardModel note = compact("Weekend", true, "Trips");
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        const auto shown = [&](bool hovered) {
            return facetest::sheet(
                {{[=] { return ui::View(WebCompactNoteCard(note, hovered)).frame(240, std::nullopt); },
                  {240, compactHeight()}}},
                scheme);
        };
        // A tolerance of 0: the pictures must not differ at all, so the hovered flag may not
        // change the drawing.
        EXPECT_TRUE(ui::comparePictures(shown(true), shown(false), 0).matches());
    }
}

TEST(WebCompactNoteCardTest, OnlyAFolderedOrDraftNoteHasAFooterAndTheCardReadsAsOneElement) {
    // Collects the text line by line as it was laid out, so a title that wrapped would give
    // several entries. The 260 wide frame leaves these short titles on one line each.
    const auto texts = [](const NoteCardModel& note) {
        std::vector<std::string> shown;
        const auto face =
            facetest::drawFace(ui::View(WebCompactNoteCard(note, false)).frame(260, std::nullopt),
                               facetest::faceEnvironment(), ui::ProposedSize{260, std::nullopt});
        for (const ui::TextCommand& text : face.texts())
            for (const ui::TextLine& line : text.layout->lines())
                shown.push_back(line.text);
        return shown;
    };
    // The folder is named Trips, but showsFolder is false, so the title's replacement is the only
    // text.
    EXPECT_EQ(texts(compact("", false, "Trips")), (std::vector<std::string>{"Untitled"}));
    EXPECT_EQ(texts(compact("Plans", true, std::nullopt)), (std::vector<std::string>{"Plans", "Draft"}));
    // An empty folder name still draws its badge, with an empty text. Only a missing name becomes
    // Draft.
    EXPECT_EQ(texts(compact("Plans", true, "")), (std::vector<std::string>{"Plans", ""}));

    const NoteCardModel note = compact("Plans", true, "Trips");
    // The closure refers to the note instead of copying it, so the note has to be declared before
    // the driver and outlive it.
    ui::ViewDriver driver([&] { return ui::View(WebCompactNoteCard(note, false)).identifier("card"); },
                          {260, compactHeight()});
    // The environment is set after construction, and the driver is advanced by zero time before
    // anything is read, so no animation time passes.
    driver.host().setEnvironment(facetest::faceEnvironment());
    driver.advance(0);
    EXPECT_EQ(driver.accessibility("card").label, note.accessibilityText());
    EXPECT_EQ(driver.frameOf("card").height(), compactHeight());
}

} // namespace
} // namespace quorin
