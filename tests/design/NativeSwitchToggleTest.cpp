// The toggle row with the desktop's standard switch: the switch writes the binding, the row
// reads as one element named by its label, and a disabled row ignores clicks.
#include "design/Switch.hpp"
#include "tests/design/DrawnCommands.hpp"
#include "ui/Observable.hpp"
#include "ui/PlatformSwitch.hpp"
#include "ui/Text.hpp"
#include "ui/ViewDriver.hpp"

#include <gtest/gtest.h>

namespace quorin {
namespace {

TEST(NativeSwitchToggleTest, TheSwitchWritesTheBindingUnlessTheRowIsDisabled) {
    for (const bool disabled : {false, true}) {
        ui::Observable<bool> on(false);
        ui::ViewDriver driver(
            [&on, disabled] {
                const ui::Binding<bool> bound([&on] { return on.get(); },
                                              [&on](bool value) { on.set(value); });
                return nativeSwitchToggle("sync", ui::Text("Background sync"), bound)
                    .disabled(disabled)
                    .frame(320, 30);
            },
            {320, 30});
        driver.host().setEnvironment(facetest::faceEnvironment());
        driver.advance(0);
        EXPECT_EQ(driver.frameOf("sync:switch").size,
                  (ui::Size{ui::PlatformSwitchMetrics::width, ui::PlatformSwitchMetrics::height}));
        EXPECT_DOUBLE_EQ(driver.frameOf("sync:switch").maxX(), 320);
        driver.click("sync:switch");
        EXPECT_EQ(on.peek(), !disabled);
        const ui::Accessibility element = driver.accessibility("sync");
        EXPECT_EQ(element.label, "Background sync");
        EXPECT_EQ(element.value, disabled ? "Off" : "On");
        EXPECT_TRUE(element.traits.toggle);
        // The label is no button: clicking it changes nothing.
        driver.moveTo({10, 15});
        driver.pressAt({10, 15});
        driver.releaseAt({10, 15});
        EXPECT_EQ(on.peek(), !disabled);
    }
}

} // namespace
} // namespace quorin
