// The card's search control driven as a user would: opening, typing, Return, Escape, focus,
// the window's focus-search request, and its two faces in both schemes.
// Goldens live in tests/screens/fixtures/card-search-*.png; regenerate with
// QUORIN_UPDATE_GOLDENS=1 build/tests/screens_tests --gtest_filter='CardSearch*' and look at the
// pictures before committing them.
#include "screens/CardSearch.hpp"

#include "tests/design/ControlSheet.hpp"
#include "tests/screens/FrameTesting.hpp"
#include "ui/TextEntry.hpp"
#include "ui/ViewDriver.hpp"

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

namespace quorin::testing {
namespace {

const ui::Placed* entryIn(const ui::Placed& placed) {
    if (ui::textEntryOf(placed)) return &placed;
    for (const ui::Placed& child : placed.children)
        if (const ui::Placed* found = entryIn(child)) return found;
    return nullptr;
}

class CardSearchTest : public FrameTest {
  protected:
    CardSearchTest() {
        frame->searchInPalette = [this](const std::string& query) { palette.push_back(query); };
    }

    std::function<ui::View()> body() const {
        return [model = frame] {
            return ui::View(CardSearch{model})
                .frame(300, 36, {ui::HorizontalAlignment::trailing, ui::VerticalAlignment::center});
        };
    }
    bool open(ui::ViewDriver& driver) { return entryIn(driver.host().tree()) != nullptr; }
    // Time for the faces to fade, then the turn on which a focus asked for in the last update moves.
    static void wait(ui::ViewDriver& driver) {
        driver.advance(0.5);
        driver.advance(0);
    }
    // The field's text as the toolkit's entry writes it.
    void type(ui::ViewDriver& driver, const std::string& text) {
        const ui::Placed* entry = entryIn(driver.host().tree());
        ASSERT_NE(entry, nullptr);
        ui::textEntryOf(*entry)->binding().set(text);
        wait(driver);
    }
    // Whether keys reach the field: it holds the focus, or focuses a view inside it.
    bool fieldFocused(ui::ViewDriver& driver) {
        const auto& focused = driver.host().focusedIdentity();
        const ui::Placed* entry = entryIn(driver.host().tree());
        return focused && entry && entry->identity.starts_with(*focused);
    }

    std::vector<std::string> palette;
};

TEST_F(CardSearchTest, AClickOpensTheFieldFocusedAndTypingHandsTheTextToThePalette) {
    ui::ViewDriver driver(body(), {300, 36});
    EXPECT_FALSE(open(driver));
    EXPECT_EQ(driver.accessibility("Search").label, "Search");
    driver.click("Search");
    EXPECT_TRUE(open(driver));
    wait(driver);
    EXPECT_TRUE(fieldFocused(driver));
    type(driver, "q");
    EXPECT_EQ(palette, (std::vector<std::string>{"q"}));
    EXPECT_FALSE(open(driver));
    EXPECT_FALSE(driver.host().focusedIdentity()) << "no view keeps the focus";
    // Opened again, the field starts empty.
    driver.click("Search");
    wait(driver);
    EXPECT_EQ(ui::textEntryOf(*entryIn(driver.host().tree()))->binding().get(), "");
}

TEST_F(CardSearchTest, ReturnInAnEmptyFieldOpensThePaletteWithoutAQuery) {
    ui::ViewDriver driver(body(), {300, 36});
    driver.click("Search");
    wait(driver);
    EXPECT_TRUE(driver.key(GDK_KEY_Return));
    EXPECT_EQ(palette, (std::vector<std::string>{""}));
    wait(driver);
    EXPECT_FALSE(open(driver));
}

TEST_F(CardSearchTest, EscapeInAnEmptyFieldClosesItAndTheButtonOpensItAgainFocused) {
    ui::ViewDriver driver(body(), {300, 36});
    driver.click("Search");
    wait(driver);
    EXPECT_TRUE(driver.key(GDK_KEY_Escape));
    wait(driver);
    EXPECT_FALSE(open(driver));
    EXPECT_TRUE(palette.empty());
    driver.click("Search");
    wait(driver);
    EXPECT_TRUE(fieldFocused(driver));
}

TEST_F(CardSearchTest, LosingTheFocusWithNothingTypedClosesTheField) {
    ui::ViewDriver driver(body(), {300, 36});
    driver.click("Search");
    wait(driver);
    driver.host().focus(std::nullopt);
    wait(driver);
    EXPECT_FALSE(open(driver));
    EXPECT_TRUE(palette.empty());
}

TEST_F(CardSearchTest, EachFocusSearchRequestOfTheWindowOpensTheFieldFocused) {
    frame->setBarSearchFocus(3);
    ui::ViewDriver driver(body(), {300, 36});
    wait(driver);
    EXPECT_FALSE(open(driver)) << "a request made before it was shown is not one for it";
    frame->setBarSearchFocus(4);
    wait(driver);
    EXPECT_TRUE(open(driver));
    EXPECT_TRUE(fieldFocused(driver));
    driver.key(GDK_KEY_Escape);
    wait(driver);
    frame->setBarSearchFocus(5);
    wait(driver);
    EXPECT_TRUE(fieldFocused(driver));
}

// The opacity the open face is drawn with just after the click.
double openingOpacity(ui::ViewDriver& driver) {
    driver.click("Search");
    driver.host().update();
    driver.advance(0.02);
    const ui::DisplayList list = driver.host().draw();
    for (const ui::DrawCommand& command : list.commands())
        if (const auto* faded = std::get_if<ui::OpacityCommand>(&command)) return faded->opacity;
    return 1;
}

TEST_F(CardSearchTest, TheFacesFadeExceptUnderReduceMotion) {
    ui::ViewDriver moving(body(), {300, 36});
    EXPECT_LT(openingOpacity(moving), 1);
    ui::ViewDriver still(body(), {300, 36});
    ui::Environment reduced;
    reduced.reduceMotion = true;
    still.host().setEnvironment(reduced);
    EXPECT_EQ(openingOpacity(still), 1);
}

TEST_F(CardSearchTest, GoldenFacesInBothSchemes) {
    const auto cell = [this](bool opened) {
        return facetest::Cell{body(), {300, 36}, [opened](ui::ViewDriver& driver) {
                                  if (!opened) return;
                                  driver.click("Search");
                                  driver.advance(1);
                              }};
    };
    facetest::matchesInBothSchemes({cell(false), cell(true)}, "card-search");
}

} // namespace
} // namespace quorin::testing
