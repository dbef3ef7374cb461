// The button as a user meets it: the pointer over it, a press and a click, per variant,
// scheme and look, and disabled.
#include "design/ColorVariable.hpp"
#include "design/NativeChrome.hpp"
#include "design/UiColors.hpp"
#include "design/WebBox.hpp"
#include "design/WebButton.hpp"
#include "design/WebMotion.hpp"
#include "tests/design/LiveEffects.hpp"
#include "ui/ViewDriver.hpp"

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

namespace quorin {
namespace {

using facetest::Effects;
using facetest::effectsOf;
using facetest::Tint;
using ui::ColorScheme;

// The black at alpha 0.08 is the hover colour. The native test finds hover capsules by their zero
// red, green and blue, so another hue here would hide them from it.
const NativeChrome macChrome{22,    15,   13, 11, {0, 122, 255, 1}, {255, 255, 255, 1}, {0, 0, 0, 0.08},
                             false, false};

constexpr ColorScheme schemes[] = {ColorScheme::light, ColorScheme::dark};

// Hosts one button with a counter as its action and reads back what it draws. The view builder
// holds a pointer to this object, so a LiveButton must stay where it was constructed. The padding
// leaves room around the button for the pointer to be inside the host but off the button.
class LiveButton {
  public:
    LiveButton(WebButton button, ColorScheme scheme, bool native = false, bool enabled = true)
        : driver(
              [this, button] {
                  // The builder can run again on any update, so it copies the captured button each
                  // time and puts the counter in place of whatever action the caller gave.
                  WebButton counted = button;
                  counted.action = [this] { ++clicks; };
                  return ui::View(counted).identifier("button").padding(10);
              },
              {320, 80}) {
        ui::Environment environment = facetest::faceEnvironment(scheme);
        environment.isEnabled = enabled;
        // The chrome in the environment is what switches the button to its native look. Without it
        // the web face is drawn.
        if (native) setNativeChrome(environment, macChrome);
        driver.host().setEnvironment(environment);
        // Updates now, so that the first effects() or frame() already sees the scheme, the look
        // and the enabled state.
        driver.host().update();
    }

    // Draws afresh on every call, so the result belongs to the pointer state and animation time of
    // that moment. Keep the returned value to compare with a later one.
    Effects effects() { return effectsOf(driver.host().draw()); }
    ui::Rect frame() { return driver.frameOf("button"); }
    void hover() { driver.hover("button"); }
    void press() { driver.pressAt(frame().center()); }
    void release() { driver.releaseAt(frame().center()); }

