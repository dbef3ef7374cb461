// The search field as a user meets it: typing shows the clear button, the clear button empties
// the query and nothing else, Return submits, and the focus ring fades with the focus.
#include "design/SearchField.hpp"
#include "design/Palette.hpp"
#include "design/UiColors.hpp"
#include "tests/design/DrawnCommands.hpp"
#include "ui/Observable.hpp"
#include "ui/ViewDriver.hpp"

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

#include <memory>

namespace quorin {
namespace {

using facetest::faceEnvironment;

// A field over an owner's query, with the submits counted.
struct Owner {
    // The driver's builder calls body(), which reads the query, so the query has to be constructed
    // first. The environment is set before the first advance, so the tests start from a field that
    // already has it.
    explicit Owner(std::string initial, bool reduceMotion = false)
        : query(std::move(initial)), driver([this] { return body(); }, {320, 80}) {
        ui::Environment environment = faceEnvironment();
        environment.reduceMotion = reduceMotion;
        driver.host().setEnvironment(environment);
        driver.advance(0);
    }

    // Builds the field afresh over the same query. The setter writes straight to the observable,
    // so a test can read what the user did without asking the view.
    ui::View body() {
        const ui::Binding<std::string> text([this] { return query.get(); },
                                            [this](std::string value) { query.set(value); });
        SearchField field(text, "Filter notes", "line.3.horizontal.decrease", [this] { ++submits; });
        field.identity = "filter";
        // 300 plus 10 on each side fills the driver's 320 exactly. The last sizing test counts the
        // same padding as 20 extra in height.
        return field.body().frame(300, std::nullopt).padding(10);
    }

    bool focused() { return driver.host().focusedIdentity().has_value(); }
    // Asks whether the button is in the tree at all, not whether it is merely visible.
    bool clearShown() { return driver.exists("filter:clear"); }
    // The alpha of the ring's stroke as drawn now.
    double ringAlpha() {
        // The ring is recognised by its line width and solid colour, and the last match wins. The
        // result stays -1 when no such stroke is drawn, which keeps a missing ring apart from a
        // ring at alpha 0.
        std::vector<facetest::Drawn> drawn;
        // The collected items hold pointers to commands, so the list stays in a named local while
        // they are read.
        const ui::DisplayList list = driver.host().draw();
        facetest::collect(list, 1, drawn);
        double alpha = -1;
        for (const facetest::Drawn& item : drawn)
            if (const auto* stroke = std::get_if<ui::ShapeStrokeCommand>(item.command))
                if (const auto* color = std::get_if<ui::Color>(&stroke->paint);
                    color && stroke->style.lineWidth == SearchField::ringWidth)
                    alpha = color->alpha;
        return alpha;
    }

