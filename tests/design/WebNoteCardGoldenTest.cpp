// The web note card in its eight looks, in both schemes, as a desktop card, a phone card and a
// folder card's miniature; and the same cards with pictures off, which must look the same.
//
// Goldens live in tests/design/fixtures/web-note-cards-*.png. To regenerate them after an
// intended change, run:  QUORIN_UPDATE_GOLDENS=1 build/tests/design_tests --gtest_filter='WebNoteCardGolden*'
// and look at the new pictures before committing them.
#include "design/WebNoteCard.hpp"
#include "tests/design/WebCardSheet.hpp"
#include "tests/design/WebNoteCardFixtures.hpp"
#include "tests/support/GoldenImage.hpp"
#include "ui/PictureCompare.hpp"

#include <gtest/gtest.h>

namespace quorin {
namespace {

using ui::ColorScheme;

struct Mode {
    const char* name;
    double width;
    std::function<void(ui::Environment&)> setup;
};

std::vector<Mode> modes() {
    return {{"desktop", 200, [](ui::Environment&) {}},
            {"phone", 170, [](ui::Environment& values) { values.entries.set(webPhoneCards, true); }},
            {"miniature", 120, [](ui::Environment& values) { values.entries.set(webCardMiniature, true); }}};
}

facetest::CardSheet looksSheet(const Mode& mode, bool pictures) {
    facetest::CardSheet sheet;
    for (const NoteCardModel& note : facetest::eightLooks())
        sheet.cards.push_back([note] { return ui::View(WebNoteCard(note, note.id == "stack", false)); });
    sheet.cell = {mode.width, mode.width * 27 / 25};
    sheet.setup = mode.setup;
    sheet.pictures = pictures;
    return sheet;
}

TEST(WebNoteCardGolden, TheEightLooksInBothSchemesOnDesktopPhoneAndInMiniature) {
    for (const Mode& mode : modes())
        for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
            const auto drawn = facetest::drawSheet(looksSheet(mode, true), scheme);
            EXPECT_TRUE(ui::testing::matchesGolden(drawn.picture,
                                                   std::string("web-note-cards-") + mode.name +
                                                       (scheme == ColorScheme::dark ? "-dark" : "-light")));
            // Three shadow kinds: plain, stack and tabs.
            EXPECT_EQ(drawn.drawn, 3) << mode.name;
        }
}

TEST(WebNoteCardGolden, CardsWithPicturesOffLookTheSameAsThroughTheirPictures) {
    for (const Mode& mode : modes())
        for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
            const auto on = facetest::drawSheet(looksSheet(mode, true), scheme);
            const auto off = facetest::drawSheet(looksSheet(mode, false), scheme);
            EXPECT_EQ(off.drawn, 0);
            const ui::PictureDifference difference = ui::comparePictures(on.picture, off.picture, 8);
            EXPECT_TRUE(difference.sameSize);
            EXPECT_LT(difference.differingPixels, 40)
                << mode.name << " by up to " << difference.largestChannelDifference;
        }
}

} // namespace
} // namespace quorin
