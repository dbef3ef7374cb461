// Goldens live in tests/design/fixtures/mac-top-bar-*.png; regenerate with
// QUORIN_UPDATE_GOLDENS=1 build/tests/design_tests --gtest_filter='MacBar*' and look at the
// pictures before committing them.
#include "design/MacBar.hpp"

#include "tests/design/ControlSheet.hpp"
#include "ui/Stateful.hpp"
#include "ui/Text.hpp"
#include "ui/TextEntry.hpp"
#include "ui/ViewDriver.hpp"

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

namespace quorin {
namespace {

TEST(MacBarTest, QuietHoverTintsOnlyWhenActiveAndEnabled) {
    struct Case {
        bool active, hovered, pressed, enabled;
        std::optional<double> tint;
    };
    // A press outranks hover and gives 0.9 even when the pointer is not over the control. Being
    // inactive or disabled outranks both and gives no tint at all, which is nullopt and not an
    // opacity of 0.
    for (const Case c :
         {Case{true, false, false, true, std::nullopt}, Case{true, true, false, true, 0.5},
          Case{true, true, true, true, 0.9}, Case{true, false, true, true, 0.9},
          Case{true, true, true, false, std::nullopt}, Case{false, true, false, true, std::nullopt},
          Case{false, true, true, true, std::nullopt}})
        EXPECT_EQ((QuietHoverStyle{ui::Capsule(), c.active}.tintOpacity(c.hovered, c.pressed, c.enabled)),
                  c.tint);
}

TEST(MacBarTest, BarButtonsFillOnHoverStrongerOnPressAndNeverWhenDisabled) {
    EXPECT_EQ(BarButtonStyle::fillOpacity(false, false, true), std::nullopt);
    EXPECT_EQ(BarButtonStyle::fillOpacity(true, false, true), 1.0);
    // Values run past 1, so they can't be taken for a plain alpha between 0 and 1.
    EXPECT_EQ(BarButtonStyle::fillOpacity(true, true, true), 1.6);
    // Disabled wins even over hover and press together.
    EXPECT_EQ(BarButtonStyle::fillOpacity(true, true, false), std::nullopt);
}

// The text as the live text widget edits it: through the binding, with a rebuild after.
struct SearchProbe {
    // Both fields are shared pointers, so copies of the probe held by the view's closures and the
    // probe in the test see the same text and the same count.
    std::shared_ptr<std::string> text = std::make_shared<std::string>();
    std::shared_ptr<int> submits = std::make_shared<int>(0);

    // The returned function makes the field afresh on each call, and its binding reads the shared
    // string at that moment, so a rebuild picks up the newest text.
    std::function<ui::View()> body() const {
        // Captures a copy and not `this`, so the closure stays valid even if the probe goes away
        // first.
        return [probe = *this] {
            const ui::Binding<std::string> text(
                [shared = probe.text] { return *shared; },
                [shared = probe.text](std::string value) { *shared = std::move(value); });
            return BarSearchField{text, "Search", [submits = probe.submits] { ++*submits; }}.field();
        };
    }

    // Appends to the string directly and sends no key events, so the field's own key handling
    // plays no part.
    void type(ui::ViewDriver& driver, const std::string& more) const {
        *text += more;
        // The string is plain data that tells the view nothing when it changes; without this the
        // step below would have no reason to rebuild.
        driver.host().context()->invalidate();
        driver.advance(0);
    }
};

TEST(MacBarTest, TheClearButtonShowsWithTextAndEmptiesIt) {
    SearchProbe probe;
    ui::ViewDriver driver(probe.body(), {300, 36});
    EXPECT_FALSE(driver.exists("Clear search"));
    probe.type(driver, "a");
    ASSERT_TRUE(driver.exists("Clear search"));
    EXPECT_EQ(driver.accessibility("Clear search").label, "Clear search");
    driver.click("Clear search");
    // The clear button writes through the binding into the same plain string, so the rebuild has
    // to be requested here too before the button can disappear.
    driver.host().context()->invalidate();
    driver.advance(0);
    EXPECT_EQ(*probe.text, "");
    EXPECT_FALSE(driver.exists("Clear search"));
    // Clearing the text does not count as a submit.
    EXPECT_EQ(*probe.submits, 0);
}

TEST(MacBarTest, ReturnSubmitsOnceAndTypingNever) {
    SearchProbe probe;
    ui::ViewDriver driver(probe.body(), {300, 36});
    driver.key(GDK_KEY_Tab);
    driver.advance(0.2);
    // Return goes to whatever has focus, so the test stops here if Tab reached nothing.
    ASSERT_TRUE(driver.host().focusedIdentity());
    probe.type(driver, "x");
    probe.type(driver, "y");
    EXPECT_EQ(*probe.submits, 0);
    // The key must also be reported as handled, not just counted.
    EXPECT_TRUE(driver.key(GDK_KEY_Return));
    EXPECT_EQ(*probe.submits, 1);
    EXPECT_EQ(*probe.text, "xy") << "submitting keeps the text";
}

TEST(MacBarTest, TheBarIsSixtyHighAroundItsControls) {
    // The proposal is 200 high, so a bar that stretched to fill its space would fail.
    const ui::Placed placed = ui::layout(TopBar({BarGroup({BarIconButton("Back", "chevron.left", [] {})})}),
                                         ui::ProposedSize::of({500, 200}));
    EXPECT_EQ(placed.frame.size.height, MacLook::barHeight);
}

// `drive` puts the controls into the state to be pictured, and `disabled` affects the Forward
// button alone. The spacer takes up the free width, which pushes the search field to the far end
// of the 640-point bar.
facetest::Cell bar(std::function<void(ui::ViewDriver&)> drive, bool disabled = false) {
    return {[disabled] {
                return TopBar(
                    {BarGroup({BarIconButton("Back", "chevron.left", [] {}),
                               BarIconButton("Forward", "chevron.right", [] {}).disabled(disabled)}),
                     BarGroup({BarIconButton("Sidebar", "sidebar.left", [] {}),
                               BarIconButton("New note", "square.and.pencil", [] {})}),
                     ui::Spacer(),
                     BarSearchField{ui::Binding<std::string>::constant(""), "Search", [] {}}.field()});
            },
            {640, 60},
            std::move(drive)};
}

TEST(MacBarTest, GoldenTopBarInBothSchemes) {
    // The four cells show the bar at rest, with Back hovered, with Sidebar held down (pressed and
    // not released), and with the pointer over a disabled Forward button, where no fill may
    // appear.
    facetest::matchesInBothSchemes({bar([](ui::ViewDriver&) {}),
                                    bar([](ui::ViewDriver& d) { d.hover("Back"); }),
                                    bar([](ui::ViewDriver& d) { d.pressAt(d.frameOf("Sidebar").center()); }),
                                    bar([](ui::ViewDriver& d) { d.hover("Forward"); }, true)},
                                   "mac-top-bar");
}

} // namespace
} // namespace quorin