    // The query and the counter come before the driver, so they are built before it and destroyed
    // after it; its builder and callbacks use both.
    ui::Observable<std::string> query;
    int submits = 0;
    ui::ViewDriver driver;
};

TEST(SearchFieldTest, ClearButtonShowsForAnyCharacterSpacesIncluded) {
    const struct {
        const char* query;
        // A single space is enough to show the button: the rule is whether the text is empty, not
        // whether it is blank.
        bool shown;
    } cases[] = {{"", false}, {" ", true}, {"   ", true}, {"a", true}, {"notes about", true}};
    for (const auto& row : cases) {
        Owner owner(row.query);
        EXPECT_EQ(owner.clearShown(), row.shown) << '"' << row.query << '"';
    }
    // Typed in and taken away again, the button comes and goes with the text.
    Owner owner("");
    owner.query.set("x");
    // An advance of zero lets the view take up the new query without moving the clock.
    owner.driver.advance(0);
    EXPECT_TRUE(owner.clearShown());
    owner.query.set("");
    owner.driver.advance(0);
    EXPECT_FALSE(owner.clearShown());
}

TEST(SearchFieldTest, ClearEmptiesTheQueryWithoutSubmittingOrMovingFocus) {
    // Runs once without focus and once with it, since clearing must neither take the focus nor
    // give it.
    for (const bool focusedFirst : {false, true}) {
        Owner owner("   ");
        if (focusedFirst) owner.driver.click("filter:entry");
        // Checks the starting state first, or the equal focus after the clear would prove nothing.
        ASSERT_EQ(owner.focused(), focusedFirst);
        owner.driver.click("filter:clear");
        EXPECT_EQ(owner.query.peek(), "") << "the spaces are cleared, not trimmed";
        EXPECT_EQ(owner.submits, 0);
        EXPECT_EQ(owner.focused(), focusedFirst);
        EXPECT_FALSE(owner.clearShown());
    }
}

TEST(SearchFieldTest, ReturnSubmitsOnlyWhileTheFieldHasFocus) {
    // An empty query submits too, and the keypad's Enter counts as Return. Escape and a field
    // without focus leave the count at 0.
    const struct {
        const char* query;
        bool focused;
        unsigned key;
        int submits;
    } cases[] = {
        {"", true, GDK_KEY_Return, 1},        {"draft", true, GDK_KEY_Return, 1},
        {"draft", true, GDK_KEY_KP_Enter, 1}, {"draft", false, GDK_KEY_Return, 0},
        {"draft", true, GDK_KEY_Escape, 0},
    };
    for (const auto& row : cases) {
        Owner owner(row.query);
        if (row.focused) owner.driver.click("filter:entry");
        owner.driver.key(row.key);
        EXPECT_EQ(owner.submits, row.submits) << row.query << " " << row.key;
        EXPECT_EQ(owner.query.peek(), row.query) << "submitting leaves the query as it is";
    }
}

TEST(SearchFieldTest, FocusRingFadesInAndOutOverTheHouseDuration) {
    Owner owner("");
    // The ring at rest is the focus colour's own alpha in the light scheme times ringOpacity, so a
    // change to either token moves the expectation with it.
    const double full = Quorin::color.focus.resolve(ui::ColorScheme::light).a * SearchField::ringOpacity;
    EXPECT_DOUBLE_EQ(owner.ringAlpha(), 0);
    owner.driver.click("filter:entry");
    ASSERT_TRUE(owner.focused());
    // Halfway through, only the bounds are checked, so the test doesn't depend on the shape of the
    // curve.
    owner.driver.advance(SearchField::focusSeconds / 2);
    const double halfway = owner.ringAlpha();
    EXPECT_GT(halfway, 0);
    EXPECT_LT(halfway, full);
    // A full duration on top of the half brings the total to one and a half, well past the end, so
    // the alpha has settled at its exact final value.
    owner.driver.advance(SearchField::focusSeconds);
    EXPECT_DOUBLE_EQ(owner.ringAlpha(), full);
    // The focus leaving fades the ring out again.
    owner.driver.host().focus(std::nullopt);
    owner.driver.advance(SearchField::focusSeconds / 2);
    EXPECT_GT(owner.ringAlpha(), 0);
    owner.driver.advance(SearchField::focusSeconds);
    EXPECT_DOUBLE_EQ(owner.ringAlpha(), 0);
}

TEST(SearchFieldTest, ReduceMotionShowsTheRingAtOnce) {
    Owner owner("", true);
    owner.driver.click("filter:entry");
    // No time passes here, so a ring at full strength can only have come without a fade.
    owner.driver.advance(0);
    EXPECT_DOUBLE_EQ(owner.ringAlpha(),
                     Quorin::color.focus.resolve(ui::ColorScheme::light).a * SearchField::ringOpacity);
}

// The symbol is 14 at scale 1 and grows in proportion: 14 times 1.5 is 21. A scale of 0 falls back
// to 14 instead of making the symbol vanish.
TEST(SearchFieldTest, HeightAndSymbolSizeFollowTheTextSize) {
    EXPECT_DOUBLE_EQ(SearchField::glyph(1), 14);
    EXPECT_DOUBLE_EQ(SearchField::glyph(1.5), 21);
    EXPECT_DOUBLE_EQ(SearchField::glyph(0), 14) << "a scale that is no size keeps the base";
    Owner owner("");
    EXPECT_DOUBLE_EQ(owner.driver.frameOf("filter:entry").height(), SearchField::minHeight);
    // Laid out at its ideal size, the body is the field's minimum height plus 10 of padding above
    // and 10 below.
    const ui::Placed laid = ui::layout(owner.body(), ui::ProposedSize::ideal(), faceEnvironment());
    EXPECT_DOUBLE_EQ(laid.frame.height(), SearchField::minHeight + 20);
}

TEST(SearchFieldTest, ScreenReadersHearTheClearButtonNotTheSymbol) {
    Owner owner("query");
    const ui::Accessibility clear = owner.driver.accessibility("filter:clear");
    EXPECT_EQ(clear.label, "Clear search");
    EXPECT_TRUE(clear.traits.button);
    // Walks the whole tree looking for the start of the symbol's name, which would show up in a
    // label if the icon were read aloud.
    for (const ui::AccessibleElement& element : ui::accessibleElements(owner.driver.host().tree()))
        EXPECT_EQ(element.element.label.find("line.3"), std::string::npos);
}

} // namespace
} // namespace quorin
