/*
 * Pins the measures, colours, fonts and animation of the native look, and the values that
 * macNativeChrome puts into the environment of its content. Most tests read MacLook directly. The
 * environment tests go through `seenBy`, which lays out a probe inside a wrapper and returns the
 * environment that reached it, so they check what content receives and not what was passed in.
 * Several of them rely on entries having a default when nothing was written.
 */
#include "design/MacLook.hpp"

#include "design/UiColors.hpp"
#include "ui/EnvironmentReader.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace quorin {
namespace {

using ui::ColorScheme;

// The environment the content sees when laid out under the outer one.
ui::Environment seenBy(const std::function<ui::View(ui::View)>& wrap, const ui::Environment& outer = {}) {
    // The optional tells a probe that never ran from one that saw a default environment. It is
    // shared because the view's closure holds it too.
    auto seen = std::make_shared<std::optional<ui::Environment>>();
    const ui::View probe = ui::EnvironmentReader([seen](const ui::Environment& values) {
        *seen = values;
        // The content draws nothing; the copy made just before is all the layout is run for.
        return ui::EmptyView();
    });
    ui::layout(wrap(probe), ui::ProposedSize::of({100, 100}), outer);
    // An ASSERT can't be used in a function that returns a value, so a failure is recorded and the
    // fallback below avoids reading an empty optional.
    EXPECT_TRUE(seen->has_value());
    return seen->value_or(ui::Environment{});
}

TEST(MacLookTest, NativeChromeByDefaultSetsTheThreeValues) {
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        ui::Environment outer;
        outer.colorScheme = scheme;
        // macNativeLook is left unset, so its default of true selects the native values. The
        // scheme set outside decides which chrome is built.
        const ui::Environment seen = seenBy([](ui::View v) { return macNativeChrome(v); }, outer);
        const NativeChrome* chrome = nativeChrome(seen);
        ASSERT_NE(chrome, nullptr);
        EXPECT_EQ(*chrome, MacLook::chrome(scheme));
        EXPECT_EQ(seen.nativeShadowScale, 0.5);
        EXPECT_EQ(seen.entries.get(ui::controlSizeEntry), ui::ControlSize::large);
    }
}

TEST(MacLookTest, WithoutTheNativeLookTheChromeIsTheWebOne) {
    ui::Environment outer;
    // Everything else is set to something other than the expected result, so the test shows that
    // the values are actively put back: the chrome is removed, 0.3 becomes 1.0 and small becomes
    // regular. Values merely left alone would fail.
    outer.entries.set(macNativeLook, false);
    setNativeChrome(outer, MacLook::chrome(ColorScheme::light));
    outer.nativeShadowScale = 0.3;
    outer.entries.set(ui::controlSizeEntry, ui::ControlSize::small);
    const ui::Environment seen = seenBy([](ui::View v) { return macNativeChrome(v); }, outer);
    EXPECT_EQ(nativeChrome(seen), nullptr);
    EXPECT_EQ(seen.nativeShadowScale, 1.0);
    EXPECT_EQ(seen.entries.get(ui::controlSizeEntry), ui::ControlSize::regular);
}

TEST(MacLookTest, EnvironmentEntriesReadTheirDefaultsUntilWritten) {
    ui::Environment values;
    EXPECT_TRUE(values.entries.get(macNativeLook));
    EXPECT_EQ(values.entries.get(macBarRoom), 60);
    EXPECT_FALSE(values.entries.get(screenUnderPhoneBar));
    EXPECT_EQ(values.entries.get(ui::controlSizeEntry), ui::ControlSize::regular);

    const ui::Environment seen = seenBy([](ui::View v) {
        return v.environment([](ui::Environment& inner) {
            // Zero is a real value here and must not be mistaken for an unset entry, which would
            // read as 60.
            inner.entries.set(macBarRoom, 0.0);
            inner.entries.set(screenUnderPhoneBar, true);
        });
    });
    EXPECT_EQ(seen.entries.get(macBarRoom), 0);
    EXPECT_TRUE(seen.entries.get(screenUnderPhoneBar));
    EXPECT_TRUE(seen.entries.get(macNativeLook));

    ui::Environment other = seen;
    // Reset returns to the entry's default of 60, not to the 0 that was written before.
    other.entries.reset(macBarRoom);
    EXPECT_EQ(other.entries.get(macBarRoom), 60);
    // Equality of environments takes the entries into account; this one entry is the only
    // difference.
    EXPECT_NE(other, seen);
}

