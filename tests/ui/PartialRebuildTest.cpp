// A state change builds again only the stateful views that read it, and the tree it leaves is
// the one a whole rebuild would make: frames, identities, state, appearance, focus and reads.
#include "ui/Interaction.hpp"
#include "ui/Observable.hpp"
#include "ui/Stateful.hpp"
#include "ui/ViewDriver.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace quorin::ui {
namespace {

const Color green{0, 160, 0, 1};

// The name is how the tests find and click a box, so callers put the state into it: finding "a-1"
// shows the count is 1.
View box(double width, double height, const std::string& name) {
    return ColorView(green).frame(width, height).identifier(name);
}

// Each view by identity, frame and identifier, in tree order.
std::vector<std::string> shape(const Placed& root) {
    std::vector<std::string> lines;
    // The lambda has to call itself, so it needs a named std::function that it captures by
    // reference.
    const std::function<void(const Placed&)> visit = [&](const Placed& placed) {
        const Rect& frame = placed.frame;
        // "-" stands for a view without an identifier. std::to_string prints six decimals, so
        // smaller frame differences do not show.
        lines.push_back(placed.identity + " " + placed.view->identifier().value_or("-") + " " +
                        std::to_string(frame.minX()) + "," + std::to_string(frame.minY()) + " " +
                        std::to_string(frame.width()) + "x" + std::to_string(frame.height()));
        for (const Placed& child : placed.children)
            visit(child);
    };
    visit(root);
    return lines;
}

// Main tree first, then the overlays in the host's own order, so two calls can be compared line by
// line.
std::vector<std::string> shapeWithOverlays(ViewHost& host) {
    std::vector<std::string> lines = shape(host.tree());
    for (const auto& [key, placed] : host.overlays())
        for (std::string& line : shape(placed))
            lines.push_back(std::move(line));
    return lines;
}

using Builds = std::set<std::string>;

// A counter: taps add one; its width grows with the count when `grows`.
View counter(const std::string& name, Builds& builds, bool grows = false) {
    // `builds` is held by reference and must outlive every view made here; name and grows are
    // copied into the body.
    return Stateful(name, [name, &builds, grows](const StateScope& scope) {
        builds.insert(name);
        const State<int> count = scope.state("count", 0);
        // The read here ties the count to this body. When growing, count 0 gives width 10 and
        // count 1 gives 20; otherwise only the identifier changes.
        return box(grows ? 10.0 + 10 * count.get() : 10.0, 10, name + "-" + std::to_string(count.get()))
            .onTapGesture([count] { count.set(count.get() + 1); });
    });
}

// A stateful view that reads nothing of its own and only holds its content.
View holder(const std::string& name, Builds& builds, std::function<View()> content) {
    // content runs inside this body, so whatever it reads counts as read by the holder and not by
    // the code that supplied it.
    return Stateful(name, [name, &builds, content](const StateScope&) {
        builds.insert(name);
        return content();
    });
}

// One tap and what it must cause; the test body turns each entry into a driver, a click and the
// comparisons.
struct Case {
    const char* name;
    // The root's body; it notes "root" in builds whenever it runs.
    std::function<View(Builds&)> body;
    // The identifier as it stands before the tap, such as "a-0"; the tap itself may rename the
    // view.
    std::string tapped;
    // The bodies that run for the tap.
    Builds rebuilt;
    // A view whose frame the tap moves, if any, and where it ends.
    std::string moved = {};
    double movedX = 0;
};

// GoogleTest finds this by argument lookup and prints the case name instead of the raw bytes of
// the struct.
void PrintTo(const Case& test, std::ostream* out) {
    *out << test.name;
}

class PartialRebuildTest : public ::testing::TestWithParam<Case> {};

// A counter's state, kept where the root's body can read it.
std::optional<State<int>> stash;

// Runs one case: settle the tree, tap, compare the bodies that ran, then compare the tree with the
// one made after invalidating everything.
TEST_P(PartialRebuildTest, BuildsOnlyTheReadersAndLeavesTheTreeAWholeRebuildMakes) {
    const Case& test = GetParam();
    // The variable outlives each case, so a state left by an earlier driver would otherwise be
    // read by the next root.
    stash.reset();
    Builds builds;
    ViewDriver driver(
        [&] {
            // Noted before the body runs, so every whole rebuild leaves "root" in the set.
            builds.insert("root");
            return test.body(builds);
        },
        {200, 100});
    // A second whole pass lets a root that reads state see it.
    driver.host().context()->invalidate();
    // This pass has to finish before the set is cleared, or its builds would be counted as the
    // tap's.
    driver.host().update();
    ASSERT_TRUE(driver.exists(test.tapped));

    builds.clear();
    driver.click(test.tapped);
    // Equality also fails on a body that ran without need. Being a set, it does not tell one run
    // from two.
    EXPECT_EQ(builds, test.rebuilt);
    if (!test.moved.empty()) {
        EXPECT_EQ(driver.frameOf(test.moved).minX(), test.movedX);
    }

    // Taken before invalidating, because afterwards the partly rebuilt tree is no longer there to
    // compare.
    const std::vector<std::string> partial = shapeWithOverlays(driver.host());
    driver.host().context()->invalidate();
    EXPECT_EQ(shapeWithOverlays(driver.host()), partial);
}

// Each entry differs in where the state is read and in whether the new size can reach beyond the
// reader.
const Case cases[] = {
    {"SameSizeBuildsOnlyTheTappedCounter",
     [](Builds& builds) {
         // Both counters keep their 10 by 10 size, so a tap on one leaves nothing for the stack or
         // the other to do.
         return HStack({counter("a", builds), counter("b", builds)}, VerticalAlignment::center, 0);
     },
     "a-0",
     {"a"}},
    {"AGrowingCounterBuildsTheViewAroundItAndMovesItsSibling",
     [](Builds& builds) {
         // The row's fixed 100 by 10 frame stops the growth: "after" moves from 10 to 20 inside
         // it, while "other" and the root see no change of size.
         return VStack({holder("row", builds,
                               [&builds] {
                                   return HStack({counter("c", builds, true), box(10, 10, "after")},
                                                 VerticalAlignment::center, 0)
                                       .frame(100, 10, Alignment::leading());
                               }),
                        counter("other", builds)},
                       HorizontalAlignment::leading, 0);
     },
     "c-0",
     {"row", "c"},
     "after",
     20},
    {"AGrowingCounterWithNothingAroundItBuildsTheWholeTree",
     [](Builds& builds) {
         // The same growth with no stateful view between counter and root: the stack itself has to
         // be laid out again, so the root's body runs and "other" with it.
         return HStack({counter("c", builds, true), box(10, 10, "after"), counter("other", builds)},
                       VerticalAlignment::center, 0);
     },
     "c-0",
     {"root", "c", "other"},
     "after",
     20},
    {"ABindingReadBelowBuildsOnlyTheReaderNotTheOwner",
     [](Builds& builds) {
         return Stateful("owner", [&builds](const StateScope& scope) {
             builds.insert("owner");
             // Making the binding reads nothing. The first get() is in the content of "switch",
             // which makes that view the reader although "owner" keeps the state.
             const Binding<bool> on = scope.state("on", false).binding();
             return holder("switch", builds, [on] {
                 return box(20, 20, on.get() ? "on" : "off").onTapGesture([on] { on.set(!on.get()); });
             });
         });
     },
     "off",
     {"switch"}},
    {"AReadOutsideEveryStatefulViewBuildsTheWholeTree",
     [](Builds& builds) {
         // In the first pass stash is still empty, so this shows 0 without reading anything. In
         // the second it calls get() in the root's own body, outside any stateful view.
         const std::string shown = "root-" + std::to_string(stash ? stash->get() : 0);
         return HStack(
             {Stateful("kept",
                       [&builds](const StateScope& scope) {
                           builds.insert("kept");
                           // Filled while "kept" builds, which is after the root has worked out
                           // its text; hence the need for a second pass.
                           stash = scope.state("count", 0);
                           return box(10, 10, "kept").onTapGesture([] { stash->set(stash->get() + 1); });
                       }),
              box(10, 10, shown)},
             VerticalAlignment::center, 0);
     },
     "kept",
     {"root", "kept"}},
};

INSTANTIATE_TEST_SUITE_P(Changes, PartialRebuildTest, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             // The name becomes part of the test's name, so it must be unique and
                             // hold only letters, digits and underscores.
                             return std::string(info.param.name);
                         });

