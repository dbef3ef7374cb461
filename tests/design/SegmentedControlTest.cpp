// The segmented control as a user meets it: equal shares of the track, one thumb behind the
// selected segment that slides on the house curve, clicks that write the binding, and hover
// fills only on segments that are not selected.
#include "design/SegmentedControl.hpp"
#include "design/ColorVariable.hpp"
#include "tests/design/LiveEffects.hpp"
#include "ui/Observable.hpp"
#include "ui/ViewDriver.hpp"

#include <gtest/gtest.h>

namespace quorin {
namespace {

using facetest::faceEnvironment;

// The last value is missing from the default options on purpose of the tests below: it gives a
// selection that matches no segment.
enum class Shown { list, grid, board, calendar };

struct Owner {
    // Takes its own list of options for the tests that need unusual titles. The zero advance at
    // the end settles the first layout before a test reads frames.
    explicit Owner(Shown initial, std::vector<SegmentedControl<Shown>::Option> options = defaultOptions(),
                   bool reduceMotion = false)
        : selection(initial), options(std::move(options)), driver([this] { return body(); }, {340, 60}) {
        ui::Environment environment = faceEnvironment();
        environment.reduceMotion = reduceMotion;
        driver.host().setEnvironment(environment);
        driver.advance(0);
    }

    static std::vector<SegmentedControl<Shown>::Option> defaultOptions() {
        return {{Shown::list, "List"}, {Shown::grid, "Grid"}, {Shown::board, "Board"}};
    }

    ui::View body() {
        // The setter counts each write, even one that repeats the current value, which lets a test
        // tell a repeated write from no write.
        const ui::Binding<Shown> bound([this] { return selection.get(); },
                                       [this](Shown value) {
                                           ++writes;
                                           selection.set(value);
                                       });
        // 308 plus 16 on each side is the driver's 340. Both numbers come back in the expected
        // frames below.
        return SegmentedControl<Shown>(bound, options).body().frame(308, std::nullopt).padding(16);
    }

    // The number is the segment's place in the options, counted from zero, and not the value of
    // its enum.
    std::string segment(std::size_t index) const { return "segmented:" + std::to_string(index); }
    ui::Rect thumb() { return driver.frameOf("segmented:thumb"); }
    // Counts the drawn tints that equal the light hover colour. The match is by colour alone, so
    // the tests first check that the count is 0 before the pointer arrives.
    std::size_t hoverFills() {
        std::size_t count = 0;
        const ui::Color hover = colorVariable("glass-hover", ui::ColorScheme::light, {});
        for (const facetest::Tint& tint : facetest::effectsOf(driver.host().draw()).tints)
            if (tint.color == hover) ++count;
        return count;
    }