    int clicks = 0;
    ui::ViewDriver driver;
};

// Splits the variants by how the web look answers the pointer: these two get brighter, the others
// get a tint laid over the face.
bool lifts(WebButtonVariant variant) {
    return variant == WebButtonVariant::primary || variant == WebButtonVariant::danger;
}

// The brightness added on hover, slightly stronger in dark. The test compares it exactly, so it
// has to match the value the button uses.
double liftOf(ColorScheme scheme) {
    return scheme == ColorScheme::dark ? 0.06 : 0.05;
}

TEST(WebButtonLiveTest, HoverAndPressPerVariantSizeAndScheme) {
    for (const ColorScheme scheme : schemes)
        for (const WebButtonVariant variant : allWebButtonVariants)
            for (const WebButtonSize size : allWebButtonSizes) {
                SCOPED_TRACE(std::string(rawValue(variant)) + "." + std::string(rawValue(size)) +
                             (scheme == ColorScheme::dark ? " dark" : " light"));
                LiveButton button(WebButton{.title = "Save changes", .variant = variant, .size = size},
                                  scheme);
                // Nothing may show before the pointer arrives, or the later counts could not be
                // put down to the hover and the press.
                const Effects rest = button.effects();
                EXPECT_TRUE(rest.brightness.empty());
                EXPECT_TRUE(rest.tints.empty());

                button.hover();
                // The tint must have the corners of the face beneath it, so the expected radius
                // comes from the same style record, resolved for the same scheme.
                const double radius =
                    quorin::resolve(webButtonStyle(webButtonStyleKey(variant, size)), scheme).radius;
                const Tint tint{button.frame(), radius, colorVariable("glass-hover", scheme, {})};
                const Effects over = button.effects();
                if (lifts(variant)) {
                    EXPECT_EQ(over.brightness, std::vector<double>{liftOf(scheme)});
                    EXPECT_TRUE(over.tints.empty());
                } else {
                    EXPECT_TRUE(over.brightness.empty());
                    EXPECT_EQ(over.tints, std::vector<Tint>{tint});
                }

                // The dip shows at once, inside the hover effect.
                button.press();
                // No time passes between the press and this draw, so the dip has to be there in
                // full.
                const Effects held = button.effects();
                const double dip = macPressBrightness(scheme);
                // The last entry is the innermost effect. A primary button now lists its lift and
                // then the dip. A ghost button lists the dip alone and keeps its one tint.
                EXPECT_EQ(held.brightness.back(), dip);
                EXPECT_EQ(held.brightness.size(), lifts(variant) ? 2u : 1u);
                EXPECT_EQ(held.tints.size(), lifts(variant) ? 0u : 1u);
                EXPECT_EQ(button.clicks, 0);

                // The release clicks and lets the dip go with an ease-out over 0.12 s.
                button.release();
                EXPECT_EQ(button.clicks, 1);
                // Halfway through the 0.12 s the dip must be weaker but not yet gone. Absolute
                // values keep the comparison independent of the sign of the dip.
                button.driver.advance(0.06);
                const double easing = button.effects().brightness.back();
                EXPECT_GT(std::abs(easing), 0);
                EXPECT_LT(std::abs(easing), std::abs(dip));
                // 0.06 + 0.07 = 0.13 s is past the end of the fade. The pointer is still over the
                // button, so a primary or danger button keeps its lift.
                button.driver.advance(0.07);
                EXPECT_EQ(button.effects().brightness.size(), lifts(variant) ? 1u : 0u);

                button.driver.leave();
                // No time is advanced after the pointer leaves, so the hover effect has to go at
                // once, without a fade.
                const Effects gone = button.effects();
                EXPECT_TRUE(gone.brightness.empty());
                EXPECT_TRUE(gone.tints.empty());
            }
}

TEST(WebButtonLiveTest, DisabledShowsNoEffectAndDoesNotAct) {
    for (const bool native : {false, true})
        for (const ColorScheme scheme : schemes)
            for (const WebButtonVariant variant : allWebButtonVariants) {
                SCOPED_TRACE(std::string(rawValue(variant)) + (native ? " native" : " web"));
                LiveButton button(WebButton{.title = "Delete", .variant = variant}, scheme, native, false);
                // Taken before the pointer arrives. Tints and fills are compared with this drawing
                // and not with zero, because a native face has fills of its own at rest.
                const ui::DisplayList rest = button.driver.host().draw();
                button.hover();
                button.press();
                const Effects held = button.effects();
                EXPECT_TRUE(held.brightness.empty());
                // Native bordered faces are capsule fills of their own: nothing joins them.
                EXPECT_EQ(held.tints, effectsOf(rest).tints);
                // Counts the fills at every depth of the list, so a hover layer tucked inside a
                // group would be noticed as well.
                const auto fillsOf = [](const ui::DisplayList& list) {
                    std::vector<facetest::Drawn> commands;
                    facetest::collect(list, 1, commands);
                    return std::ranges::count_if(commands, [](const facetest::Drawn& drawn) {
                        return std::holds_alternative<ui::FillCommand>(*drawn.command);
                    });
                };
                EXPECT_EQ(fillsOf(button.driver.host().draw()), fillsOf(rest));
                button.release();
                EXPECT_EQ(button.clicks, 0);
                if (!native) {
                    // The web look dims through one known opacity. The check leaves out the native
                    // look, whose dimming has a different value for some variants.
                    EXPECT_EQ(button.effects().opacity, webButtonOpacity(false));
                }
            }
}

TEST(WebButtonLiveTest, AClickThroughTheTintReachesTheAction) {
    LiveButton button(WebButton{.title = "Copy link", .variant = WebButtonVariant::secondary},
                      ColorScheme::light);
    button.hover();
    // Makes sure the tint is really there before the click, or the test would not show that a
    // click passes through it.
    ASSERT_EQ(button.effects().tints.size(), 1u);
    button.driver.click("button");
    EXPECT_EQ(button.clicks, 1);
    // Keys act as clicks once the button has the focus.
    button.driver.key(GDK_KEY_Tab);
    button.driver.key(GDK_KEY_Return);
    EXPECT_EQ(button.clicks, 2);
}

TEST(WebButtonLiveTest, AStyleNameChangesTheFaceButNotTheHoverOfTheVariant) {
    LiveButton button(
        WebButton{.title = "Go", .styleName = "button.primary.md", .variant = WebButtonVariant::quiet},
        ColorScheme::dark);
    button.hover();
    const Effects over = button.effects();
    EXPECT_TRUE(over.brightness.empty());
    ASSERT_EQ(over.tints.size(), 1u);
    // The variant decides the kind of hover, so quiet gets a tint and no lift even on a primary
    // face. The named style decides the corners of that tint.
    EXPECT_EQ(over.tints[0].radius, WebStyles::named("button.primary.md").dark.radius);
}

TEST(WebButtonLiveTest, PressLeavingTheButtonDoesNotAct) {
    LiveButton button(WebButton{.title = "Save", .variant = WebButtonVariant::primary}, ColorScheme::light);
    button.hover();
    button.press();
    // 20 past the right edge is beyond the padding of 10 as well. The press starts on the button
    // and only the release lands outside, which must cancel the click.
    const ui::Point outside{button.frame().maxX() + 20, button.frame().center().y};
    button.driver.moveTo(outside);
    button.driver.releaseAt(outside);
    EXPECT_EQ(button.clicks, 0);
}

// The native look: bordered buttons dip when pressed and do not hover; borderless ones keep
// their own hover flag behind a capsule of the chrome's hover colour.
TEST(WebButtonLiveTest, NativeLookPressAndHoverPerVariant) {
    for (const ColorScheme scheme : schemes)
        for (const WebButtonVariant variant : allWebButtonVariants) {
            SCOPED_TRACE(std::string(rawValue(variant)) + (scheme == ColorScheme::dark ? " dark" : " light"));
            LiveButton button(WebButton{.title = "Continue", .variant = variant}, scheme, true);
            const bool borderless = variant == WebButtonVariant::ghost || variant == WebButtonVariant::quiet;
            // Bordered faces are drawn with another kind of fill command, so a black FillCommand
            // can only be the hover capsule. The check at rest just below confirms that none is
            // there beforehand.
            const auto hoverFills = [&button] {
                std::vector<ui::FillCommand> found;
                std::vector<facetest::Drawn> commands;
                // The collected entries point into this list, so it needs a name that keeps it
                // alive through the loop. The fills are copied out because the list ends with the
                // lambda.
                const ui::DisplayList list = button.driver.host().draw();
                facetest::collect(list, 1, commands);
                for (const facetest::Drawn& drawn : commands)
                    if (const auto* fill = std::get_if<ui::FillCommand>(drawn.command))
                        if (fill->color.red == 0 && fill->color.green == 0 && fill->color.blue == 0)
                            found.push_back(*fill);
                return found;
            };
            EXPECT_TRUE(hoverFills().empty());
            button.hover();
            EXPECT_TRUE(button.effects().brightness.empty());
            if (borderless) {
                ASSERT_EQ(hoverFills().size(), 1u);
                // Hover shows the chrome colour at 0.6 of its alpha, 0.08 * 0.6 = 0.048, and a
                // press raises it to the full 0.08. That stronger capsule stands in for the dip of
                // the bordered buttons.
                EXPECT_NEAR(hoverFills()[0].color.alpha, 0.08 * 0.6, 1e-12);
                EXPECT_EQ(hoverFills()[0].rect, button.frame());
            }
            button.press();
            if (borderless) {
                ASSERT_EQ(hoverFills().size(), 1u);
                EXPECT_NEAR(hoverFills()[0].color.alpha, 0.08, 1e-12);
                EXPECT_TRUE(button.effects().brightness.empty());
            } else {
                // Exactly one entry, the dip: no hover lift comes before it, not even for primary
                // and danger.
                EXPECT_EQ(button.effects().brightness, std::vector<double>{macPressBrightness(scheme)});
            }
            button.release();
            EXPECT_EQ(button.clicks, 1);
            button.driver.leave();
            // Long enough for the dip of a bordered button to fade out after the release.
            button.driver.advance(0.2);
            EXPECT_TRUE(hoverFills().empty());
            EXPECT_TRUE(button.effects().brightness.empty());
        }
}

} // namespace
} // namespace quorin
