// The demo engine's own notes and folders as the web cards draw them: the rows its note list
// answers and the folder cards it answers, mapped as the screens map them, in both schemes; the
// same through the card pictures as drawn live, and each read by its spoken description.
//
// Goldens live in tests/screens/fixtures/demo-*-cards-*.png. To regenerate them after an
// intended change, run:  QUORIN_UPDATE_GOLDENS=1 build/tests/screens_tests --gtest_filter='DemoWebCards*'
// and look at the new pictures before committing them.
#include "design/WebFolderCard.hpp"
#include "design/WebNoteCard.hpp"
#include "screens/Mapping.hpp"
#include "tests/demo-engine/DemoFixture.hpp"
#include "tests/design/WebCardSheet.hpp"
#include "tests/support/GoldenImage.hpp"

#include <gtest/gtest.h>

namespace quorin {
namespace {

using ui::ColorScheme;

// Rewraps the demo clock in the mapping's instant type. The goldens contain age texts, so a real
// clock would change the pictures from day to day.
CardMapping::Instant demoInstant() {
    return CardMapping::Instant(testing::demoNow.time_since_epoch());
}

class DemoWebCards : public testing::DemoTest {
  protected:
    // Starts both watches before a single settle, which brings in the notes and the folder cards
    // together.
    DemoWebCards() {
        notes = client->watchList(contract::listViews::notesList(std::nullopt, contract::NotesListView::all,
                                                                 std::nullopt, std::nullopt, std::nullopt,
                                                                 std::nullopt),
                                  std::nullopt, ListWindowing{200});
        folders = client->watch(contract::views::foldersCards(std::nullopt, std::nullopt, true));
        settle();
    }

    // Takes the first `most` rows in list order, or fewer if the list is shorter, so callers check
    // the size themselves.
    std::vector<NoteCardModel> noteCards(std::size_t most) const {
        std::vector<NoteCardModel> cards;
        for (const auto* row : notes->rows())
            if (cards.size() < most)
                cards.push_back(CardMapping::noteCard(*row, std::nullopt, false, demoInstant()));
        return cards;
    }
    std::vector<FolderCardModel> folderCards(std::size_t most) const {
        std::vector<FolderCardModel> cards;
        // current() is dereferenced unchecked, which relies on the settle in the constructor
        // having delivered a value.
        for (const auto& card : folders->value().current()->folders)
            if (cards.size() < most)
                cards.push_back(CardMapping::folderCard(card, std::nullopt, demoInstant()));
        return cards;
    }

    std::shared_ptr<ListStore<contract::NoteRow>> notes;
    // The type is taken from the same call the constructor makes, so the two must change together.
    // decltype does not evaluate it, so no second watch is started.
    decltype(client->watch(contract::views::foldersCards(std::nullopt, std::nullopt, true))) folders;
};

// Draws the sheet twice in each scheme, with card pictures and without. Only the first is compared
// with the golden, and the second must nearly equal it. The sheet is passed by value because the
// flag is switched on the way.
void matchesAndLooksTheSameLive(facetest::CardSheet sheet, const std::string& name) {
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        sheet.pictures = true;
        const auto on = facetest::drawSheet(sheet, scheme);
        sheet.pictures = false;
        const auto off = facetest::drawSheet(sheet, scheme);
        // Shows that pictures were really used; otherwise both drawings would take the same path
        // and their comparison would prove nothing.
        EXPECT_GT(on.drawn, 0);
        EXPECT_TRUE(ui::testing::matchesGolden(on.picture,
                                               name + (scheme == ColorScheme::dark ? "-dark" : "-light")));
        EXPECT_TRUE(facetest::nearlySame(on.picture, off.picture)) << name;
    }
}

TEST_F(DemoWebCards, TheDemoNotesAsWebNoteCards) {
    const auto cards = noteCards(8);
    // The golden holds exactly eight cards, so a shorter list stops here instead of failing later
    // as a picture mismatch.
    ASSERT_EQ(cards.size(), 8u);
    facetest::CardSheet sheet;
    for (const NoteCardModel& card : cards)
        sheet.cards.push_back([card] { return ui::View(WebNoteCard(card, false, false)); });
    // The height is 180 * 27 / 25 = 194.4, the size the driver below uses as well. The 25.0 keeps
    // the division from being cut to a whole number.
    sheet.cell = {180, 180 * 27 / 25.0};
    matchesAndLooksTheSameLive(sheet, "demo-note-cards");

    for (const NoteCardModel& card : cards) {
        ui::ViewDriver driver([&] { return ui::View(WebNoteCard(card, false, false)).identifier("card"); },
                              {180, 194.4});
        // Set before the advance, so that the card is laid out with the sheet's environment when
        // its label is read.
        driver.host().setEnvironment(facetest::faceEnvironment());
        driver.advance(0);
        EXPECT_EQ(driver.accessibility("card").label, card.accessibilityText()) << card.id;
    }
}

TEST_F(DemoWebCards, TheDemoFoldersAsWebFolderCards) {
    const auto cards = folderCards(4);
    // Up to four folders are drawn and fewer are accepted here, but an empty sheet would compare
    // nothing.
    ASSERT_FALSE(cards.empty());
    facetest::CardSheet sheet;
    for (const FolderCardModel& card : cards)
        sheet.cards.push_back([card] { return ui::View(WebFolderCard(card, 1, false, false)); });
    sheet.cell = {220, 220};
    matchesAndLooksTheSameLive(sheet, "demo-folder-cards");

    for (const FolderCardModel& card : cards) {
        // The card is captured by reference, which holds because the driver ends with the same
        // loop turn.
        ui::ViewDriver driver(
            [&] { return ui::View(WebFolderCard(card, 1, false, false)).identifier("card"); }, {220, 220});
        driver.host().setEnvironment(facetest::faceEnvironment());
        driver.advance(0);
        EXPECT_EQ(driver.accessibility("card").label, card.accessibilityText()) << card.id;
    }
}

} // namespace
} // namespace quorin
