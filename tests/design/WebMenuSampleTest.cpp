// The "menu" specimen sample in both renderings: the panel natively, and the page's panel
// made from the same entries, rows and colours.
#include "design/WebBox.hpp"
#include "design/specimens/MatchSpecimenView.hpp"
#include "design/specimens/SpecimenPage.hpp"
#include "tests/design/DrawnCommands.hpp"

#include <gtest/gtest.h>

#include <cstdio>

namespace quorin {
namespace {

// As the page writes colours.
std::string css(const RGBA& color) {
    char text[96];
    // Four significant digits, as in "rgba(0,122,255,0.06)". The checks below look for this exact
    // text in the page, so a change to how either side formats numbers makes them fail even when
    // the colour is right.
    std::snprintf(text, sizeof text, "rgba(%.4g,%.4g,%.4g,%.4g)", color.r, color.g, color.b, color.a);
    return text;
}

TEST(WebMenuSampleTest, TheNativeSampleIsTheNoteMenuAtTheMinimumWidth) {
    const facetest::DrawnFace face = facetest::drawFace(matchSample("menu"));
    // The width of 200 is the menu's minimum, which the page states as min-width:200px in the next
    // test.
    EXPECT_EQ(face.placed.frame.size, (ui::Size{200, 149}));
    std::vector<std::string> shown;
    // Takes only the first line of each text, in the order drawn, so a shortcut such as ⌘D follows
    // its row's title.
    for (const ui::TextCommand& text : face.texts())
        shown.push_back(text.layout->lines()[0].text);
    EXPECT_EQ(shown,
              (std::vector<std::string>{"NOTE", "Duplicate", "\u2318D", "Mark as done", "Move to Trash"}));

    const WebMenuPanel panel = menuSamplePanel();
    // The highlight is fixed by entry id and both handlers are empty, so the specimen shows a
    // hovered row without a pointer.
    EXPECT_EQ(panel.highlighted, "done");
    EXPECT_FALSE(panel.select);
    EXPECT_FALSE(panel.onHover);
}

TEST(WebMenuSampleTest, ThePageDrawsTheSameRowsInEachScheme) {
    MatchSpecimen specimen;
    specimen.width = 240;
    specimen.padding = 20;
    specimen.samples = std::vector<std::string>{"menu"};
    for (const ui::ColorScheme scheme : {ui::ColorScheme::light, ui::ColorScheme::dark}) {
        SCOPED_TRACE(scheme == ui::ColorScheme::dark ? "dark" : "light");
        const std::string page = specimenPage(specimen, scheme, "/fonts");
        EXPECT_EQ(page.find("no native sample"), std::string::npos);
        // Each search starts where the last one matched, so the rows must appear in this order and
        // not merely be present. A miss stops the test, because npos is no place to search from.
        std::size_t last = 0;
        for (const char* text : {">Note<", ">Duplicate<", ">\u2318D<", ">Mark as done<", ">Move to Trash<"}) {
            const std::size_t at = page.find(text, last);
            ASSERT_NE(at, std::string::npos) << text;
            last = at;
        }
        // The page keeps "Note" as written and leaves the capitals to the style, while the native
        // panel draws the string "NOTE" itself.
        EXPECT_NE(page.find("text-transform:uppercase"), std::string::npos);
        EXPECT_NE(page.find("min-width:200px"), std::string::npos);
        const auto colour = [&](StyleKey key) { return css(resolve(WebStyles::named(key), scheme).color); };
        // The highlighted row's fill, the danger row's ink and the separator's line.
        EXPECT_NE(page.find("background-color:" +
                            css(resolve(WebStyles::named("menu.item.highlighted"), scheme).background)),
                  std::string::npos);
        EXPECT_NE(page.find("color:" + colour("menu.item.danger")), std::string::npos);
        EXPECT_NE(
            page.find("background:" + css(resolve(WebStyles::named("menu.separator"), scheme).background)),
            std::string::npos);
    }
}

} // namespace
} // namespace quorin
