// A live view tree without a display: hit testing, hover, presses, buttons, focus, keys,
// drags, appearance, width reports, state, observed reads and the overlay layer.
#include "ui/Button.hpp"
#include "ui/CustomLayout.hpp"
#include "ui/EnvironmentReader.hpp"
#include "ui/Interaction.hpp"
#include "ui/Observable.hpp"
#include "ui/Shape.hpp"
#include "ui/Stateful.hpp"
#include "ui/TextEntry.hpp"
#include "ui/ViewDriver.hpp"

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorin::ui {
namespace {

const Color red{255, 0, 0, 1};
const Color blue{0, 0, 255, 1};

// The name is how the driver finds the view again to click it, hover over it or ask for its frame,
// so it should be unique within a test. The solid colour gives the box something to hit.
View box(double width, double height, const std::string& name) {
    return ColorView(red).frame(width, height).identifier(name);
}

TEST(HitTestTest, TopmostSiblingTakesTheHitAndPassThroughOverlaysLetItThrough) {
    std::vector<std::string> taps;
    // The inner closure copies the name, since the parameter is gone by the time of the tap, but
    // refers to the list, which outlives the driver.
    const auto tapped = [&](std::string name) { return [&taps, name] { taps.push_back(name); }; };
    bool passThrough = false;
    ViewDriver driver(
        [&] {
            View top = box(100, 100, "top").onTapGesture(tapped("top")).allowsHitTesting(!passThrough);
            return ZStack({box(100, 100, "bottom").onTapGesture(tapped("bottom")), top});
        },
        {100, 100});
    driver.click("top");
    passThrough = true;
    // The flag is a plain variable that the host cannot observe, so changing it asks for no
    // update. Setting the environment makes the host build its views again and read the new value.
    driver.host().setEnvironment({});
    driver.click("bottom");
    EXPECT_EQ(taps, (std::vector<std::string>{"top", "bottom"}));
}

TEST(HitTestTest, ABackgroundTakesOnlyTheHitsItsContentLetsThrough) {
    std::vector<std::string> taps;
    const auto tapped = [&](std::string name) { return [&taps, name] { taps.push_back(name); }; };
    ViewDriver driver(
        [&] {
            const View front = box(40, 40, "front").onTapGesture(tapped("front"));
            const View behind = box(100, 100, "behind").onTapGesture(tapped("behind"));
            const View above = box(20, 20, "above").onTapGesture(tapped("above"));
            return front.frame(100, 100).background(behind).overlay(above, Alignment::topLeading());
        },
        {100, 100});
    // The front box sits centred from 30 to 70, so it takes the first point. The second lies
    // outside it and falls to the background, and the third is within the 20-point overlay in the
    // corner.
    for (const Point at : {Point{50, 50}, Point{90, 90}, Point{5, 5}}) {
        driver.pressAt(at);
        driver.releaseAt(at);
    }
    EXPECT_EQ(taps, (std::vector<std::string>{"front", "behind", "above"}));
}

TEST(HitTestTest, ContentShapeDecidesTheAreaAndSpacersTakeNoHits) {
    int circleTaps = 0;
    int rowTaps = 0;
    ViewDriver driver(
        [&] {
            View circle = box(100, 100, "circle").contentShape(Circle()).onTapGesture([&] { ++circleTaps; });
            // The spacer takes the 90 points beside the dot. The row starts below the circle, at y
            // 100, which is why its two cases use y 105.
            View row = HStack({box(10, 10, "dot"), Spacer()}, VerticalAlignment::center, 0).frame(100, 10);
            return VStack({circle, row.onTapGesture([&] { ++rowTaps; }).identifier("row")},
                          HorizontalAlignment::center, 0);
        },
        {100, 110});
    const struct {
        Point at;
        int circle;
        int row;
    } cases[] = {
        {{50, 50}, 1, 0},  // centre of the circle
        {{3, 3}, 0, 0},    // corner of its frame, outside the circle
        {{5, 105}, 0, 1},  // the dot in the row
        {{80, 105}, 0, 0}, // the spacer: nothing drawn, nothing hit
    };
    for (const auto& c : cases) {
        // Both counters start again for each point, so a case gives the taps of that one click and
        // does not depend on the order of the table.
        circleTaps = rowTaps = 0;
        driver.pressAt(c.at);
        driver.releaseAt(c.at);
        EXPECT_EQ(circleTaps, c.circle) << c.at.x << "," << c.at.y;
        EXPECT_EQ(rowTaps, c.row) << c.at.x << "," << c.at.y;
    }
}

TEST(HitTestTest, RoundedContentShapesMissTheirCorners) {
    const Placed placed =
        layout(box(100, 60, "card").contentShape(RoundedRectangle(20)), ProposedSize::ideal());
    // With a radius of 20 the corner's arc is centred on (20, 20). The point (2, 2) is about 25.5
    // away from it and misses; (6, 6) is about 19.8 away and hits. The right and bottom edges lie
    // outside: x 100 and y 60 miss, while x 1 and y 1 hit.
    const struct {
        Point at;
        bool hit;
    } cases[] = {
        {{2, 2}, false}, {{98, 58}, false},  {{6, 6}, true},    {{50, 1}, true},
        {{1, 30}, true}, {{100, 30}, false}, {{50, 60}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(!hitTest(placed, c.at).empty(), c.hit) << c.at.x << "," << c.at.y;
    // A free path goes through Cairo.
    const Placed triangle =
        layout(box(100, 100, "t")
                   .contentShape(Shape(PathElements{{PathElement::Kind::move, {0, 0}, {}, {}},
                                                    {PathElement::Kind::line, {100, 0}, {}, {}},
                                                    {PathElement::Kind::line, {0, 100}, {}, {}},
                                                    {PathElement::Kind::close, {0, 0}, {}, {}}})),
               ProposedSize::ideal());
    // The slanted side is the line where x + y is 100, so (10, 10) is inside and (90, 90) is
    // beyond it, though both are within the frame.
    EXPECT_FALSE(hitTest(triangle, {10, 10}).empty());
    EXPECT_TRUE(hitTest(triangle, {90, 90}).empty());
}

TEST(HoverTest, EntersAndLeavesInOrderAlongTheChain) {
    std::vector<std::string> events;
    const auto report = [&](std::string name) {
        return [&events, name](bool inside) { events.push_back(name + (inside ? "+" : "-")); };
    };
    ViewDriver driver(
        [&] {
            return HStack({box(50, 50, "a").onHover(report("a")), box(50, 50, "b").onHover(report("b"))},
                          VerticalAlignment::center, 0)
                .onHover(report("row"));
        },
        {100, 50});
    driver.hover("a");
    driver.hover("a");
    driver.hover("b");
    driver.leave();
    // Views are told from the outside in, on leaving as on entering. The second hover over the
    // same box reports nothing, and going from one box to the other does not leave the row around
    // them.
    EXPECT_EQ(events, (std::vector<std::string>{"row+", "a+", "a-", "b+", "row-", "b-"}));
}

TEST(HoverTest, DisabledViewsHearNoHover) {
    int hovers = 0;
    ViewDriver driver([&] { return box(50, 50, "a").onHover([&](bool) { ++hovers; }).disabled(true); },
                      {50, 50});
    driver.hover("a");
    driver.leave();
    EXPECT_EQ(hovers, 0);
}

// Puts the state of the button into an identifier, so a test can ask whether it looks pressed. The
// rectangular content shape makes the whole label respond.
View pressLook(const ButtonConfiguration& configuration) {
    return configuration.label.opacity(configuration.isEnabled ? 1 : 0.4)
        .identifier(configuration.isPressed ? "pressed" : "resting")
        .contentShape(Rectangle());
}

TEST(ButtonTest, PressShowsWhileHeldInsideAndActsOnlyOnReleaseInside) {
    int actions = 0;
    ViewDriver driver(
        [&] {
            return HStack({Button(
                               "ok", box(40, 20, "label"), [&] { ++actions; }, pressLook),
                           box(40, 20, "away")},
                          VerticalAlignment::center, 0);
        },
        {80, 20});
    // Both points are taken before the press, so the moves below do not depend on how the look
    // changes while the button is held.
    const Point inside = driver.frameOf("label").center();
    const Point outside = driver.frameOf("away").center();
    driver.pressAt(inside);
    EXPECT_TRUE(driver.exists("pressed"));
    // The press still belongs to the button when the pointer is outside it. Only the look follows
    // the pointer, and coming back shows it pressed again, so the release inside still acts.
    driver.moveTo(outside);
    EXPECT_TRUE(driver.exists("resting"));
    driver.moveTo(inside);
    EXPECT_TRUE(driver.exists("pressed"));
    driver.releaseAt(inside);
    EXPECT_EQ(actions, 1);
    EXPECT_TRUE(driver.exists("resting"));

    // The second press ends outside the label, so the count stays at one and the button returns to
    // rest.
    driver.pressAt(inside);
    driver.moveTo(outside);
    driver.releaseAt(outside);
    EXPECT_EQ(actions, 1);
    EXPECT_TRUE(driver.exists("resting"));
}

TEST(ButtonTest, DisabledButtonNeitherPressesNorActsNorLetsTheHitThrough) {
    int actions = 0;
    int below = 0;
    ViewDriver driver(
        [&] {
            return ZStack({box(40, 20, "under").onTapGesture([&] { ++below; }),
                           Button(
                               "ok", box(40, 20, "label"), [&] { ++actions; }, pressLook)})
                .disabled(false);
        },
        {40, 20});
    // Only the button is disabled here, not the box under it. That box could take the tap, so its
    // count of zero shows that a disabled button still stops the hit.
    ViewDriver disabledDriver(
        [&] {
            return ZStack({box(40, 20, "under").onTapGesture([&] { ++below; }),
                           Button(
                               "ok", box(40, 20, "label"), [&] { ++actions; }, pressLook)
                               .disabled(true)});
        },
        {40, 20});
    disabledDriver.pressAt({20, 10});
    EXPECT_TRUE(disabledDriver.exists("resting"));
    disabledDriver.releaseAt({20, 10});
    EXPECT_EQ(actions, 0);
    EXPECT_EQ(below, 0);
    // The disabled button is the only view that might take the focus, so Tab finds nowhere to go
    // and the key counts as unused.
    EXPECT_FALSE(disabledDriver.key(GDK_KEY_Tab));
    // In the first driver nothing is disabled, so the same arrangement acts as usual. This shows
    // that the zeros above come from the disabling.
    driver.click("label");
    EXPECT_EQ(actions, 1);
}

TEST(ButtonTest, DisabledReachesTheStyleThroughEnclosingViews) {
    bool seenEnabled = true;
    ViewDriver driver(
        [&] {
            // The style keeps what it was told in a variable outside. No event is sent before the
            // check, so the views must be built as soon as the driver is made.
            const ButtonStyle spy = [&](const ButtonConfiguration& configuration) {
                seenEnabled = configuration.isEnabled;
                return configuration.label;
            };
            return VStack({Button(
                              "ok", box(10, 10, "label"), [] {}, spy)})
                .padding(2)
                .disabled(true);
        },
        {20, 20});
    EXPECT_FALSE(seenEnabled);
}

TEST(FocusTest, TabCyclesFocusablesAndKeysGoToTheFocusedViewThenOutwards) {
    std::vector<std::string> log;
    ViewDriver driver(
        [&] {
            // Each handler logs its name, with a star for a repeat, and its result says whether it
            // used the key. An unused key goes on to the next view outwards.
            const auto keys = [&log](std::string name, bool uses) {
                return [&log, name, uses](const KeyPress& key) {
                    log.push_back(name + (key.repeat ? "*" : ""));
                    return uses;
                };
            };
            View first =
                box(10, 10, "first").focusable([&log](bool on) { log.push_back(on ? "first+" : "first-"); });
            View second = box(10, 10, "second").focusable().onKeyDown(keys("second", false));
            return HStack({first, second, box(10, 10, "plain")}).onKeyDown(keys("outer", true));
        },
        {60, 10});
    // Nothing has the focus yet, so not even the outer handler hears the key, and the log is still
    // empty after the Tab that follows, apart from the focus itself.
    EXPECT_FALSE(driver.key(GDK_KEY_a));
    EXPECT_TRUE(driver.key(GDK_KEY_Tab));
    EXPECT_EQ(log, (std::vector<std::string>{"first+"}));
    EXPECT_TRUE(driver.key(GDK_KEY_Tab));
    EXPECT_TRUE(driver.key(GDK_KEY_a, {}, true));
    // The inner handler declines the key, so the outer one gets it as well, and the result is true
    // because the outer one used it. The focus handler of the first view was told of the loss
    // before that.
    EXPECT_EQ(log, (std::vector<std::string>{"first+", "first-", "second*", "outer*"}));
    // GDK reports Shift with Tab as a key of its own, so going backwards has to be recognised by
    // that key.
    driver.key(GDK_KEY_ISO_Left_Tab, {.shift = true});
    EXPECT_EQ(log.back(), "first+");
    driver.click("second");
    // A click moves the focus too. The path follows the way the modifiers nest around the views,
    // so another modifier on the stack or on the box would shift these indices.
    EXPECT_EQ(driver.host().focusedIdentity(),
              driver.host().tree().children[0].children[1].children[0].identity);
}

TEST(FocusTest, ButtonActsOnReturnAndSpaceButNotOnRepeats) {
    int actions = 0;
    ViewDriver driver([&] { return Button("ok", box(10, 10, "label"), [&] { ++actions; }); }, {10, 10});
    driver.key(GDK_KEY_Tab);
    EXPECT_TRUE(driver.key(GDK_KEY_Return));
    EXPECT_TRUE(driver.key(GDK_KEY_space));
    // A repeat comes from a key that is held down. It must neither act again nor be reported as
    // used, which leaves two actions from two real presses.
    EXPECT_FALSE(driver.key(GDK_KEY_space, {}, true));
    EXPECT_FALSE(driver.key(GDK_KEY_x));
    EXPECT_EQ(actions, 2);
}

TEST(DragTest, StartsOnThePressReportsTranslationWhileMovingAndOnceAtTheEnd) {
    std::vector<double> changes;
    std::vector<double> ends;
    ViewDriver driver(
        [&] {
            return box(100, 20, "track")
                .onDrag([&](const DragValue& value) { changes.push_back(value.width()); },
                        [&](const DragValue& value) { ends.push_back(value.width()); });
        },
        {100, 20});
    driver.pressAt({10, 10});
    driver.moveTo({30, 10});
    driver.moveTo({150, 12});
    driver.releaseAt({150, 12});
    driver.moveTo({50, 10});
    // Each value is measured from the press at x 10: 0 on the press itself, then 30 - 10 = 20 and
    // 150 - 10 = 140. The drag goes on beyond the 100-point track, and the move after the release
    // adds nothing.
    EXPECT_EQ(changes, (std::vector<double>{0, 20, 140}));
    EXPECT_EQ(ends, (std::vector<double>{140}));
}

TEST(LifecycleTest, AppearAndDisappearFollowIdentity) {
    std::vector<std::string> log;
    Observable<bool> shown(true);
    ViewDriver driver(
        [&] {
            std::vector<View> rows{box(10, 10, "keep").onAppear([&] { log.push_back("keep+"); })};
            // Reading the observable while building is what ties the tree to it. The row comes and
            // goes under an explicit identity, so its return counts as a new appearance, while the
            // row that stays appears once over all three builds.
            if (shown.get())
                rows.push_back(box(10, 10, "extra")
                                   .onAppear([&] { log.push_back("extra+"); })
                                   .onDisappear([&] { log.push_back("extra-"); })
                                   .id("extra"));
            return VStack(rows);
        },
        {10, 30});
    shown.set(false);
    driver.host().update();
    shown.set(true);
    driver.host().update();
    EXPECT_EQ(log, (std::vector<std::string>{"keep+", "extra+", "extra-", "extra+"}));
}

TEST(StateTest, StateLivesWithItsIdentityAndUpdatesTheViews) {
    Observable<bool> present(true);
    ViewDriver driver(
        [&] {
            if (!present.get()) return EmptyView();
            return Stateful("counter", [](const StateScope& scope) {
                // The initial value counts only when no state is stored for this identity. On
                // later builds the call gives the stored count, which is why the second click
                // finds the box named for 1.
                const State<int> count = scope.state("count", 0);
                return box(20, 20, "count-" + std::to_string(count.get())).onTapGesture([count] {
                    count.set(count.get() + 1);
                });
            });
        },
        {20, 20});
    driver.click("count-0");
    driver.click("count-1");
    EXPECT_TRUE(driver.exists("count-2"));
    // One build without the view is enough to drop its state. The update in between is needed:
    // with both changes made before a single update, the view would never have been missing from
    // the tree.
    present.set(false);
    driver.host().update();
    present.set(true);
    driver.host().update();
    EXPECT_TRUE(driver.exists("count-0"));
}

TEST(StateTest, EqualIdsUnderDifferentOwnersKeepTheirOwnState) {
    // Inside, the identifier and the name of the state are the same for both counters. Only the
    // outer owner differs, so the state has to be kept by the whole path of identities.
    const auto counter = [](const std::string& owner) {
        return Stateful(owner, [owner](const StateScope&) {
            return Stateful("count", [owner](const StateScope& scope) {
                const State<int> count = scope.state("n", 0);
                return box(20, 20, owner + std::to_string(count.get())).onTapGesture([count] {
                    count.set(count.get() + 1);
                });
            });
        });
    };
    ViewDriver driver(
        [&] {
            return HStack({counter("a"), counter("b")}, VerticalAlignment::center, 0);
        },
        {40, 20});
    driver.click("a0");
    driver.click("a1");
    driver.click("b0");
    EXPECT_TRUE(driver.exists("a2"));
    EXPECT_TRUE(driver.exists("b1"));
}

TEST(StateTest, BindingWritesThroughToTheOwner) {
    ViewDriver driver(
        [] {
            return Stateful("owner", [](const StateScope& scope) {
                // The binding holds no value of its own: reading and writing both go to the
                // owner's state, so a write from the tap handler builds the box again under its
                // other name.
                const Binding<bool> on = scope.state("on", false).binding();
                return box(20, 20, on.get() ? "on" : "off").onTapGesture([on] { on.set(!on.get()); });
            });
        },
        {20, 20});
    driver.click("off");
    EXPECT_TRUE(driver.exists("on"));
}

TEST(ObservedReadsTest, OnlyWhatTheTreeReadAsksForAnUpdate) {
    Observable<int> read(1);
    Observable<int> unread(1);
    int redraws = 0;
    ViewDriver driver([&] { return box(10, 10, "v" + std::to_string(read.get())); }, {10, 10});
    driver.host().setRedrawHandler([&] { ++redraws; });
    // Only values read while the tree was built can ask for an update, and setting such a value to
    // what it already is does not count as a change either.
    unread.set(2);
    EXPECT_FALSE(driver.host().needsUpdate());
    read.set(1);
    EXPECT_FALSE(driver.host().needsUpdate());
    read.set(2);
    read.set(3);
    EXPECT_TRUE(driver.host().needsUpdate());
    // The second change comes while an update is already waiting, so it asks for no further
    // redraw.
    EXPECT_EQ(redraws, 1);
    // No update is called for here, so the look through the driver must carry out the waiting one.
    // It shows the last value, and 2 was never built.
    EXPECT_TRUE(driver.exists("v3"));
}

TEST(WidthReportTest, ReportsAfterTheLayoutPassAndOnlyWhenTheWidthChanges) {
    std::vector<double> widths;
    Observable<double> width(40);
    ViewDriver driver(
        [&] { return box(width.get(), 10, "w").onWidthChange([&](double w) { widths.push_back(w); }); },
        {100, 10});
    EXPECT_TRUE(widths.empty());
    // The handler is not called during layout, so building the driver reports nothing. Moving time
    // on by zero delivers the waiting reports.
    driver.advance(0);
    EXPECT_EQ(widths, (std::vector<double>{40}));
    // This lays everything out again at the same width of 40, which must stay silent. Only the
    // change to 60 brings a second report.
    driver.host().setEnvironment({});
    driver.host().update();
    driver.advance(0);
    width.set(60);
    driver.host().update();
    driver.advance(0);
    EXPECT_EQ(widths, (std::vector<double>{40, 60}));
}

// Two equal columns as high as the tallest subview when measured at half the width. All subviews
// count for the height, but only the first two get a frame, so the list returned may be shorter
// than the list given.
class TwoColumns final : public Layout {
  public:
    Size sizeThatFits(ProposedSize proposal, const std::vector<LayoutSubview>& subviews) const override {
        double height = 0;
        for (const auto& subview : subviews)
            height = std::max(height,
                              subview.sizeThatFits({proposal.width.value_or(100) / 2, std::nullopt}).height);
        // Without an offered width the layout settles on 100, the same figure the subviews were
        // measured with, so both uses have to change together.
        return {proposal.width.value_or(100), height};
    }
    std::vector<Rect> placeSubviews(const Rect& bounds, ProposedSize,
                                    const std::vector<LayoutSubview>& subviews) const override {
        std::vector<Rect> frames;
        for (std::size_t index = 0; index < subviews.size() && index < 2; ++index)
            frames.push_back({{bounds.minX() + index * bounds.width() / 2, bounds.minY()},
                              {bounds.width() / 2, bounds.height()}});
        return frames;
    }
};

TEST(CustomLayoutTest, SizesFromSubviewsAndPlacesEachInItsFrame) {
    const View view = CustomLayout(std::make_shared<TwoColumns>(),
                                   {box(10, 30, "a"), ColorView(blue).identifier("b"), box(5, 5, "c")});
    const Placed placed = layout(view, {200, 500});
    // The first box needs 30 points, so the layout is 30 high although 500 were offered. The
    // second column starts at half of the width of 200.
    EXPECT_EQ(placed.frame.size, (Size{200, 30}));
    EXPECT_EQ(placed.find("b")->frame, makeRect(100, 0, 100, 30));
    // A subview the layout gives no frame is placed empty.
    EXPECT_EQ(placed.find("c")->frame.size, (Size{}));
}

TEST(OverlayTest, DrawsAboveTakesHitsFirstAndStaysInsideTheHost) {
    int under = 0;
    int over = 0;
    ViewDriver driver([&] { return box(100, 100, "base").onTapGesture([&] { ++under; }); }, {100, 100});
    // The position asked for would put the overlay over the right and top edges. It is moved back
    // just far enough: x becomes 100 - 30 = 70 and y becomes 0.
    driver.host().showOverlay("tip", box(30, 20, "tip").onTapGesture([&] { ++over; }), {90, -5});
    EXPECT_EQ(driver.frameOf("tip"), makeRect(70, 0, 30, 20));
    driver.click("tip");
    EXPECT_EQ(over, 1);
    EXPECT_EQ(under, 0);
    EXPECT_EQ(driver.host().draw().commands().size(), 2u);
    driver.host().hideOverlay("tip");
    EXPECT_FALSE(driver.exists("tip"));
    // This point lay within the overlay. Once that is hidden, the same press must reach the base
    // again.
    driver.pressAt({85, 5});
    driver.releaseAt({85, 5});
    EXPECT_EQ(under, 1);
}

TEST(TextEntryTest, StillsDrawTheTextOrThePlaceholderAndLiveHostsLeaveItToTheLeaf) {
    std::string value;
    const Binding<std::string> text([&] { return value; },
                                    [&](std::string next) { value = std::move(next); });
    const auto textCommands = [](const DisplayList& list) {
        std::size_t count = 0;
        // Faded content sits in a list inside its opacity command, so the count has to go down
        // into those lists. The function object is named so that it can call itself.
        std::function<void(const DisplayList&)> visit = [&](const DisplayList& inner) {
            for (const DrawCommand& command : inner.commands()) {
                if (std::holds_alternative<TextCommand>(command)) ++count;
                if (const auto* opacity = std::get_if<OpacityCommand>(&command)) visit(*opacity->content);
            }
        };
        visit(list);
        return count;
    };
    Environment still;
    still.webSnapshot = true;
    // The bound string is empty, so the placeholder is drawn, and it is faded: its text is wrapped
    // in an opacity command. A typed text below stands there directly.
    const DisplayList placeholder = draw(layout(TextEntry(text, "Name"), {100, std::nullopt}, still));
    ASSERT_EQ(textCommands(placeholder), 1u);
    EXPECT_TRUE(std::holds_alternative<OpacityCommand>(placeholder.commands()[0]));
    value = "typed";
    const DisplayList typed = draw(layout(TextEntry(text, "Name"), {100, std::nullopt}, still));
    ASSERT_EQ(textCommands(typed), 1u);
    EXPECT_TRUE(std::holds_alternative<TextCommand>(typed.commands()[0]));
    const Placed placed = layout(TextEntry(text), ProposedSize::ideal(), still);
    EXPECT_EQ(placed.frame.width(), 120);
    EXPECT_GT(placed.frame.height(), 0);

    ViewDriver live([&] { return TextEntry(text, "Name"); }, {100, 20});
    EXPECT_EQ(textCommands(live.host().draw()), 1u);
    // Once the host places leaves, the real entry shows the text, and drawing it here as well
    // would show it twice. A snapshot has no such leaf, so the setting below brings the drawn text
    // back.
    live.host().context()->placesLeaves = true;
    EXPECT_EQ(textCommands(live.host().draw()), 0u);
    Environment snapshot;
    snapshot.webSnapshot = true;
    live.host().setEnvironment(snapshot);
    EXPECT_EQ(textCommands(live.host().draw()), 1u);
}

TEST(HostEventTest, ObserversHearEveryPressKeyAndScrollBeforeAnyViewAndMayStopWhileHearing) {
    std::vector<std::string> heard;
    const auto name = [](HostEvent event) {
        switch (event) {
        case HostEvent::press:
            return "press";
        case HostEvent::key:
            return "key";
        case HostEvent::scroll:
            return "scroll";
        case HostEvent::deactivated:
            break;
        }
        return "deactivated";
    };
    ViewDriver driver(
        [&] {
            return box(100, 100, "target")
                .onTapGesture([&] { heard.push_back("tap"); })
                .onScroll([&](double, double) {
                    heard.push_back("scrolled");
                    return true;
                });
        },
        {100, 100});
    // The number is known only after the observer is registered, yet the observer needs it to stop
    // itself. It is therefore declared first and captured by reference.
    std::uint64_t once = 0;
    const std::uint64_t always =
        driver.host().observeEvents([&](HostEvent event) { heard.push_back(name(event)); });
    // This observer removes itself while an event is being handed round. The host must get through
    // that without skipping the others or calling this one again.
    once = driver.host().observeEvents([&](HostEvent) {
        heard.push_back("once");
        driver.host().stopObserving(once);
    });
    driver.click("target");
    driver.key(GDK_KEY_a);
    EXPECT_TRUE(driver.scroll({50, 50}, 0, 3));
    driver.pressAt({150, 150});
    // For each event the observers come before the views: the press is heard ahead of the tap, and
    // the scroll ahead of its handler. The key is heard although no view has the focus.
    EXPECT_EQ(heard, (std::vector<std::string>{"press", "once", "tap", "key", "scroll", "scrolled", "press"}))
        << "a press outside every view is heard too";
    driver.host().stopObserving(always);
    driver.key(GDK_KEY_a);
    EXPECT_EQ(heard.size(), 7u);
}

TEST(HostEventTest, TheButtonIsDownFromThePressUntilTheLastButtonGoesUp) {
    ViewDriver driver([] { return box(100, 100, "target"); }, {100, 100});
    EXPECT_FALSE(driver.host().mouseButtonDown());
    driver.pressAt({10, 10});
    EXPECT_TRUE(driver.host().mouseButtonDown());
    // Moving does not end the press; only the release does.
    driver.moveTo({90, 90});
    EXPECT_TRUE(driver.host().mouseButtonDown()) << "still held while dragging";
    driver.releaseAt({90, 90});
    EXPECT_FALSE(driver.host().mouseButtonDown());
}

TEST(HostEventTest, ActivityReachesTheViewsAndGoingInactiveIsHeardOnce) {
    std::vector<bool> seen;
    int deactivations = 0;
    ViewDriver driver(
        [&] {
            return EnvironmentReader([&](const Environment& values) {
                seen.push_back(values.controlActive);
                return box(10, 10, "box");
            });
        },
        {10, 10});
    // The comparison adds one for a deactivation and zero for other events, so presses or keys
    // would not disturb the count.
    driver.host().observeEvents([&](HostEvent event) { deactivations += event == HostEvent::deactivated; });
    driver.host().setActive(false);
    // The host is already inactive, so this call changes nothing and must not be heard as a second
    // deactivation.
    driver.host().setActive(false);
    driver.advance(0);
    EXPECT_EQ(deactivations, 1);
    ASSERT_FALSE(seen.empty());
    // Only the latest value is checked, because the number of times the views are built is not
    // laid down.
    EXPECT_FALSE(seen.back());
    driver.host().setActive(true);
    driver.advance(0);
    EXPECT_TRUE(seen.back());
    EXPECT_EQ(deactivations, 1);
}

TEST(FocusTest, EntriesTakeTheirTurnAndTheToolkitHearsEveryMoveOfTheFocus) {
    const Binding<std::string> text = Binding<std::string>::constant("");
    // An entry without a value stands for the focus leaving the views altogether.
    std::vector<std::optional<std::string>> moves;
    std::vector<bool> first;
    ViewDriver driver(
        [&] {
            return VStack({box(50, 20, "first").focusable([&](bool gained) { first.push_back(gained); }),
                           TextEntry(text, "Name").frame(100, 20).identifier("entry")});
        },
        {100, 60});
    driver.host().setFocusHandler(
        [&](const std::optional<std::string>& identity) { moves.push_back(identity); });
    driver.key(GDK_KEY_Tab);
    const std::optional<std::string> firstFocus = driver.host().focusedIdentity();
    driver.key(GDK_KEY_Tab);
    const std::optional<std::string> entryFocus = driver.host().focusedIdentity();
    // Two empty values would be equal and two missing names could not be told apart, so both must
    // exist before they are compared.
    ASSERT_TRUE(firstFocus && entryFocus);
    EXPECT_NE(firstFocus, entryFocus) << "the entry is in the Tab order";
    // The toolkit gives the focus back, as a leaf taking the keyboard does, then takes it away.
    driver.host().focus(firstFocus);
    driver.host().focus(std::nullopt);
    EXPECT_EQ(moves,
              (std::vector<std::optional<std::string>>{firstFocus, entryFocus, firstFocus, std::nullopt}));
    // The box gains the focus from the first Tab and loses it to the entry, then gains it from the
    // direct call and loses it when the focus is cleared. Moves made by call reach its handler
    // just as those made by key do.
    EXPECT_EQ(first, (std::vector<bool>{true, false, true, false}));
    driver.host().focus(driver.host().tree().find("entry")->identity);
    EXPECT_EQ(moves.size(), 5u) << "any view may be given the focus, with or without handlers";
}

} // namespace
} // namespace quorin::ui
