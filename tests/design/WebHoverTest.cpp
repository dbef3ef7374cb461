// The hover effects and the press dip on their own, driven by the pointer.
#include "design/WebHover.hpp"
#include "design/ColorVariable.hpp"
#include "design/PressDip.hpp"
#include "design/WebMotion.hpp"
#include "tests/design/LiveEffects.hpp"
#include "ui/Shape.hpp"
#include "ui/Transaction.hpp"
#include "ui/ViewDriver.hpp"

#include <gtest/gtest.h>

namespace quorin {
namespace {

using facetest::effectsOf;
using facetest::Tint;
using ui::ColorScheme;

// A 60 x 20 content padded by 5: the effects cover the padded 70 x 30 frame.
ui::View content() {
    return ui::ColorView({10, 20, 30, 1}).frame(60, 20).padding(5);
}

// Hosts the view a test makes and reads back what it draws. The driver's closure holds this and
// reads active, scheme and disabled each time the body runs, so a test edits a field and the next
// body sees it. Because of that captured pointer, an instance must stay where it was built.
class Hovered {
  public:
    explicit Hovered(std::function<ui::View(bool)> make)
        : driver([this, make] { return body(make); }, {200, 100}) {}

    ui::View body(const std::function<ui::View(bool)>& make) const {
        // The order of the modifiers matters: the identifier goes on before the padding of 20, so
        // frameOf("view") gives the 70 x 30 frame of the made view and not the 110 x 70 one around
        // it.
        return make(active).identifier("view").colorScheme(scheme).disabled(disabled).padding(20);
    }
    facetest::Effects effects() { return effectsOf(driver.host().draw()); }
    // Runs the edit before the update, so the new body reads the changed values. The fields are
    // plain members, so the context is invalidated by hand. The pointer is not moved here, which
    // lets a test change state under a resting pointer.
    void change(std::function<void()> edit) {
        edit();
        driver.host().context()->invalidate();
        driver.host().update();
    }

