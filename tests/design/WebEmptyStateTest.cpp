// The web empty state inline and on a whole page, with and without its icon, message and
// action; its fixed inline measures, the page's measures from the style table, and an action
// made once.
//
// Goldens live in tests/design/fixtures/web-empty-states-*.png. To regenerate them after an
// intended change, run:  QUORIN_UPDATE_GOLDENS=1 build/tests/design_tests --gtest_filter='WebEmptyState*'
// and look at the new pictures before committing them.
#include "design/WebEmptyState.hpp"
#include "design/NativeChrome.hpp"
#include "design/WebButton.hpp"
#include "design/WebTextView.hpp"
#include "design/styles/WebStyles.hpp"
#include "tests/design/ControlSheet.hpp"
#include "ui/Text.hpp"

#include <gtest/gtest.h>

namespace quorin {
namespace {

using ui::ColorScheme;

// Compares the empty state with golden pictures, then pins down the numbers behind them. Static
// helpers give the text width and the title and message styles, and these are checked without
// building a view. The inline form uses fixed measures, while the page form reads the
// "notes.empty" styles of the current scheme. The last test runs a live view through a driver, to
// count how often the action is built and to measure where it lands.
TEST(WebEmptyStateTest, InlineAndPageStatesWithAndWithoutTheirParts) {
    const auto action = [] { return ui::View(ui::Text("Create a note")); };
    // Too long for one line at the inline text width of 416, so this cell shows a wrapped title
    // below an icon.
    const std::string longTitle = "Nothing in this folder yet, because every note you had here was moved "
                                  "somewhere else or deleted a long while ago by someone";
    facetest::matchesInBothSchemes(
        {{[] { return ui::View(WebEmptyState(std::nullopt, "No notes yet", std::nullopt, false)); },
          {560, 100}},
         {[=] {
              return ui::View(WebEmptyState(WebIcon::fileText, "No notes yet",
                                            "Notes you write in this folder show up here.", false, action));
          },
          {560, 180}},
         {[=] { return ui::View(WebEmptyState(WebIcon::search, longTitle, std::nullopt, false)); },
          {560, 160}},
         {[=] {
              return ui::View(WebEmptyState(WebIcon::mapPin, "This page isn't here",
                                            "The link may be old, or the page was moved.", true, action));
          },
          {640, 320}}},
        "web-empty-states");
}

TEST(WebEmptyStateTest, TheTextWidthIsFourHundredSixteenInlineAndThePageColumnLessItsPadding) {
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        const WebComputedStyle& column = scheme == ColorScheme::dark ? WebStyles::named("notes.empty").dark
                                                                     : WebStyles::named("notes.empty").light;
        EXPECT_EQ(WebEmptyState::textWidth(false, scheme), 416);
        // The padding comes from the record of the scheme under test, so the expected width
        // follows the table if light and dark ever differ.
        EXPECT_EQ(WebEmptyState::textWidth(true, scheme), 448 - column.padding.left - column.padding.right);
    }
}

TEST(WebEmptyStateTest, InlineTextIsFixedAndThePageTitleFollowsTheChromeOrTheStyle) {
    // The chrome flag matters for the page title alone: 17 on 22 with chrome, the table's style
    // without. Both inline rows expect the same 14 on 20, so the flag must have no effect there.
    const struct {
        bool page;
        bool chrome;
        WebTextStyle title;
    } cases[] = {
        {false, false, {WebFontFamily::sans, 14, 20, 600, -0.096}},
        {false, true, {WebFontFamily::sans, 14, 20, 600, -0.096}},
        {true, true, {WebFontFamily::sans, 17, 22, 600, -0.096}},
        {true, false, textStyle(WebStyles::named("notes.empty.title").light)},
    };
    for (const auto& [page, chrome, title] : cases)
        EXPECT_EQ(WebEmptyState::titleStyle(page, chrome, ColorScheme::light), title) << page << chrome;
    // The line height is 13 × 1.375 = 17.875, which a double holds exactly, so comparing for
    // equality is sound.
    EXPECT_EQ(WebEmptyState::messageStyle(false, ColorScheme::dark),
              (WebTextStyle{WebFontFamily::sans, 13, 17.875, 400, -0.096}));
    EXPECT_EQ(WebEmptyState::messageStyle(true, ColorScheme::dark),
              textStyle(WebStyles::named("notes.empty.body").dark));
}

TEST(WebEmptyStateTest, TheActionIsMadeOnceAndShownBelowTheTitle) {
    int made = 0;
    // The state is built once, outside the driver's closure, and the closure reuses it on each
    // rebuild. Building it inside would give a new state each time, and the count would no longer
    // show that the action is kept.
    const WebEmptyState state(std::nullopt, "No notes yet", std::nullopt, false, [&] {
        ++made;
        return ui::View(ui::Text("Create a note")).identifier("action");
    });
    ui::ViewDriver driver([&] { return ui::View(state).identifier("state"); }, {600, 300});
    driver.host().setEnvironment(facetest::faceEnvironment());
    driver.advance(0);
    // Forces a second build of the view. Without it, a count of one would prove nothing about
    // rebuilds.
    driver.host().context()->invalidate();
    driver.advance(0);
    EXPECT_EQ(made, 1);
    const ui::Rect action = driver.frameOf("action");
    const ui::Rect whole = driver.frameOf("state");
    // Centred, 16 below the title, with the inline padding of 32 under it.
    EXPECT_NEAR(action.center().x, 300, 0.5);
    EXPECT_NEAR(whole.maxY() - action.maxY(), 32, 0.5);
    // From the top: 32 of padding, one title line of 20 and the gap of 16, so the action starts 68
    // down. This holds because the title fits on one line and there is no icon or message.
    EXPECT_NEAR(action.minY() - whole.minY(), 32 + 20 + 16, 0.5);
}

} // namespace
} // namespace quorin
