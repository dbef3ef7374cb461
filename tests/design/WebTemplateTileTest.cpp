// Goldens live in tests/design/fixtures/template-tiles-*.png; regenerate with
// QUORIN_UPDATE_GOLDENS=1 build/tests/design_tests --gtest_filter='WebTemplateTile*' and look at
// the pictures before committing them.
#include "design/WebTemplateTile.hpp"

#include "design/UiColors.hpp"
#include "design/styles/WebStyles.hpp"
#include "tests/design/DrawnCommands.hpp"
#include "tests/support/GoldenImage.hpp"
#include "ui/Picture.hpp"

#include <gtest/gtest.h>

namespace quorin {
namespace {

using facetest::drawFace;
using facetest::faceEnvironment;

TEST(WebTemplateTileTest, NamesPickTheirIconAndTintByPosition) {
    // One template name with the icon and the tint expected for it.
    struct Case {
        const char* name;
        WebIcon icon;
        const char* tint;
    };
    // Different names can share a tint, as "book-open" and "graduation-cap" do. An unknown name
    // gets the plain file icon with the tint of "book-open". The lookup goes by template name and
    // not by icon name: "history" finds the clock icon, while "rotate-ccw-clock" counts as
    // unknown.
    for (const Case& c : {
             Case{"book-open", WebIcon::bookOpen, "#e0607e"},
             Case{"graduation-cap", WebIcon::graduationCap, "#e0607e"},
             Case{"compass", WebIcon::compass, "#e8844a"},
             Case{"briefcase", WebIcon::briefcase, "#6fa83a"},
             Case{"history", WebIcon::rotateCcwClock, "#5b7fe0"},
             Case{"calendar-check", WebIcon::calendarCheck, "#d9738f"},
             Case{"user-round-search", WebIcon::userRoundSearch, "#d9738f"},
             Case{"wallet", WebIcon::wallet, "#3a9cc9"},
             // Unknown names, exact comparison: no case folding, no trimming.
             Case{"Book-Open", WebIcon::fileText, "#e0607e"},
             Case{" book-open", WebIcon::fileText, "#e0607e"},
             Case{"", WebIcon::fileText, "#e0607e"},
             Case{"notebook", WebIcon::fileText, "#e0607e"},
             Case{"rotate-ccw-clock", WebIcon::fileText, "#e0607e"},
         })
        EXPECT_EQ(WebTemplateTile::look(c.name), (WebTemplateTile::Look{c.icon, *RGBA::fromHex(c.tint)}))
            << c.name;
}

TEST(WebTemplateTileTest, OnlyTheIconColourFollowsTheScheme) {
    const RGBA tint = *RGBA::fromHex("#3a9cc9");
    const RGBA light = WebTemplateTile::iconColor(tint, ColorScheme::light);
    const RGBA dark = WebTemplateTile::iconColor(tint, ColorScheme::dark);
    // The icon's colour is the tint mixed with the heading colour of the scheme, so it changes
    // with the scheme although the tint does not.
    EXPECT_EQ(light, tint.oklabMix(WebStyles::variable("color-heading")->light, 0.78));
    EXPECT_EQ(dark, tint.oklabMix(WebStyles::variable("color-heading")->dark, 0.78));
    // Without this, equal heading colours in both schemes would let the drawn checks below pass
    // even if the scheme were ignored.
    EXPECT_NE(light, dark);

    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        const auto face = drawFace(WebTemplateTile{"wallet"}, faceEnvironment(scheme));
        EXPECT_EQ(face.placed.frame.size, (ui::Size{36, 36}));
        const auto fills = face.all<ui::ShapeFillCommand>();
        // Stops here when nothing was filled, since front() on an empty list is undefined.
        ASSERT_FALSE(fills.empty());
        // The background: the tint at 17 percent, whatever the scheme.
        EXPECT_EQ(fills.front().first.paint, ui::Paint(toUi(tint.opacity(0.17))));
        // The 18-point icon, centred, in the mixed colour.
        const ui::Placed* icon = face.placed.find("template-icon");
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->frame, (ui::Rect{{9, 9}, {18, 18}}));
        // The icon takes its ink from the environment's foreground, so the mixed colour is looked
        // for there and not in a draw command.
        EXPECT_EQ(icon->environment.foreground, toUi(scheme == ColorScheme::dark ? dark : light));
        const auto glyphs = face.all<ui::CairoCommand>();
        ASSERT_EQ(glyphs.size(), 1u);
        // The canvas leaves room for the stroke around the icon's square.
        EXPECT_EQ(glyphs[0].first.bounds.center(), icon->frame.center());
    }
}

TEST(WebTemplateTileGoldenTest, EveryTemplateAndAnUnknownName) {
    // Rows are added to the sheet only once they hold nine tiles, so the number of names has to
    // stay a multiple of nine; these 27 make three rows. A name in an unfinished row would not
    // appear in the picture.
    const char* names[] = {"book-open",      "briefcase",      "bug",
                           "calendar-check", "calendar-range", "chef-hat",
                           "clipboard-list", "compass",        "dumbbell",
                           "flask-conical",  "graduation-cap", "heart",
                           "history",        "lightbulb",      "messages-square",
                           "party-popper",   "pen-line",       "plane",
                           "refresh-cw",     "scale",          "sun",
                           "target",         "timer",          "user-round-search",
                           "users",          "wallet",         "notebook"};
    // One picture to compare; the key ends the golden's file name, so a new key needs a picture of
    // its own.
    struct Look {
        const char* key;
        ColorScheme scheme;
        ui::ColorSchemeContrast contrast;
    };
    // The contrast look keeps the light scheme and changes only the contrast setting, so its
    // differences from the light picture come from that setting.
    for (const Look look : {Look{"light", ColorScheme::light, ui::ColorSchemeContrast::standard},
                            Look{"dark", ColorScheme::dark, ui::ColorSchemeContrast::standard},
                            Look{"contrast", ColorScheme::light, ui::ColorSchemeContrast::increased}}) {
        std::vector<ui::View> rows;
        std::vector<ui::View> row;
        for (const char* name : names) {
            row.push_back(WebTemplateTile{name});
            // Taking the row with std::exchange hands the tiles to the stack and leaves an empty
            // row for the next nine.
            if (row.size() == 9)
                rows.push_back(ui::HStack(std::exchange(row, {}), ui::VerticalAlignment::center, 8));
        }
        // The tiles' backgrounds are translucent, so the sheet puts the surface colour of the
        // scheme behind them, as their final colour depends on it.
        const ui::View sheet =
            ui::VStack(std::move(rows), ui::HorizontalAlignment::leading, 8)
                .padding(8)
                .background(ui::ColorView(toUi(WebStyles::variable("color-surface")->resolve(look.scheme))));
        ui::Environment environment = faceEnvironment(look.scheme);
        environment.colorSchemeContrast = look.contrast;
        // Laid out at its ideal size, the sheet is 9 × 36 + 8 × 8 + 2 × 8 = 404 points wide and 3
        // × 36 + 2 × 8 + 2 × 8 = 140 high. Another row or a different gap changes the size of
        // every golden.
        const ui::Placed placed = ui::layout(sheet, ui::ProposedSize::ideal(), environment);
        const ui::Picture picture = ui::Picture::render(ui::draw(placed), placed.frame.size, 2);
        // An expectation rather than an assertion, so a mismatch in one look still lets the others
        // be compared in the same run.
        EXPECT_TRUE(ui::testing::matchesGolden(picture, std::string("template-tiles-") + look.key));
    }
}

} // namespace
} // namespace quorin