TEST(PartialRebuildOverlayTest, ACounterInTheOverlayLayerIsBuiltAloneWhereItStands) {
    Builds builds;
    ViewDriver driver(
        [&] {
            builds.insert("root");
            return counter("base", builds);
        },
        {100, 100});
    // A 10 wide view at x 95 would end at 105 in a host 100 wide, so it is expected to stand at
    // 90; y 40 fits as it is.
    driver.host().showOverlay("tip", counter("tip", builds), {95, 40});
    driver.host().update();
    builds.clear();
    driver.click("tip-0");
    // Neither "root" nor "base" may appear: the overlay is built without touching the main tree.
    EXPECT_EQ(builds, Builds{"tip"});
    // The rebuilt overlay must keep its adjusted place and not return to the 95 it was asked for.
    EXPECT_EQ(driver.frameOf("tip-1"), makeRect(90, 40, 10, 10));
    const std::vector<std::string> partial = shapeWithOverlays(driver.host());
    driver.host().context()->invalidate();
    EXPECT_EQ(shapeWithOverlays(driver.host()), partial);
}

// The ideal size measured midway, 20 by 10, equals the row's size after the last tap, while the
// placed row filled the host. Comparing the new size with that measurement would miss the change
// and leave the old layout.
TEST(PartialRebuildMeasureTest, AMeasurementAfterTheLayoutDoesNotStandInForTheParentsQuestions) {
    Builds builds;
    // Kept across updates, so the host's ideal size measures the very views it placed.
    const View tree = Stateful("shape", [&builds](const StateScope& scope) {
        const State<bool> wide = scope.state("wide", true);
        // Both are 10 by 10 at their ideal size; only the wide one fills the host.
        const View shape =
            wide.get() ? ColorView(green).frame(FrameLimits()
                                                    .maxWidth(std::numeric_limits<double>::infinity())
                                                    .maxHeight(std::numeric_limits<double>::infinity()))
                       : ColorView(green).frame(10, 10);
        return HStack(
            {shape.identifier("shape").onTapGesture([wide] { wide.set(false); }), counter("inner", builds)},
            VerticalAlignment::top, 0);
    });
    // The lambda returns the same stored view each time instead of making a new one.
    ViewDriver driver([tree] { return tree; }, {100, 100});
    driver.click("inner-0");
    // At ideal size the wide shape counts as 10 by 10 and the counter adds 10 to the width.
    EXPECT_EQ(driver.host().idealSize(), (Size{20, 10}));
    driver.click("shape");
    EXPECT_EQ(driver.frameOf("shape"), makeRect(0, 0, 10, 10));
    const std::vector<std::string> partial = shapeWithOverlays(driver.host());
    driver.host().context()->invalidate();
    EXPECT_EQ(shapeWithOverlays(driver.host()), partial);
}

