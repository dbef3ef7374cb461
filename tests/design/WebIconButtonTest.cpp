// The icon button as a user meets it: the pointer over it, a press, a toggle that is on, and
// disabled, in both schemes.
#include "design/WebIconButton.hpp"
#include "design/ColorVariable.hpp"
#include "design/UiColors.hpp"
#include "design/WebBox.hpp"
#include "design/styles/WebStyles.hpp"
#include "tests/design/LiveEffects.hpp"
#include "ui/ViewDriver.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace quorin {
namespace {

using facetest::Tint;
using ui::ColorScheme;

// Hosts a real icon button and reads its frame, its tints and the ink of its icon from the host.
// Both the body and the action hold this, so an instance must not be copied or moved.
class LiveIconButton {
  public:
    LiveIconButton(bool pressedLook, ColorScheme scheme, bool enabled = true)
        : driver(
              [this, pressedLook] {
                  // The padding of 10 keeps a margin around the button, so a point such as {1, 1}
                  // is in the window but off the button.
                  return ui::View(WebIconButton{WebIcon::x, "Close", pressedLook, [this] { ++clicks; }})
                      .padding(10);
              },
              {120, 60}) {
        // The scheme and the enabled flag reach the button through the environment, which can be
        // set only once the driver has its host. The update then applies it before a test reads
        // anything.
        ui::Environment environment = facetest::faceEnvironment(scheme);
        environment.isEnabled = enabled;
        driver.host().setEnvironment(environment);
        driver.host().update();
    }

    ui::Rect frame() { return driver.frameOf("Close"); }
    std::vector<Tint> tints() { return facetest::effectsOf(driver.host().draw()).tints; }
    // The ink the icon is stroked in: the foreground of its 16-point leaf.
    ui::Color ink() {
        const ui::Placed* icon = iconIn(driver.host().tree());
        EXPECT_NE(icon, nullptr);
        // A missing icon is reported by the expectation above, and the empty colour avoids reading
        // through null.
        return icon ? icon->environment.foreground : ui::Color{};
    }

    int clicks = 0;
    ui::ViewDriver driver;

  private:
    // Searches depth first and returns the first node that has no children and measures exactly 16
    // x 16, or null. The result points into the given tree, so ink() reads it at once and does not
    // keep it.
    static const ui::Placed* iconIn(const ui::Placed& placed) {
        if (placed.children.empty() && placed.frame.size == ui::Size{16, 16}) return &placed;
        for (const ui::Placed& child : placed.children)
            if (const ui::Placed* found = iconIn(child)) return found;
        return nullptr;
    }
};

// The one fill expected over what the button shows at rest.
enum class Fill { none, hover, press };

// One state of the button and its expected look. The field pressedLook is the toggle being on,
// while held is the pointer pressing; headingInk picks the heading colour over the style's own.
struct Case {
    const char* name;
    bool pressedLook;
    bool enabled;
    bool over;
    bool held;
    Fill fill;
    bool headingInk;
};

TEST(WebIconButtonTest, FillsAndInkByPointerPressToggleAndEnabled) {
    // A toggle that is on shows no hover fill but still shows the press fill, and keeps its own
    // ink in both. A disabled button shows neither fill.
    const Case cases[] = {
        {"at rest", false, true, false, false, Fill::none, false},
        {"under the pointer", false, true, true, false, Fill::hover, true},
        {"held, pointer over", false, true, true, true, Fill::press, true},
        {"toggle on, at rest", true, true, false, false, Fill::none, false},
        {"toggle on, under the pointer", true, true, true, false, Fill::none, false},
        {"toggle on, held", true, true, true, true, Fill::press, false},
        {"disabled, under the pointer", false, false, true, false, Fill::none, false},
        {"disabled, held", false, false, true, true, Fill::none, false},
    };
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (scheme == ColorScheme::dark ? " dark" : " light"));
            LiveIconButton button(c.pressedLook, scheme, c.enabled);
            const WebComputedStyle& style =
                quorin::resolve(c.pressedLook ? WebStyles::named("button.quiet.icon.pressed")
                                              : WebStyles::named("button.quiet.icon"),
                                scheme);
            // The box of the pair itself is drawn at rest; the fills come on top of what rest shows.
            std::vector<Tint> expected = button.tints();
            EXPECT_EQ(button.frame().size, (ui::Size{style.width, style.height}));
            // The rows that are held are also over, so the pointer arrives first and the press
            // follows, as with a real mouse.
            if (c.over) button.driver.hover("Close");
            if (c.held) button.driver.pressAt(button.frame().center());
            // Only one tint is added, even when held under the pointer: the press fill takes the
            // place of the hover fill. It is expected at the front of the list, before the tints
            // seen at rest.
            if (c.fill != Fill::none)
                expected.insert(
                    expected.begin(),
                    Tint{button.frame(), style.radius,
                         colorVariable(c.fill == Fill::press ? "mac-press" : "glass-hover", scheme, {})});
            EXPECT_EQ(button.tints(), expected);
            EXPECT_EQ(button.ink(),
                      c.headingInk ? colorVariable("color-heading", scheme, {}) : toUi(style.color));
        }
}

TEST(WebIconButtonTest, AClickRunsTheActionOnceAndOnlyWhenEnabled) {
    for (const bool enabled : {true, false}) {
        LiveIconButton button(false, ColorScheme::light, enabled);
        button.driver.click("Close");
        EXPECT_EQ(button.clicks, enabled ? 1 : 0);
        // A press that leaves before the release does not act.
        button.driver.pressAt(button.frame().center());
        // Moving to the margin before the release must leave the count from the first click
        // unchanged: 1 when enabled, 0 when disabled.
        button.driver.moveTo({1, 1});
        button.driver.releaseAt({1, 1});
        EXPECT_EQ(button.clicks, enabled ? 1 : 0);
    }
}

TEST(WebIconButtonTest, ThePointerLeavingTakesTheHoverAway) {
    LiveIconButton button(false, ColorScheme::dark);
    // Taken before the pointer arrives, because the button may have tints of its own at rest.
    // Hover must add exactly one, and leaving must restore this same list.
    const std::vector<Tint> rest = button.tints();
    button.driver.hover("Close");
    EXPECT_EQ(button.tints().size(), rest.size() + 1);
    button.driver.leave();
    EXPECT_EQ(button.tints(), rest);
    EXPECT_EQ(button.ink(),
              toUi(quorin::resolve(WebStyles::named("button.quiet.icon"), ColorScheme::dark).color));
}

} // namespace
} // namespace quorin
