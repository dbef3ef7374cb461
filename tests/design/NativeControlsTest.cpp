// The native-look push button, chips, badges, the switch and the sync status as a user meets
// them: sizes and hit areas, what clicks do, what screen readers hear, and the sync pulse on a
// manual clock.
#include "design/Buttons.hpp"
#include "design/Chips.hpp"
#include "design/Palette.hpp"
#include "design/QuorinFont.hpp"
#include "design/Switch.hpp"
#include "design/SyncStatus.hpp"
#include "design/UiColors.hpp"
#include "tests/design/DrawnCommands.hpp"
#include "ui/Button.hpp"
#include "ui/Text.hpp"
#include "ui/ViewDriver.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace quorin {
namespace {

using facetest::faceEnvironment;

// Checks the controls through layout, drawn commands, accessibility and the callbacks they run.
// driverFor wraps a view function in a ViewDriver, gives it the test environment and advances by
// zero so that the first frame is settled before a test looks at it. Counters and values live
// behind shared pointers that the view function and its callbacks capture. When a test changes
// such a value from outside, it invalidates the host's context and then advances by zero, in that
// order, to have the view built again.
std::unique_ptr<ui::ViewDriver> driverFor(std::function<ui::View()> body, ui::Size size = {300, 120}) {
    auto driver = std::make_unique<ui::ViewDriver>(std::move(body), size);
    driver->host().setEnvironment(faceEnvironment());
    driver->advance(0);
    return driver;
}

// Clicks at a point instead of at a named view, so tests can aim at a corner or just beside a
// frame. The closing zero step lets the view settle before the result is read.
void clickAt(ui::ViewDriver& driver, ui::Point point) {
    driver.moveTo(point);
    driver.pressAt(point);
    driver.releaseAt(point);
    driver.advance(0);
}

TEST(QuorinButtonStyleTest, HeightAndWidthBySize) {
    // Text style, side padding and fixed height for each size; the padding counts on both sides.
    const struct {
        QuorinButtonSize size;
        TextStyle text;
        double padding;
        double height;
    } cases[] = {
        {QuorinButtonSize::small, TextStyle::caption, 10, 28},
        {QuorinButtonSize::medium, TextStyle::button, 14, 34},
        {QuorinButtonSize::large, TextStyle::button, 18, 40},
    };
    for (const auto& row : cases) {
        const QuorinButtonMetrics metrics = QuorinButtonStyle::metrics(row.size);
        EXPECT_EQ(metrics.textStyle, row.text);
        const QuorinButtonStyle style{QuorinButtonKind::secondary, row.size, false};
        const ui::View button = ui::Button(
            "b", ui::Text("Save"), [] {}, style);
        const ui::Placed placed = ui::layout(button, ui::ProposedSize::ideal(), faceEnvironment());
        EXPECT_DOUBLE_EQ(placed.frame.height(), row.height);
        const double label = facetest::lineWidth(quorinFont(ui::Text("Save"), row.text));
        // The label is measured on its own in the same font. A small button is then the label plus
        // 2 x 10 wide; the tolerance allows for rounding in the text measurement.
        EXPECT_NEAR(placed.frame.width(), label + 2 * row.padding, 0.01);

        const QuorinButtonStyle wide{QuorinButtonKind::secondary, row.size, true};
        // Full width takes the proposed 260 whatever the label needs.
        const ui::Placed full = ui::layout(ui::Button(
                                               "b", ui::Text("Save"), [] {}, wide),
                                           ui::ProposedSize::of({260, 100}), faceEnvironment());
        EXPECT_DOUBLE_EQ(full.frame.width(), 260);
    }
}

TEST(QuorinButtonStyleTest, LongLabelStaysOnOneTruncatedLine) {
    const ui::View button = ui::Button(
        "b", ui::Text("A label far too long for the button it sits in"), [] {}, QuorinButton::primary);
    const facetest::DrawnFace face = facetest::drawFace(button.frame(120, 60), faceEnvironment());
    const auto texts = face.texts();
    // Must stop the test on failure, because the next lines index the first text.
    ASSERT_EQ(texts.size(), 1u);
    ASSERT_EQ(texts[0].layout->lines().size(), 1u);
    // A single line would not be enough: without truncation the label would run out of the 120
    // points.
    EXPECT_TRUE(texts[0].layout->lines()[0].truncated);
}

TEST(QuorinButtonStyleTest, CornersTakeClicksAndDisabledButtonsDoNothing) {
    for (const bool disabled : {false, true}) {
        // Shared because the view function and the button's action hold it beyond this scope's own
        // use.
        auto runs = std::make_shared<int>(0);
        auto held = driverFor([runs, disabled] {
            return ui::Button(
                       "b", ui::Text("Save"), [runs] { ++*runs; }, QuorinButton::secondary)
                .disabled(disabled)
                .identifier("button");
        });
        ui::ViewDriver& driver = *held;
        const ui::Rect frame = driver.frameOf("button");
        // Outside the rounded background, inside the rectangle.
        clickAt(driver, {frame.minX() + 0.5, frame.minY() + 0.5});
        // The whole rectangle takes clicks, not just the rounded shape; disabling turns the same
        // click into nothing.
        EXPECT_EQ(*runs, disabled ? 0 : 1);
    }
}

TEST(ChipTest, ActionChipTakesClicksTenPointsOutside) {
    // outside is the distance beyond the chip's right edge, negative for a point within it. With a
    // growth of 10, a click 9.5 away runs the action and one 10.5 away does not.
    const struct {
        double outside;
        bool withAction;
        int runs;
    } cases[] = {
        {-1, true, 1},  // inside
        {9.5, true, 1}, // within the grown area
        {10.5, true, 0},
        {5, false, 0}, // no action: no grown area (and nothing to run)
    };
    for (const auto& row : cases) {
        auto runs = std::make_shared<int>(0);
        auto held = driverFor([runs, &row] {
            std::function<void()> action;
            // Leaving the function empty is what makes a chip without an action.
            if (row.withAction) action = [runs] { ++*runs; };
            const ui::View chip = Chip("Recent", std::nullopt, std::nullopt, false, action);
            // The spacers keep the chip away from the window's edges, so there is room beside it
            // to click in.
            return ui::HStack({ui::Spacer(), chip.identifier("chip"), ui::Spacer()}).frame(300, 120);
        });
        ui::ViewDriver& driver = *held;
        const ui::Rect frame = driver.frameOf("chip");
        clickAt(driver, {frame.maxX() + row.outside, frame.center().y});
        EXPECT_EQ(*runs, row.runs) << row.outside;
    }
}

// Counts the filled shapes in the current drawing, including those in nested lists.
std::size_t fillCount(ui::ViewDriver& driver) {
    std::vector<facetest::Drawn> drawn;
    // Kept in a local because the collected items point at commands inside the list.
    const ui::DisplayList list = driver.host().draw();
    facetest::collect(list, 1, drawn);
    return std::count_if(drawn.begin(), drawn.end(), [](const facetest::Drawn& item) {
        return std::holds_alternative<ui::ShapeFillCommand>(*item.command);
    });
}

TEST(ChipTest, ActionChipsAreButtonsNamedByTheirContent) {
    for (const bool selected : {true, false}) {
        auto held = driverFor([selected] {
            return Chip("Pinned", std::string("pin"), 3, selected, [] {}).body().identifier("chip");
        });
        ui::ViewDriver& driver = *held;
        const ui::Accessibility element = driver.accessibility("chip");
        EXPECT_EQ(element.traits.selected, selected);
        EXPECT_TRUE(element.traits.button);
        // Title and count are joined into one name; the symbol is not spoken.
        EXPECT_EQ(element.label, "Pinned, 3");
    }
}

TEST(ChipTest, ChipWithoutActionHasNoHoverAndNoTraits) {
    for (const bool withAction : {false, true}) {
        // The chip is selected in both rounds, so a missing selected trait comes from the missing
        // action and not from its state.
        auto held = driverFor([withAction] {
            std::function<void()> action;
            if (withAction) action = [] {};
            return Chip("Pinned", std::nullopt, std::nullopt, true, action).body().identifier("chip");
        });
        ui::ViewDriver& driver = *held;
        // Counted before the pointer arrives, so the test compares against the chip's own look and
        // does not depend on how many fills that has.
        const std::size_t resting = fillCount(driver);
        driver.hover("chip");
        driver.advance(0);
        // The hover tint is one fill more.
        EXPECT_EQ(fillCount(driver), resting + (withAction ? 1 : 0));
        bool traits = false;
        // Looks through the whole tree, not at one named element, so a trait on an inner view
        // would be found too.
        for (const ui::AccessibleElement& element : ui::accessibleElements(driver.host().tree()))
            traits = traits || element.element.traits.selected || element.element.traits.button;
        EXPECT_EQ(traits, withAction);
    }
}

TEST(ChipTest, TitleNeverWraps) {
    // The proposed width of 60 is too narrow for the title and the count, which would make text
    // wrap if it could.
    const facetest::DrawnFace face =
        facetest::drawFace(Chip("Work in progress", std::nullopt, 1234, false, {}), faceEnvironment(),
                           ui::ProposedSize::of({60, 100}));
    for (const ui::TextCommand& text : face.texts())
        EXPECT_EQ(text.layout->lines().size(), 1u);
    // The height staying at its minimum confirms that no second line was added.
    EXPECT_DOUBLE_EQ(face.placed.frame.height(), Chip::minHeight);
}

TEST(BadgeTest, CapsTheDrawingNotTheSpokenCount) {
    // Only counts above 99 are shortened. Zero and negative counts are drawn as they are, so
    // hiding an empty badge is up to the owner.
    const struct {
        std::int64_t count;
        const char* shown;
    } cases[] = {{0, "0"}, {-4, "-4"}, {7, "7"}, {99, "99"}, {100, "99+"}, {1000, "99+"}};
    for (const auto& row : cases) {
        const Badge badge{row.count, Badge::Tone::ember};
        const facetest::DrawnFace face = facetest::drawFace(badge, faceEnvironment());
        EXPECT_TRUE(face.showsOneWholeLine(row.shown)) << row.count;
        auto held = driverFor([badge] { return badge.body().identifier("badge"); });
        ui::ViewDriver& driver = *held;
        // The spoken label keeps the exact number: 1000 is drawn as 99+ but read as 1000.
        EXPECT_EQ(driver.accessibility("badge").label, std::to_string(row.count));
    }
}

TEST(BadgeTest, OneDigitIsASquareAndLongerCountsWiden) {
    const ui::Placed one =
        ui::layout(Badge{5, Badge::Tone::neutral}, ui::ProposedSize::ideal(), faceEnvironment());
    EXPECT_DOUBLE_EQ(one.frame.width(), Badge::side);
    EXPECT_DOUBLE_EQ(one.frame.height(), Badge::side);
    // 250 is drawn as 99+, three characters, so it needs more than the minimum width; the height
    // must not grow with it.
    const ui::Placed capped =
        ui::layout(Badge{250, Badge::Tone::neutral}, ui::ProposedSize::ideal(), faceEnvironment());
    EXPECT_GT(capped.frame.width(), Badge::side);
    EXPECT_DOUBLE_EQ(capped.frame.height(), Badge::side);
}

TEST(SignalDotTest, SevenPointSquare) {
    const ui::Placed dot =
        ui::layout(SignalDot{{0, 200, 0, 1}}, ui::ProposedSize::ideal(), faceEnvironment());
    EXPECT_DOUBLE_EQ(dot.frame.width(), 7);
    EXPECT_DOUBLE_EQ(dot.frame.height(), 7);
}

TEST(QuorinSwitchTest, OwnerThatIgnoresChangeKeepsTheSwitchWhereItWas) {
    auto heard = std::make_shared<std::vector<bool>>();
    auto held = driverFor([heard] {
        // The view is built with false each time and the callback merely records what it is asked
        // for.
        return QuorinSwitch("Sync", false, false, [heard](bool value) { heard->push_back(value); })
            .body()
            .identifier("switch");
    });
    ui::ViewDriver& driver = *held;
    for (int click = 0; click < 3; ++click)
        driver.click("switch");
    // Each click asks for the opposite of the value shown. A switch that kept its own state would
    // have reported true, false, true.
    EXPECT_EQ(*heard, (std::vector<bool>{true, true, true}));
    const ui::Accessibility element = driver.accessibility("switch");
    EXPECT_EQ(element.value, "Off");
    EXPECT_EQ(element.label, "Sync");
    EXPECT_TRUE(element.traits.toggle);
    EXPECT_EQ(driver.frameOf("switch").size, (ui::Size{QuorinSwitch::width, QuorinSwitch::height}));
}

TEST(QuorinSwitchTest, DisabledSwitchIgnoresClicksAlsoInsideADisabledView) {
    // The first flag is the switch's own, the second comes from the view around it; either one is
    // enough to block the click.
    const struct {
        bool disabled;
        bool surroundingDisabled;
        int heard;
    } cases[] = {{false, false, 1}, {true, false, 0}, {false, true, 0}};
    for (const auto& row : cases) {
        auto heard = std::make_shared<int>(0);
        auto held = driverFor([heard, &row] {
            return QuorinSwitch("Sync", true, row.disabled, [heard](bool) { ++*heard; })
                .body()
                .disabled(row.surroundingDisabled)
                .identifier("switch");
        });
        ui::ViewDriver& driver = *held;
        driver.click("switch");
        EXPECT_EQ(*heard, row.heard);
        // Draws the same combination apart from the driver, with an empty callback, to look at its
        // fading.
        const facetest::DrawnFace face = facetest::drawFace(
            QuorinSwitch("Sync", true, row.disabled, {}).body().disabled(row.surroundingDisabled));
        // Starts at 1, so a drawing without an opacity group counts as fully visible; otherwise
        // the strongest fade is taken.
        double opacity = 1;
        for (const auto& [command, shown] : face.all<ui::OpacityCommand>())
            opacity = std::min(opacity, command.opacity);
        // heard doubles as the enabled flag here: a switch that heard the click must be drawn in
        // full.
        EXPECT_DOUBLE_EQ(opacity, row.heard ? 1 : QuorinSwitch::disabledOpacity);
    }
}

TEST(QuorinSwitchTest, MotionFollowsReduceMotion) {
    ui::Environment environment;
    environment.reduceMotion = true;
    // The flag chooses between two motions in either mode. With Reduce Motion, false gives a plain
    // 0.12 s animation and true a custom curve; without it, true gives a linear 0.08 s and false a
    // spring.
    EXPECT_EQ(QuorinSwitch::animation(environment, false).duration(), 0.12);
    EXPECT_EQ(QuorinSwitch::animation(environment, true).kind(), ui::Animation::Kind::custom);
    environment.reduceMotion = false;
    const ui::Animation linear = QuorinSwitch::animation(environment, true);
    EXPECT_EQ(linear.kind(), ui::Animation::Kind::linear);
    EXPECT_EQ(linear.duration(), 0.08);
    const ui::Animation spring = QuorinSwitch::animation(environment, false);
    // Stops the test if the kind is wrong, since the lines below read parameters that belong to a
    // spring.
    ASSERT_EQ(spring.kind(), ui::Animation::Kind::spring);
    EXPECT_EQ(spring.springParameters()->response, 0.24);
    EXPECT_EQ(spring.springParameters()->dampingFraction, 0.52);
}

TEST(QuorinSwitchTest, ToggleWritesItsBindingAndReadsAsOneElement) {
    auto value = std::make_shared<bool>(false);
    auto held = driverFor([value] {
        return quorinSwitchToggle(
                   "notify", ui::Text("Notifications"),
                   ui::Binding<bool>([value] { return *value; }, [value](bool next) { *value = next; }))
            .frame(260, 30);
    });
    ui::ViewDriver& driver = *held;
    const ui::Rect row = driver.frameOf("notify");
    // The switch sits at the right end of the 260 wide row, so half its width in from the edge is
    // its middle.
    clickAt(driver, {row.maxX() - QuorinSwitch::width / 2, row.center().y});
    EXPECT_TRUE(*value);
    // The binding writes to a plain bool, so the view has to be told to read it again before its
    // spoken value is checked.
    driver.host().context()->invalidate();
    driver.advance(0);
    const ui::Accessibility element = driver.accessibility("notify");
    EXPECT_EQ(element.label, "Notifications");
    EXPECT_EQ(element.value, "On");
    EXPECT_TRUE(element.traits.toggle);
    // Clicking the label does nothing: only the switch is a button.
    clickAt(driver, {row.minX() + 10, row.center().y});
    // The value was already true, so a row that toggled as a whole would have turned it off here.
    EXPECT_TRUE(*value);
}

TEST(SyncIndicatorTest, LabelsSymbolsAndPulses) {
    // The count of waiting changes is added from 1 upwards; 0 and negative counts give the bare
    // word. Just the saving and syncing states pulse.
    const struct {
        SyncIndicator state;
        const char* label;
        const char* symbol;
        bool pulses;
    } cases[] = {
        {SyncIndicator::saved(), "Saved", "icloud", false},
        {SyncIndicator::saving(), "Saving", "icloud", true},
        {SyncIndicator::syncing(std::nullopt), "Syncing", "icloud", true},
        {SyncIndicator::syncing(""), "", "icloud", true},
        {SyncIndicator::syncing("12 of 40"), "12 of 40", "icloud", true},
        {SyncIndicator::offline(0), "Offline", "icloud.slash", false},
        {SyncIndicator::offline(-2), "Offline", "icloud.slash", false},
        {SyncIndicator::offline(1), "Offline, 1 waiting", "icloud.slash", false},
        {SyncIndicator::offline(3), "Offline, 3 waiting", "icloud.slash", false},
        {SyncIndicator::conflict(), "Conflict", "exclamationmark.icloud", false},
        {SyncIndicator::error(std::nullopt), "Couldn't sync", "exclamationmark.icloud", false},
        {SyncIndicator::error("Sign in again to sync"), "Sign in again to sync", "exclamationmark.icloud",
         false},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(row.state.label(), row.label);
        EXPECT_EQ(row.state.symbolName(), row.symbol);
        EXPECT_EQ(row.state.pulses(), row.pulses) << row.label;
    }
    EXPECT_NE(SyncIndicator::syncing(""), SyncIndicator::syncing(std::nullopt));
    // States compare by content: two offline states with the same count are equal.
    EXPECT_EQ(SyncIndicator::offline(2), SyncIndicator::offline(2));
}

// The opacity the dot is drawn at: its fill is the only one in the dot's colour.
double dotOpacity(ui::ViewDriver& driver, const ColorPair& color) {
    std::vector<facetest::Drawn> drawn;
    // Has to outlive the search below, since the collected items point into it.
    const ui::DisplayList list = driver.host().draw();
    // Collecting starts from opacity 1 and reports for each command the opacity it is shown at,
    // groups around it included.
    facetest::collect(list, 1, drawn);
    for (const facetest::Drawn& item : drawn)
        if (const auto* fill = std::get_if<ui::ShapeFillCommand>(item.command))
            if (fill->paint == ui::Paint(toUi(color.light))) return item.opacity;
    ADD_FAILURE() << "no dot";
    // Outside the range of real opacities, so the caller's own comparison fails as well.
    return -1;
}

// Holds the state and the visibility behind shared pointers. The view function captures copies of
// the pointers, so changes made through the fixture reach a running driver. A const fixture can
// still change them, because const covers the pointers and not what they point to.
struct SyncFixture {
    std::shared_ptr<SyncIndicator> state =
        std::make_shared<SyncIndicator>(SyncIndicator::syncing(std::nullopt));
    std::shared_ptr<bool> shown = std::make_shared<bool>(true);

