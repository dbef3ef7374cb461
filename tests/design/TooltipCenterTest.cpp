// Tooltips: the split of help text and shortcut, the chip's placement and the controller's
// states on a manual clock.
#include "design/TooltipCenter.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace quorin {
namespace {

using ui::makeRect;

// A shortcut is taken only from parentheses that end the trimmed text. Inside them must stand a
// key after its modifiers, or a named key such as Esc or F5. A plain number, a modifier without a
// key, or words with a space between them do not count, nor does anything in a text of several
// lines.
TEST(TooltipSplitTest, ShortcutsInClosingParentheses) {
    const struct {
        const char* text;
        TooltipParts parts;
    } cases[] = {
        {"Search or jump to… (⌘K)", {"Search or jump to…", "⌘K"}},
        {"Clear selection (Esc)", {"Clear selection", "Esc"}},
        {"Save (⌘Return)", {"Save", "⌘Return"}},
        {"New Folder (⌃⌘N)", {"New Folder", "⌃⌘N"}},
        {"Close Tab (⌘W)", {"Close Tab", "⌘W"}},
        {"(⌘W)", {"", "⌘W"}},
        {"Refresh (F5)", {"Refresh", "F5"}},
        {"Next field (⇧Tab)", {"Next field", "⇧Tab"}},
        {"  Search (Ctrl+K)  ", {"Search", "Ctrl+K"}},
        {"Previous tab (Ctrl+Shift+Tab)", {"Previous tab", "Ctrl+Shift+Tab"}},
        {"Launcher (Super+Space)", {"Launcher", "Super+Space"}},
        {"Menu (Alt+F10)", {"Menu", "Alt+F10"}},
        // Not shortcuts: the whole text stays.
        {"Chapter (12)", {"Chapter (12)", std::nullopt}},
        {"Command (⌘)", {"Command (⌘)", std::nullopt}},
        {"Control (Ctrl+)", {"Control (Ctrl+)", std::nullopt}},
        {"Two words (Page Down)", {"Two words (Page Down)", std::nullopt}},
        {"(⌘K) first", {"(⌘K) first", std::nullopt}},
        {"First line\nsecond (⌘K)", {"First line\nsecond (⌘K)", std::nullopt}},
        {"", {"", std::nullopt}},
        {" \n ", {"", std::nullopt}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(splitTooltip(c.text), c.parts) << c.text;
}

// The chip goes 6 below its anchor if it then ends at least 4 above the area's bottom edge, else 6
// above. With the anchor at 260 it would end at 260 + 20 + 6 + 20 = 306, past 296, so it moves up
// to 260 - 6 - 20 = 234. With the anchor at 250 it ends at exactly 296 and stays below. Sideways
// it is centred and then kept 4 inside: 390 - 50 = 340 is cut to 400 - 4 - 100 = 296.
TEST(TooltipPlacementTest, BelowElseAboveAndInsideTheContentArea) {
    const ui::Rect content = makeRect(0, 0, 400, 300);
    const ui::Size chip{100, 20};
    const struct {
        ui::Rect anchor;
        ui::Rect frame;
    } cases[] = {
        {makeRect(150, 50, 100, 30), makeRect(150, 86, 100, 20)},   // centred, 6 below
        {makeRect(150, 260, 100, 20), makeRect(150, 234, 100, 20)}, // no room below: 6 above
        {makeRect(150, 250, 100, 20), makeRect(150, 276, 100, 20)}, // just fits below (4 from the edge)
        {makeRect(380, 50, 20, 20), makeRect(296, 76, 100, 20)},    // right edge: 4 inside
        {makeRect(0, 50, 20, 20), makeRect(4, 76, 100, 20)},        // left edge: 4 inside
        {makeRect(150, 0, 100, 290), makeRect(150, 4, 100, 20)},    // neither: kept 4 below the top
    };
    for (const auto& c : cases)
        EXPECT_EQ(tooltipFrame(c.anchor, chip, content), c.frame) << c.anchor;
    // Wider than the area: the trailing edge wins.
    EXPECT_EQ(tooltipFrame(makeRect(10, 10, 10, 10), {500, 20}, content).minX(), -104);
}

// Stands in for a window. Tests set the two flags to change what the controller sees, and read the
// log for the calls it made, in order.
class FakeSurface final : public TooltipSurface {
  public:
    // No content area is how a surface reports that its window is not visible.
    std::optional<ui::Rect> contentArea() const override {
        return visible ? std::optional(makeRect(0, 0, 400, 300)) : std::nullopt;
    }
    bool mouseButtonDown() const override { return buttonDown; }
    // The size is the same for any text, so expected frames depend on the anchor alone.
    ui::Size chipSize(const std::string&) const override { return {100, 20}; }
    // The frame is not logged; tests read it from the controller's shownFrame().
    void presentChip(const std::string& text, const ui::Rect&) override { log.push_back("show " + text); }
    void removeChip() override { log.push_back("remove"); }

    bool visible = true;
    bool buttonDown = false;
    std::vector<std::string> log;
};

class TooltipCenterTest : public ::testing::Test {
  protected:
    // The anchor points at the fixture's surface without owning it. With the default frame the
    // centred chip would start at 30 - 50 = -20, so it is moved to 4, and its top is 10 + 20 + 6 =
    // 36.
    std::shared_ptr<TooltipAnchor> anchor(const char* text, ui::Rect frame = makeRect(10, 10, 40, 20)) {
        return std::make_shared<TooltipAnchor>(TooltipAnchor{text, frame, &surface});
    }

    // Declared before the controller, which is constructed from it: members are built in this
    // order and destroyed in reverse.
    ui::ManualTimerClock clock;
    FakeSurface surface;
    TooltipCenter center{clock};
};

// The hover delay is 0.7 seconds, tested just before and at its end.
TEST_F(TooltipCenterTest, ShowsAfterTheHoverDelayAndHidesOnExit) {
    const auto a = anchor("Bold (Ctrl+B)");
    center.anchorEntered(a);
    EXPECT_TRUE(center.isScheduled());
    clock.advance(0.69);
    EXPECT_FALSE(center.showing());
    clock.advance(0.01);
    EXPECT_EQ(center.showing(), "Bold (Ctrl+B)");
    EXPECT_EQ(center.shownFrame(), makeRect(4, 36, 100, 20));
    // Entering again while the chip is up must not present it twice; the log below holds a single
    // show.
    center.anchorEntered(a);
    center.anchorExited(a);
    EXPECT_FALSE(center.showing());
    EXPECT_EQ(surface.log, (std::vector<std::string>{"show Bold (Ctrl+B)", "remove"}));
}

TEST_F(TooltipCenterTest, WarmPeriodFollowsOnlyAShownChip) {
    const auto a = anchor("A");
    const auto b = anchor("B");
    const auto c = anchor("C");
    center.anchorEntered(a);
    clock.advance(0.7);
    center.anchorExited(a);
    clock.advance(0.9);
    center.anchorEntered(b);
    // Adds no time, but lets timers that are already due run.
    clock.advance(0);
    EXPECT_EQ(center.showing(), "B");
    center.anchorExited(b);
    clock.advance(1.0);
    center.anchorEntered(c);
    clock.advance(0.5);
    EXPECT_FALSE(center.showing());
    // Scheduled but never shown: no warm period.
    center.anchorExited(c);
    center.anchorEntered(a);
    clock.advance(0.5);
    EXPECT_FALSE(center.showing());
    clock.advance(0.2);
    EXPECT_EQ(center.showing(), "A");
}

// Each trigger is tried on a shown chip, with the anchor that owns it passed along. The pending
// case at the end is tried with hide() alone.
TEST_F(TooltipCenterTest, EveryHideTriggerEndsAPendingOrShownChip) {
    const std::vector<std::function<void(TooltipCenter&, const std::shared_ptr<TooltipAnchor>&)>> triggers{
        [](TooltipCenter& center, const auto&) { center.hide(); },
        [](TooltipCenter& center, const auto& owner) { center.anchorExited(owner); },
        [](TooltipCenter& center, const auto& owner) { center.anchorRemoved(owner); },
        [](TooltipCenter& center, const auto& owner) { center.anchorTextChanged(owner, std::nullopt); },
        [](TooltipCenter& center, const auto& owner) { center.anchorTextChanged(owner, ""); },
    };
    for (std::size_t index = 0; index < triggers.size(); ++index) {
        const auto shown = anchor("Shown");
        center.showNow(shown);
        ASSERT_TRUE(center.showing()) << index;
        triggers[index](center, shown);
        EXPECT_FALSE(center.showing()) << index;
        // Lets the warm second run out, so that no round affects the next.
        clock.advance(2);
    }
    const auto pending = anchor("Pending");
    center.anchorEntered(pending);
    center.hide();
    clock.advance(1);
    EXPECT_FALSE(center.showing());
}

TEST_F(TooltipCenterTest, BlankingAPendingTextShowsNoEmptyChip) {
    const std::optional<std::string> blanks[] = {"", std::nullopt};
    for (const auto& blank : blanks) {
        const auto a = anchor("Soon");
        center.anchorEntered(a);
        // Blanking the text has to cancel the timer itself, as the next check shows, not merely
        // keep an empty chip from appearing later.
        center.anchorTextChanged(a, blank);
        EXPECT_FALSE(center.isScheduled());
        clock.advance(1);
        EXPECT_FALSE(center.showing());
    }
    EXPECT_TRUE(surface.log.empty());
}

// The chip keeps the text it was shown with. A text change also acts only for the anchor that owns
// the chip: once Other is up, clearing the first anchor's text must not hide it.
TEST_F(TooltipCenterTest, ANewTextDoesNotRefreshTheChipOnScreen) {
    const auto a = anchor("Old");
    center.showNow(a);
    center.anchorTextChanged(a, "New");
    EXPECT_EQ(center.showing(), "Old");
    const auto other = anchor("Other");
    center.showNow(other);
    center.anchorTextChanged(a, std::nullopt);
    EXPECT_EQ(center.showing(), "Other");
}

// Hovering is refused at two moments. Blank text or a held button stops it on entry, so nothing is
// scheduled. The button and the window are looked at again before the chip shows, since either may
// change during the delay.
TEST_F(TooltipCenterTest, NothingForBlankTextsHeldButtonsOrHiddenWindows) {
    center.anchorEntered(anchor(" \t "));
    EXPECT_FALSE(center.isScheduled());
    surface.buttonDown = true;
    center.anchorEntered(anchor("Drag"));
    EXPECT_FALSE(center.isScheduled());
    surface.buttonDown = false;
    const auto a = anchor("Later pressed");
    center.anchorEntered(a);
    surface.buttonDown = true;
    // The button went down after the timer was started, so only a second look when the timer fires
    // can stop this chip.
    clock.advance(1);
    EXPECT_FALSE(center.showing());
    surface.buttonDown = false;
    surface.visible = false;
    center.anchorEntered(anchor("Hidden window"));
    clock.advance(1);
    EXPECT_FALSE(center.showing());
    // An anchor without a surface has nowhere to show a chip, and even showNow(), which skips the
    // delay, must do nothing.
    const auto orphan = anchor("No window");
    orphan->surface = nullptr;
    center.showNow(orphan);
    EXPECT_FALSE(center.showing());
    EXPECT_TRUE(surface.log.empty());
}

TEST_F(TooltipCenterTest, AnAnchorNearTheBottomGetsItsChipAbove) {
    // Below, the chip would end at 270 + 20 + 6 + 20 = 316, past the limit of 296, so its top goes
    // to 270 - 6 - 20 = 244.
    center.showNow(anchor("Low", makeRect(150, 270, 100, 20)));
    EXPECT_EQ(center.shownFrame(), makeRect(150, 244, 100, 20));
}

TEST_F(TooltipCenterTest, AWindowGoingAwayTakesItsChipWithoutBeingAskedAgain) {
    const auto shown = anchor("Shown");
    center.showNow(shown);
    // The controller forgets the chip without calling removeChip(), so the log keeps only the
    // show. A surface on its way out must not be called back.
    center.surfaceGone(surface);
    EXPECT_FALSE(center.showing());
    EXPECT_EQ(surface.log, std::vector<std::string>{"show Shown"});
    // The next chip within the second comes at once, as after any chip.
    const auto next = anchor("Next");
    center.anchorEntered(next);
    // A scheduled chip is dropped as well; otherwise its timer would fire for a window that has
    // gone.
    center.surfaceGone(surface);
    EXPECT_FALSE(center.isScheduled());
    clock.advance(1);
    EXPECT_FALSE(center.showing());
    // Another window's going leaves this chip alone.
    FakeSurface other;
    center.showNow(anchor("Stays"));
    center.surfaceGone(other);
    EXPECT_EQ(center.showing(), "Stays");
}

} // namespace
} // namespace quorin
