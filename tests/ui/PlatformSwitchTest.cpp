// The desktop's standard switch, drawn: a click or Space flips the binding, a disabled one is
// dimmed and ignores both, and screen readers hear a toggle with its value.
#include "ui/PlatformSwitch.hpp"
#include "tests/design/DrawnCommands.hpp"
#include "ui/Observable.hpp"
#include "ui/ViewDriver.hpp"

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

namespace quorin::ui {
namespace {

// Holds the value and the driver that shows it. The lambdas keep `this`, so an Owner must stay
// where it was constructed.
struct Owner {
    explicit Owner(bool disabled)
        : driver(
              [this, disabled] {
                  // Reading through get() while the view builds is what makes a later change of
                  // `on` reach the switch.
                  const Binding<bool> bound([this] { return on.get(); },
                                            [this](bool value) { on.set(value); });
                  return PlatformSwitch("wifi", bound, DynamicColor{{31, 31, 34, 1}, {140, 140, 144, 1}},
                                        "Wi-Fi")
                      .identifier("switch")
                      .disabled(disabled);
              },
              {100, 50}) {
        driver.advance(0);
    }

    // Must stay above the driver: members are constructed in order, and the driver's view reads
    // this one.
    Observable<bool> on{false};
    ViewDriver driver;
};

TEST(PlatformSwitchTest, ClicksAndSpaceFlipTheBindingUnlessDisabled) {
    for (const bool disabled : {false, true}) {
        Owner owner(disabled);
        EXPECT_EQ(owner.driver.frameOf("switch").size,
                  (Size{PlatformSwitchMetrics::width, PlatformSwitchMetrics::height}));
        owner.driver.click("switch");
        EXPECT_EQ(owner.on.peek(), !disabled);
        // The enabled switch goes from on back to off and the disabled one never left off, so both
        // expect false and "Off" from here on.
        owner.driver.key(GDK_KEY_space);
        EXPECT_FALSE(owner.on.peek());
        const Accessibility element = owner.driver.accessibility("switch");
        EXPECT_EQ(element.label, "Wi-Fi");
        EXPECT_TRUE(element.traits.toggle);
        EXPECT_EQ(element.value, "Off");
        std::vector<facetest::Drawn> drawn;
        const DisplayList list = owner.driver.host().draw();
        facetest::collect(list, 1, drawn);
        // The lowest opacity of all drawn items: one dimmed item is enough to bring it below 1.
        double opacity = 1;
        for (const facetest::Drawn& item : drawn)
            opacity = std::min(opacity, item.opacity);
        EXPECT_DOUBLE_EQ(opacity, disabled ? PlatformSwitchMetrics::disabledOpacity : 1);
    }
}

TEST(PlatformSwitchTest, ValueIsSpokenAndTheKnobSlides) {
    Owner owner(false);
    owner.driver.click("switch");
    EXPECT_EQ(owner.driver.accessibility("switch").value, "On");
    EXPECT_TRUE(owner.driver.accessibility("switch").traits.selected);
    // The value and the spoken text change at once, while the knob is still on its way.
    EXPECT_TRUE(owner.driver.host().context()->isAnimating());
    // Advancing by exactly the slide's length must end the animation, with no frame left over.
    owner.driver.advance(PlatformSwitchMetrics::slideSeconds);
    EXPECT_FALSE(owner.driver.host().context()->isAnimating());
}

} // namespace
} // namespace quorin::ui