TEST(MacLookTest, ComputedMeasuresFollowTheirParts) {
    // The expected numbers are written out, so changing one of the parts these are computed from
    // shows up here.
    EXPECT_EQ(MacLook::barHeight, 60);
    EXPECT_EQ(MacLook::rowPitch, 34);
    EXPECT_EQ(MacLook::segmentHeight, 34);
    EXPECT_EQ(MacLook::minWindowSize, (ui::Size{820, 520}));
}

TEST(MacLookTest, NamedColoursSwapWithTheScheme) {
    EXPECT_EQ(MacLook::Colors::accent.resolve(ColorScheme::light), (RGBA{31, 31, 34, 1}));
    EXPECT_EQ(MacLook::Colors::accent.resolve(ColorScheme::dark), (RGBA{242, 242, 243, 1}));
    EXPECT_EQ(MacLook::Colors::onAccent.resolve(ColorScheme::light), (RGBA{255, 255, 255, 1}));
    EXPECT_EQ(MacLook::Colors::onAccent.resolve(ColorScheme::dark), (RGBA{16, 16, 17, 1}));
    EXPECT_EQ(MacLook::Colors::raised.resolve(ColorScheme::light), (RGBA{255, 255, 255, 1}));
    // In dark the raised colour is white at 0.16, so unlike the opaque light one it lets what lies
    // beneath show through.
    EXPECT_EQ(MacLook::Colors::raised.resolve(ColorScheme::dark), (RGBA{255, 255, 255, 0.16}));
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        EXPECT_EQ(MacLook::Colors::selection.resolve(scheme), MacLook::Colors::hover.resolve(scheme));
        // Track and panel are the hover colour at 0.7 and 0.6 of its alpha, so a change to hover
        // moves both. EXPECT_DOUBLE_EQ allows for the rounding of the product.
        EXPECT_DOUBLE_EQ(MacLook::Colors::track.resolve(scheme).a,
                         MacLook::Colors::hover.resolve(scheme).a * 0.7);
        EXPECT_DOUBLE_EQ(MacLook::Colors::panel.resolve(scheme).a,
                         MacLook::Colors::hover.resolve(scheme).a * 0.6);
    }
}

TEST(MacLookTest, ChromeCarriesTheTextSizesAndColours) {
    const NativeChrome chrome = MacLook::chrome(ColorScheme::dark);
    EXPECT_EQ(chrome.title, 22);
    EXPECT_EQ(chrome.title3, 15);
    EXPECT_EQ(chrome.body, 13);
    EXPECT_EQ(chrome.small, 11);
    EXPECT_EQ(chrome.accent, (RGBA{242, 242, 243, 1}));
    EXPECT_EQ(chrome.onAccent, (RGBA{16, 16, 17, 1}));
    // Compared with the named colour and not with numbers, so the chrome has to follow it when it
    // changes.
    EXPECT_EQ(chrome.hover, MacLook::Colors::hover.dark);
    EXPECT_FALSE(chrome.dynamicType);
    EXPECT_FALSE(chrome.brandText);
}

TEST(MacLookTest, TheTabFontIsTheBodyNotTheSmallStyle) {
    EXPECT_EQ(MacLook::Text::tab(), MacLook::Text::body());
    EXPECT_NE(MacLook::Text::tab(), MacLook::Text::small());
    EXPECT_EQ(MacLook::Text::smallStrong().size, 11);
    EXPECT_EQ(MacLook::Text::title().size, 22);
}

TEST(MacLookTest, TheAnimationIsTheSpringUnlessMotionIsReduced) {
    // Reduced motion gives no animation at all, not a short one, so callers have to handle an
    // empty result.
    EXPECT_EQ(MacLook::animation(true), std::nullopt);
    const std::optional<ui::Animation> spring = MacLook::animation(false);
    ASSERT_TRUE(spring.has_value());
    // A second optional: it is empty when the animation is not a spring, so both checks are needed
    // before the parameters are read.
    ASSERT_TRUE(spring->springParameters().has_value());
    EXPECT_EQ(spring->springParameters()->response, 0.18);
    // A damping fraction of 1 is critical damping: the spring settles without overshooting.
    EXPECT_EQ(spring->springParameters()->dampingFraction, 1);
}

} // namespace
} // namespace quorin