    std::unique_ptr<ui::ViewDriver> driver(bool reduceMotion) const {
        auto made = std::make_unique<ui::ViewDriver>(
            [state = state, shown = shown, reduceMotion] {
                // Returning an empty view takes the status view out of the tree, which is how a
                // test makes it leave.
                if (!*shown) return ui::EmptyView();
                // Set in the tree, so that the first appearance already sees it.
                return SyncStatusView(*state, true)
                    .body()
                    .identifier("sync")
                    .environment(
                        [reduceMotion](ui::Environment& values) { values.reduceMotion = reduceMotion; });
            },
            ui::Size{200, 40});
        made->host().setEnvironment(faceEnvironment());
        made->advance(0);
        return made;
    }
    // Changes the state, then invalidates and advances by zero, so the new state is on screen when
    // this returns while the clock has not moved.
    void set(ui::ViewDriver& driver, SyncIndicator next) const {
        *state = std::move(next);
        driver.host().context()->invalidate();
        driver.advance(0);
    }
};

TEST(SyncStatusViewTest, DotPulsesWhileSyncingAndStopsAtOnceWhenSaved) {
    const SyncFixture fixture;
    auto held = fixture.driver(false);
    ui::ViewDriver& driver = *held;
    EXPECT_DOUBLE_EQ(dotOpacity(driver, Quorin::color.ember), 1);
    // One fade lasts 0.8 s, so 0.4 s is in the middle of it. The test asks for a value strictly
    // between the ends and leaves the shape of the curve open.
    driver.advance(0.4);
    const double halfway = dotOpacity(driver, Quorin::color.ember);
    EXPECT_GT(halfway, SyncStatusView::pulseOpacity);
    EXPECT_LT(halfway, 1);
    driver.advance(0.4);
    EXPECT_NEAR(dotOpacity(driver, Quorin::color.ember), SyncStatusView::pulseOpacity, 1e-9);
    // A total of 1.6 s makes one full cycle, down and back up.
    driver.advance(0.8);
    EXPECT_NEAR(dotOpacity(driver, Quorin::color.ember), 1, 1e-9);
    // Between two pulsing states the pulse goes on.
    fixture.set(driver, SyncIndicator::saving());
    // The cycle goes on from 1.6 s, so another 0.8 s reaches the low point again.
    driver.advance(0.8);
    EXPECT_NEAR(dotOpacity(driver, Quorin::color.ember), SyncStatusView::pulseOpacity, 1e-9);

    // Saved arrives while the dot is at its faintest, so a pulse that faded out slowly would still
    // show here.
    fixture.set(driver, SyncIndicator::saved());
    EXPECT_DOUBLE_EQ(dotOpacity(driver, Quorin::color.moss), 1);
    // Half a second later a leftover pulse would have moved the dot away from full opacity.
    driver.advance(0.5);
    EXPECT_DOUBLE_EQ(dotOpacity(driver, Quorin::color.moss), 1);
    EXPECT_EQ(driver.accessibility("sync").label, "Saved");
}

TEST(SyncStatusViewTest, ReduceMotionKeepsTheDotSteady) {
    const SyncFixture fixture;
    auto held = fixture.driver(true);
    ui::ViewDriver& driver = *held;
    // The steps add up to 0.2, 0.6 and 1.4 s, times at which a running pulse would be below full
    // opacity.
    for (const double step : {0.2, 0.4, 0.8}) {
        driver.advance(step);
        EXPECT_DOUBLE_EQ(dotOpacity(driver, Quorin::color.ember), 1);
    }
}

TEST(SyncStatusViewTest, LeavingEndsThePulseSoThatItStartsAfreshOnReturn) {
    const SyncFixture fixture;
    auto held = fixture.driver(false);
    ui::ViewDriver& driver = *held;
    // Leaves at the faintest point, where a pulse carried over to the next appearance is easiest
    // to see.
    driver.advance(0.8);
    *fixture.shown = false;
    driver.host().context()->invalidate();
    driver.advance(0);
    // Confirms that the view really left the tree; otherwise the rest would test a mere change of
    // state.
    EXPECT_FALSE(driver.exists("sync"));
    *fixture.state = SyncIndicator::offline(2);
    *fixture.shown = true;
    driver.host().context()->invalidate();
    driver.advance(0);
    // The view comes back in a state that does not pulse, so its dot must be at full opacity from
    // the first frame.
    EXPECT_DOUBLE_EQ(dotOpacity(driver, Quorin::color.inkFaint), 1);
    // Time has to pass as well: a surviving pulse could start at full opacity and fade after that.
    driver.advance(0.4);
    EXPECT_DOUBLE_EQ(dotOpacity(driver, Quorin::color.inkFaint), 1);
}

TEST(SyncStatusViewTest, LabelIsSpokenAlsoWhenNotShown) {
    for (const bool showsLabel : {true, false}) {
        auto held = driverFor([showsLabel] {
            return SyncStatusView(SyncIndicator::offline(3), showsLabel).body().identifier("s");
        });
        ui::ViewDriver& driver = *held;
        // The spoken label is the same in both rounds, though in the second one no text is drawn.
        EXPECT_EQ(driver.accessibility("s").label, "Offline, 3 waiting");
        const facetest::DrawnFace face =
            facetest::drawFace(SyncStatusView(SyncIndicator::offline(3), showsLabel), faceEnvironment());
        EXPECT_EQ(face.texts().size(), showsLabel ? 1u : 0u);
    }
}

} // namespace
} // namespace quorin