    bool active = true;
    bool disabled = false;
    ColorScheme scheme = ColorScheme::light;
    // Declared last: members are built in the order of their declaration, so the three fields the
    // body reads have their starting values before the driver gets the closure.
    ui::ViewDriver driver;
};

TEST(WebHoverTest, TintOverTheFrameWithCircularCornersOnlyWhileOver) {
    for (const double radius : {0.0, 8.0}) {
        Hovered view(
            [radius](bool active) { return webHover(content(), "tint", radius, "glass-hover", active); });
        // The effect is active from the start, so an empty list here shows that being active is
        // not enough without the pointer.
        EXPECT_TRUE(view.effects().tints.empty());
        view.driver.hover("view");
        const ui::Rect frame = view.driver.frameOf("view");
        EXPECT_EQ(frame.width(), 70);
        // The whole tint is compared, so the area, the corner radius and the colour of the light
        // scheme must match together.
        const Tint tint{frame, radius, colorVariable("glass-hover", ColorScheme::light, {})};
        EXPECT_EQ(view.effects().tints, std::vector<Tint>{tint});
        // The scheme changing under a resting pointer changes the tint at once.
        view.change([&view] { view.scheme = ColorScheme::dark; });
        EXPECT_EQ(view.effects().tints.at(0).color, colorVariable("glass-hover", ColorScheme::dark, {}));
        view.driver.leave();
        EXPECT_TRUE(view.effects().tints.empty());
    }
}

TEST(WebHoverTest, AnUnknownVariableGivesAClearTint) {
    Hovered view([](bool active) { return webHover(content(), "tint", 4, "no-such-variable", active); });
    view.driver.hover("view");
    // Asserted, not just expected, because the next line indexes the list. The tint is still drawn
    // for an unknown name; only its alpha is 0.
    ASSERT_EQ(view.effects().tints.size(), 1u);
    EXPECT_EQ(view.effects().tints[0].color.alpha, 0);
}

TEST(WebHoverTest, TheTintTakesNoHits) {
    int taps = 0;
    Hovered view([&taps](bool active) {
        // The gesture sits on the content inside webHover, so a click reaches it only by passing
        // the tint drawn over it.
        return webHover(content().onTapGesture([&taps] { ++taps; }), "tint", 4, "glass-hover", active);
    });
    view.driver.hover("view");
    // Makes sure the tint is really there before the click; without it the click would prove
    // nothing.
    ASSERT_EQ(view.effects().tints.size(), 1u);
    view.driver.click("view");
    EXPECT_EQ(taps, 1);
}

TEST(WebHoverTest, InactiveOrDisabledShowNothingAndComeBackWithoutANewEntry) {
    // One row for each effect, with its own test for being seen. The lift and the link are matched
    // by exact values, 0.05 and 0.72, and the lift's value is that of the light scheme, which
    // Hovered starts with.
    const struct {
        const char* name;
        std::function<ui::View(bool)> make;
        std::function<bool(const facetest::Effects&)> shows;
    } effects[] = {
        {"tint", [](bool active) { return webHover(content(), "e", 4, "glass-hover", active); },
         [](const facetest::Effects& seen) { return !seen.tints.empty(); }},
        {"lift", [](bool active) { return webBrightHover(content(), "e", active); },
         [](const facetest::Effects& seen) { return seen.brightness == std::vector<double>{0.05}; }},
        {"link", [](bool active) { return webLinkHover(content(), "e", active); },
         [](const facetest::Effects& seen) { return seen.opacity == 0.72; }},
    };
    for (const auto& effect : effects) {
        SCOPED_TRACE(effect.name);
        Hovered view(effect.make);
        // The pointer enters once and then rests. The changes below touch only active and
        // disabled, so an effect that returns must still know that the pointer is over it.
        view.driver.hover("view");
        EXPECT_TRUE(effect.shows(view.effects()));
        view.change([&view] { view.active = false; });
        EXPECT_FALSE(effect.shows(view.effects()));
        view.change([&view] { view.active = true; });
        EXPECT_TRUE(effect.shows(view.effects()));
        view.change([&view] { view.disabled = true; });
        EXPECT_FALSE(effect.shows(view.effects()));
        view.change([&view] { view.disabled = false; });
        EXPECT_TRUE(effect.shows(view.effects()));
    }
}

TEST(WebHoverTest, BrightnessLiftPerScheme) {
    for (const auto& [scheme, lift] :
         {std::pair{ColorScheme::light, 0.05}, std::pair{ColorScheme::dark, 0.06}}) {
        Hovered view([](bool active) { return webBrightHover(content(), "lift", active); });
        // The scheme is set before the pointer arrives, so the lift is read for a hover that began
        // in that scheme. The list must hold one value: 0.05 in light, 0.06 in dark.
        view.change([&view, scheme] { view.scheme = scheme; });
        view.driver.hover("view");
        EXPECT_EQ(view.effects().brightness, std::vector<double>{lift});
    }
}

// Button styles: the tint or fade while over (none while selected), the dip while pressed,
// and the whole rectangle taking hits.
TEST(WebHoverTest, ButtonStylesHoverPressAndTakeHitsOverTheirRectangle) {
    // Two marks with empty space between them: only the rectangle makes the gap pressable.
    const ui::View label = ui::HStack({ui::ColorView({1, 2, 3, 1}).frame(10, 10), ui::Spacer(),
                                       ui::ColorView({1, 2, 3, 1}).frame(10, 10)})
                               .frame(80, 30);
    // What each style should show in the light scheme: whether a tint appears, and the opacity of
    // its fade. An opacity of 1 marks a row without a fade.
    const struct {
        const char* name;
        ui::ButtonStyle style;
        bool tints;
        double opacity;
    } cases[] = {
        {"hover", WebHoverButtonStyle(6, "glass-hover", false), true, 1},
        {"hover selected", WebHoverButtonStyle(6, "glass-hover", true), false, 1},
        {"link", WebLinkButtonStyle(), false, 0.72},
        {"plain", WebPlainButtonStyle(), false, 1},
        {"press", WebPressStyle(), false, 1},
        {"dip", PressDipButtonStyle(0.5), false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int clicks = 0;
        // The flag for active goes unused, since hover and press are handled by the button style.
        // The closure refers to clicks and c, which both last for the whole turn of the loop.
        Hovered view([&](bool) {
            return ui::Button(
                "b", label, [&clicks] { ++clicks; }, c.style);
        });
        const ui::Rect frame = view.driver.frameOf("view");
        // The two marks, each 10 wide, sit at the ends of a label 80 wide, so its centre at 40
        // falls in the gap that runs from 10 to 70. The press and the release use the same point.
        view.driver.moveTo(frame.center());
        const facetest::Effects over = view.effects();
        EXPECT_EQ(over.tints.size(), c.tints ? 1u : 0u);
        EXPECT_TRUE(over.brightness.empty());
        view.driver.pressAt(frame.center());
        const facetest::Effects held = view.effects();
        // Hovering gave no brightness and holding gives exactly one value, so the dip comes from
        // the press alone. The tint count stays as it was, so a press does not remove the hover
        // tint.
        EXPECT_EQ(held.brightness, std::vector<double>{macPressBrightness(ColorScheme::light)});
        EXPECT_EQ(held.tints.size(), c.tints ? 1u : 0u);
        std::vector<facetest::Drawn> drawn;
        // Kept in a named local because the drawn entries hold pointers to commands, which are
        // read further down.
        const ui::DisplayList list = view.driver.host().draw();
        facetest::collect(list, 1, drawn);
        // The fade holds the face whatever the press does; the press never scales.
        EXPECT_EQ(std::ranges::count_if(drawn,
                                        [&](const facetest::Drawn& d) {
                                            const auto* faded = std::get_if<ui::OpacityCommand>(d.command);
                                            // With 0.72 at least one such command must be found;
                                            // with 1 none may match, as a row without a fade
                                            // should not draw an opacity command of 1.
                                            return faded && faded->opacity == c.opacity;
                                        }) > 0,
                  c.opacity != 1);
        EXPECT_FALSE(std::ranges::any_of(drawn, [](const facetest::Drawn& d) {
            return std::holds_alternative<ui::TransformCommand>(*d.command);
        }));
        // The press began in the empty gap, so this single click shows that the gap takes hits as
        // the marks do.
        view.driver.releaseAt(frame.center());
        EXPECT_EQ(clicks, 1);
    }
}

TEST(PressDipTest, DipsAtOnceAndReleasesWithAnEaseOutOverATenthAndAHalf) {
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        // Lives outside the view and is captured by reference, so change() can flip it and the
        // next body passes the new value to pressDip.
        bool pressed = false;
        Hovered view([&pressed](bool) { return pressDip(content(), pressed, 0.96); });
        view.change([&view, scheme] { view.scheme = scheme; });
        EXPECT_TRUE(view.effects().brightness.empty());
        // Even inside an animated change the dip comes at once.
        ui::withAnimation(ui::Animation::linear(1), [&] { view.change([&pressed] { pressed = true; }); });
        const double dip = macPressBrightness(scheme);
        // Read without advancing the clock. A dip that followed the surrounding linear animation
        // would not have its full value yet.
        EXPECT_EQ(view.effects().brightness, std::vector<double>{dip});
        // This change is made outside withAnimation, so the easing seen below has to come from
        // pressDip itself.
        view.change([&pressed] { pressed = false; });
        view.driver.advance(0.06);
        // at(0) throws if the list is empty, so a release that jumped straight to rest would fail
        // here.
        const double midway = view.effects().brightness.at(0);
        // Ease-out: more than half of the way back at half the time.
        EXPECT_LT(std::abs(midway), std::abs(dip) / 2);
        EXPECT_GT(std::abs(midway), 0);
        view.driver.advance(0.06);
        // After two steps of 0.06 the release is over at 0.12, and the effect is gone from the
        // list, not drawn with a brightness of zero.
        EXPECT_TRUE(view.effects().brightness.empty());
    }
}

} // namespace
} // namespace quorin