    // The selection, options and counter stand before the driver because its builder and binding
    // reach them through this owner.
    ui::Observable<Shown> selection;
    std::vector<SegmentedControl<Shown>::Option> options;
    int writes = 0;
    ui::ViewDriver driver;
};

TEST(SegmentedControlTest, SegmentsShareTheTrackAndTheThumbCoversTheSelectedOne) {
    Owner owner(Shown::grid);
    // The track's inner width is 308 less its padding on both ends, and three segments divide it
    // equally with no gaps.
    const double share = (308 - 2 * Segmented::trackPadding) / 3;
    for (std::size_t i = 0; i < 3; ++i) {
        const ui::Rect frame = owner.driver.frameOf(owner.segment(i));
        EXPECT_NEAR(frame.width(), share, 0.01) << i;
        EXPECT_GE(frame.height(), Segmented::segmentHeight);
        // Segment i starts at the outer 16, then the track's padding, then i whole shares, so a
        // gap between segments would fail from the second one on.
        EXPECT_DOUBLE_EQ(frame.minX(), 16 + Segmented::trackPadding + share * static_cast<double>(i));
    }
    // The thumb's frame is compared with the segment's whole frame, so it must match in height as
    // well as in width.
    EXPECT_EQ(owner.thumb(), owner.driver.frameOf(owner.segment(1)));
    EXPECT_TRUE(owner.driver.accessibility(owner.segment(1)).traits.selected);
    EXPECT_FALSE(owner.driver.accessibility(owner.segment(0)).traits.selected);
    EXPECT_EQ(owner.driver.accessibility(owner.segment(2)).label, "Board");
    EXPECT_TRUE(owner.driver.accessibility(owner.segment(2)).traits.button);
}

TEST(SegmentedControlTest, AClickWritesTheValueAndTheOneThumbSlidesThere) {
    Owner owner(Shown::list);
    const ui::Rect from = owner.thumb();
    // The target is read before the click, so the end position is checked against a frame that the
    // slide had no part in.
    const ui::Rect to = owner.driver.frameOf(owner.segment(2));
    owner.driver.click(owner.segment(2));
    // The value is written at the click itself; only the thumb takes time to follow.
    EXPECT_EQ(owner.selection.peek(), Shown::board);
    owner.driver.advance(Segmented::slideSeconds / 2);
    const ui::Rect halfway = owner.thumb();
    EXPECT_GT(halfway.minX(), from.minX());
    EXPECT_LT(halfway.minX(), to.minX());
    // The width stays the same on the way, so the thumb moves as one piece and doesn't stretch
    // between the segments.
    EXPECT_DOUBLE_EQ(halfway.width(), from.width());
    // Added to the earlier half, this runs past the end of the slide, so the frames can be
    // compared exactly.
    owner.driver.advance(Segmented::slideSeconds);
    EXPECT_EQ(owner.thumb(), to);
    EXPECT_TRUE(owner.driver.accessibility(owner.segment(2)).traits.selected);
}

TEST(SegmentedControlTest, ASelectionChangedElsewhereSlidesTooAndReduceMotionJumps) {
    for (const bool reduceMotion : {false, true}) {
        Owner owner(Shown::list, Owner::defaultOptions(), reduceMotion);
        const ui::Rect to = owner.driver.frameOf(owner.segment(1));
        // Changes the value behind the control's back, without a click, so the slide has to come
        // from the selection and not from the button.
        owner.selection.set(Shown::grid);
        owner.driver.advance(0.01);
        // After 0.01 the thumb has arrived only if motion is reduced, so the comparison must equal
        // the flag. By the full duration both runs agree.
        EXPECT_EQ(owner.thumb() == to, reduceMotion);
        owner.driver.advance(Segmented::slideSeconds);
        EXPECT_EQ(owner.thumb(), to);
    }
}

TEST(SegmentedControlTest, ClickingTheSelectedSegmentChangesNothing) {
    Owner owner(Shown::grid);
    const ui::Rect before = owner.thumb();
    owner.driver.click(owner.segment(1));
    EXPECT_EQ(owner.writes, 1) << "the segment still writes its own value";
    EXPECT_EQ(owner.selection.peek(), Shown::grid);
    // The write repeats the current value, so nothing may be left running that would keep the view
    // drawing.
    EXPECT_FALSE(owner.driver.host().context()->isAnimating());
    EXPECT_EQ(owner.thumb(), before);
}

TEST(SegmentedControlTest, HoverFillsOnlyTheSegmentsNotSelected) {
    // Hovering the selected first segment gives no fill, while the second gives one. With calendar
    // selected no segment is the selected one, so even the first fills.
    const struct {
        Shown selected;
        std::size_t hovered;
        std::size_t fills;
    } cases[] = {{Shown::list, 0, 0}, {Shown::list, 1, 1}, {Shown::calendar, 0, 1}, {Shown::calendar, 2, 1}};
    for (const auto& row : cases) {
        Owner owner(row.selected);
        EXPECT_EQ(owner.hoverFills(), 0u);
        owner.driver.hover(owner.segment(row.hovered));
        EXPECT_EQ(owner.hoverFills(), row.fills) << row.hovered;
    }
}

TEST(SegmentedControlTest, ASelectionOfNoOptionShowsNoThumbAndNothingSelected) {
    // The default options stop at board, so this selection finds no segment, and the control must
    // cope without a thumb.
    Owner owner(Shown::calendar);
    EXPECT_FALSE(owner.driver.exists("segmented:thumb"));
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_FALSE(owner.driver.accessibility(owner.segment(i)).traits.selected);
}

TEST(SegmentedControlTest, AnEmptyListDrawsOnlyThePaddedTrack) {
    // A constant binding is enough here, as there is no segment to click.
    const ui::Binding<Shown> bound = ui::Binding<Shown>::constant(Shown::list);
    const ui::Placed laid =
        ui::layout(SegmentedControl<Shown>(bound, {}).body(), ui::ProposedSize::ideal(), faceEnvironment());
    // With no segments the ideal size is just the padding on opposite sides, so width and height
    // are both twice trackPadding.
    EXPECT_EQ(laid.frame.size, (ui::Size{2 * Segmented::trackPadding, 2 * Segmented::trackPadding}));
}

TEST(SegmentedControlTest, ALongTitleIsCutToOneLineAndTheOthersKeepTheirShare) {
    Owner owner(Shown::list, {{Shown::list, "List"},
                              {Shown::grid, "A grid of every note in every folder of this place"},
                              {Shown::board, "Board"}});
    const double share = (308 - 2 * Segmented::trackPadding) / 3;
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(owner.driver.frameOf(owner.segment(i)).width(), share, 0.01) << i;
    // Drawn on its own rather than through the driver, because the check needs the text layouts
    // and not only the frames.
    const facetest::DrawnFace face =
        facetest::drawFace(owner.body(), faceEnvironment(), ui::ProposedSize{340, 60});
    std::size_t truncated = 0;
    for (const ui::TextCommand& text : face.texts()) {
        EXPECT_EQ(text.layout->lines().size(), 1u);
        if (text.layout->lines().front().truncated) ++truncated;
    }
    // Exactly one cut title shows that the long one gave way and that List and Board still fit
    // their shares.
    EXPECT_EQ(truncated, 1u);
}

TEST(SegmentedControlTest, ControlsSideBySideSlideTheirOwnThumbs) {
    ui::Observable<Shown> first(Shown::list);
    ui::Observable<Shown> second(Shown::list);
    // Each control gets its own identity, which prefixes the names of its segments and thumb. With
    // a shared one, "bottom:2" and "top:2" couldn't be told apart.
    const auto control = [](ui::Observable<Shown>& value, std::string identity) {
        SegmentedControl<Shown> made(
            ui::Binding<Shown>([&value] { return value.get(); }, [&value](Shown next) { value.set(next); }),
            Owner::defaultOptions());
        made.identity = std::move(identity);
        return made.body().frame(300, 36);
    };
    // The builder captures by reference, so both observables and the helper are declared before
    // the driver and outlive it.
    ui::ViewDriver driver(
        [&] {
            return ui::VStack({control(first, "top"), control(second, "bottom")});
        },
        {300, 100});
    driver.host().setEnvironment(faceEnvironment());
    driver.advance(0);
    driver.click("bottom:2");
    driver.advance(Segmented::slideSeconds);
    EXPECT_EQ(second.peek(), Shown::board);
    EXPECT_EQ(first.peek(), Shown::list);
    EXPECT_EQ(driver.frameOf("bottom:thumb"), driver.frameOf("bottom:2"));
    // The upper thumb must still be on its first segment, so the two slides share neither state
    // nor target.
    EXPECT_EQ(driver.frameOf("top:thumb"), driver.frameOf("top:0"));
}

} // namespace
} // namespace quorin