// A panel whose contents come and go with its own state, in a frame that keeps its size.
View panel(Builds& builds, std::vector<std::string>& log) {
    // The 40 by 40 frame hides the coming and going of the inner row from the root, so a toggle
    // can stay within the panel.
    return Stateful("panel", [&builds, &log](const StateScope& scope) {
        builds.insert("panel");
        const State<bool> open = scope.state("open", true);
        std::vector<View> rows{box(20, 10, "toggle").onTapGesture([open] { open.set(!open.get()); })};
        if (open.get())
            rows.push_back(
                counter("inner", builds).onAppear([&log] { log.push_back("inner+"); }).onDisappear([&log] {
                    log.push_back("inner-");
                }));
        return VStack(rows, HorizontalAlignment::leading, 0).frame(40, 40, Alignment::topLeading());
    });
}

TEST(PartialRebuildLifecycleTest, ViewsLeavingWithTheirOwnerLoseTheirStateAndAppearAgainFresh) {
    Builds builds;
    std::vector<std::string> log;
    ViewDriver driver(
        [&] {
            builds.insert("root");
            return panel(builds, log);
        },
        {100, 100});
    driver.click("inner-0");
    driver.click("inner-1");
    // The count is now 2, so a state that wrongly survived the toggles would show up as "inner-2"
    // and not "inner-0".
    ASSERT_TRUE(driver.exists("inner-2"));
    builds.clear();
    driver.click("toggle");
    EXPECT_FALSE(driver.exists("inner-2"));
    driver.click("toggle");
    EXPECT_TRUE(driver.exists("inner-0"));
    // The set was cleared before the first toggle, so this covers both the removal and the return.
    EXPECT_FALSE(builds.contains("root"));
    // Exactly three entries: the two taps on the counter rebuilt it without making it leave or
    // appear again.
    EXPECT_EQ(log, (std::vector<std::string>{"inner+", "inner-", "inner+"}));
}

