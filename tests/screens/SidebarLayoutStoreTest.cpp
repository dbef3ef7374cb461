// The sidebar layout kept in the demo engine, on the manual clock: a save shows at once, is sent,
// and stays shown until the engine agrees or three seconds pass.
#include "tests/screens/FrameTesting.hpp"

#include <gtest/gtest.h>

namespace quorin {
namespace {

using namespace std::chrono_literals;
using testing::FrameTest;
using ID = SidebarItemID;

class SidebarLayoutStoreTest : public FrameTest {
  protected:
    SidebarLayoutStore& store() { return frame->sidebarLayout(); }
    // A layout the engine's form can never give back as it is: it lacks eleven destinations.
    static SidebarLayout::Slots partial(ID first, ID second) { return {{first, false}, {second, false}}; }
};

TEST_F(SidebarLayoutStoreTest, ASaveShowsAtOnceAndStaysOnceTheEngineAgrees) {
    settle();
    EXPECT_EQ(&frame->sidebarLayout(), &store());
    EXPECT_EQ(store().slots(), SidebarLayout::defaults());
    EXPECT_EQ(store().saved(), std::nullopt);
    const auto moved = SidebarLayout::move(SidebarLayout::defaults(), ID::ai, true);
    store().save(moved);
    // Checked before settle(), so the layout has to show without waiting for the engine's answer.
    EXPECT_EQ(store().slots(), moved);
    settle();
    // The newest call is the last one. Its arguments are nested: the outer "args" holds the
    // function name and an inner "args", and the layout sits in the inner one.
    const auto run = sentArgs("settings.run").back();
    EXPECT_EQ((*run["args"])["fn"]->string(), "sidebarLayout.set");
    EXPECT_EQ(SidebarLayout::Saved::fromJson(*(*(*run["args"])["args"])["layout"]),
              SidebarLayout::save(moved));
    EXPECT_EQ(store().saved(), SidebarLayout::save(moved));
    EXPECT_EQ(store().slots(), moved);

    // Saving nullopt clears the saved layout: the defaults show at once, and the engine is sent an
    // explicit null, not a call without the field.
    store().save(std::nullopt);
    EXPECT_EQ(store().slots(), SidebarLayout::defaults());
    settle();
    EXPECT_EQ(lastSent("settings.run"),
              R"({"args":{"args":{"layout":null},"fn":"sidebarLayout.set"},"key":"convex.mutation"})");
    EXPECT_EQ(store().saved(), std::nullopt);
    EXPECT_TRUE(frame->toasts().empty());
}

TEST_F(SidebarLayoutStoreTest, ALayoutTheEngineNeverAgreesWithShowsForThreeSeconds) {
    const auto mine = partial(ID::tasks, ID::home);
    store().save(mine);
    settle();
    // 2900 ms is just short of the limit and 2900 + 150 = 3050 ms is just past it. After that the
    // engine's form shows, in which resolve has added the destinations that mine lacks.
    loop.advance(2900ms);
    settle();
    EXPECT_EQ(store().slots(), mine);
    loop.advance(150ms);
    settle();
    EXPECT_EQ(store().slots(), SidebarLayout::resolve(SidebarLayout::save(mine)));
}

TEST_F(SidebarLayoutStoreTest, AnOlderSaveLeavesTheNewerOneShown) {
    const auto first = partial(ID::tasks, ID::home);
    const auto second = partial(ID::vault, ID::home);
    store().save(first);
    settle();
    loop.advance(1s);
    store().save(second);
    settle();
    // The first save is now 1000 + 2050 = 3050 ms old and the second 2050 ms, so the first one's
    // time running out must not take the second off the screen. One more second brings the second
    // to 3050 ms, and then it gives way too.
    loop.advance(2050ms);
    settle();
    EXPECT_EQ(store().slots(), second);
    loop.advance(1s);
    settle();
    EXPECT_EQ(store().slots(), SidebarLayout::resolve(SidebarLayout::save(second)));
}

TEST_F(SidebarLayoutStoreTest, AFailedSaveIsToldOnceAndTheEnginesLayoutComesBack) {
    settle();
    const auto before = store().slots();
    loseTheEngine();
    store().save(SidebarLayout::move(before, ID::dna, true));
    settle();
    EXPECT_EQ(store().slots(), before);
    // The toast is read by index below, so a wrong count has to end the test first.
    ASSERT_EQ(frame->toasts().size(), 1u);
    EXPECT_EQ(frame->toasts()[0].message, "Couldn't save the sidebar. Try again.");
    EXPECT_EQ(frame->toasts()[0].tone, FrameToast::Tone::error);
    EXPECT_EQ(frame->toasts()[0].actionTitle, std::nullopt);
}

TEST_F(SidebarLayoutStoreTest, AStoreGoneBeforeItsSaveRunsSendsNothing) {
    auto own = SidebarLayoutStore::create(
        client, [](std::string) {}, loop, clock);
    settle();
    const auto runs = sentArgs("settings.run").size();
    own->save(SidebarLayout::defaults());
    // The store goes before settle() gives its save a chance to run, so work left on the loop must
    // not keep the store alive or use it afterwards. The count taken earlier shows that nothing
    // was sent.
    own.reset();
    settle();
    EXPECT_EQ(sentArgs("settings.run").size(), runs);
}

} // namespace
} // namespace quorin