TEST(PartialRebuildFocusTest, FocusStaysThroughOtherViewsRebuildsAndGoesWithItsView) {
    Builds builds;
    const auto form = [&builds] {
        return Stateful("form", [&builds](const StateScope& scope) {
            builds.insert("form");
            const State<bool> shown = scope.state("shown", true);
            std::vector<View> rows{box(20, 10, "hide").onTapGesture([shown] { shown.set(false); })};
            // Hiding drops the focusable row, and the fixed frame below keeps that change inside
            // the form.
            if (shown.get()) rows.push_back(box(20, 10, "field").focusable());
            return VStack(rows, HorizontalAlignment::leading, 0).frame(40, 40, Alignment::topLeading());
        });
    };
    ViewDriver driver(
        [&] {
            builds.insert("root");
            return HStack({form(), counter("side", builds)}, VerticalAlignment::top, 0);
        },
        {100, 100});
    driver.click("field");
    const std::optional<std::string> focused = driver.host().focusedIdentity();
    // Without a focused view here, the later comparisons would hold for two empty values and prove
    // nothing.
    ASSERT_TRUE(focused);
    builds.clear();
    driver.click("side-0");
    EXPECT_EQ(builds, Builds{"side"});
    EXPECT_EQ(driver.host().focusedIdentity(), focused);
    driver.click("hide");
    EXPECT_FALSE(builds.contains("root"));
    EXPECT_EQ(driver.host().focusedIdentity(), std::nullopt);
}

TEST(PartialRebuildReadsTest, WhatARebuiltViewNewlyReadsIsWatched) {
    // Declared before the driver, so it is destroyed after the views that watch it.
    Observable<int> outside(1);
    Builds builds;
    ViewDriver driver(
        [&] {
            builds.insert("root");
            return Stateful("reader", [&outside](const StateScope& scope) {
                const State<bool> reads = scope.state("reads", false);
                // `outside` is read only once `reads` is true; until then the view has no tie to
                // it.
                const std::string name = reads.get() ? "value-" + std::to_string(outside.get()) : "idle";
                return box(20, 20, name).onTapGesture([reads] { reads.set(true); });
            });
        },
        {20, 20});
    outside.set(2);
    // Nothing has read the value yet, so changing it from 1 to 2 must not ask for an update.
    EXPECT_FALSE(driver.host().needsUpdate());
    builds.clear();
    driver.click("idle");
    ASSERT_TRUE(driver.exists("value-2"));
    EXPECT_FALSE(builds.contains("root"));
    outside.set(3);
    // Has to be asked before exists() below, which finds the new value without a separate update()
    // call.
    EXPECT_TRUE(driver.host().needsUpdate());
    EXPECT_TRUE(driver.exists("value-3"));
}

} // namespace
} // namespace quorin::ui
