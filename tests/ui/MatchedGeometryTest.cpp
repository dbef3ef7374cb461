// A frame handed from one view to another under one identity, played on a manual clock.
#include "ui/MatchedGeometry.hpp"

#include "ui/Transaction.hpp"
#include "ui/ViewDriver.hpp"

#include <gtest/gtest.h>

namespace quorin::ui {
namespace {

// Two slots side by side; the marker, 20 by 10, sits in the chosen one. `spaceName` names the
// namespace the marker of each slot carries its identity in.
std::function<View()> slots(
    std::shared_ptr<Observable<int>> chosen,
    std::function<std::string(int)> spaceName = [](int) { return "slots"; }) {
    // The builder holds its own share of the observable, so it can be called after this function
    // has returned.
    return [chosen, spaceName] {
        return Stateful("owner", [chosen, spaceName](const StateScope& scope) {
            std::vector<View> row;
            for (int slot = 0; slot < 2; ++slot) {
                // The slots differ in both dimensions: the first is 40 by 10 at x 0, the second 80
                // by 30 at x 40. A move between them therefore changes position, width and height
                // together.
                View cell = ColorView({0, 0, 0, 0.1}).frame(slot == 0 ? 40 : 80, slot == 0 ? 10 : 30);
                // Just one slot carries the marker in any pass. A change of `chosen` removes it
                // from one cell and adds it to the other, so the two are joined only by the shared
                // key and namespace.
                if (chosen->get() == slot)
                    cell = cell.overlay(matchedGeometryEffect(ColorView({0, 0, 0, 1}).identifier("marker"),
                                                              "marker",
                                                              GeometryNamespace(scope, spaceName(slot))));
                row.push_back(cell.id("slot" + std::to_string(slot)));
            }
            return HStack(std::move(row), VerticalAlignment::top, 0);
        });
    };
}

TEST(MatchedGeometryTest, TheFramePassesToTheNewHolderAlongTheAnimation) {
    auto chosen = std::make_shared<Observable<int>>(0);
    ViewDriver driver(slots(chosen), {200, 40});
    EXPECT_EQ(driver.frameOf("marker"), makeRect(0, 0, 40, 10));
    withAnimation(Animation::linear(1), [&] { chosen->set(1); });
    // Lays out the new holder before any time passes, so the half second below counts from the
    // start of the motion.
    driver.host().update();
    EXPECT_EQ(driver.frameOf("marker"), makeRect(0, 0, 40, 10)) << "starts where it was shown";
    driver.advance(0.5);
    const Rect halfway = driver.frameOf("marker");
    // Half way, x goes from 0 to 40 and reads 20, the width from 40 to 80 reads 60, and the height
    // from 10 to 30 reads 20.
    EXPECT_NEAR(halfway.minX(), 20, 1);
    EXPECT_NEAR(halfway.width(), 60, 1);
    EXPECT_NEAR(halfway.height(), 20, 1);
    // Sent back half way, it turns from where it is shown.
    withAnimation(Animation::linear(1), [&] { chosen->set(0); });
    driver.host().update();
    EXPECT_NEAR(driver.frameOf("marker").minX(), halfway.minX(), 1e-9);
    driver.advance(1.5);
    EXPECT_EQ(driver.frameOf("marker"), makeRect(0, 0, 40, 10));
    driver.host().draw();
    EXPECT_EQ(driver.clock().pendingTimers(), 0u) << "nothing moves once it arrived";
}

TEST(MatchedGeometryTest, OutsideAnAnimationTheFrameJumps) {
    auto chosen = std::make_shared<Observable<int>>(0);
    ViewDriver driver(slots(chosen), {200, 40});
    chosen->set(1);
    EXPECT_EQ(driver.frameOf("marker"), makeRect(40, 0, 80, 30));
    // An explicit empty animation gives the same jump as a change made outside withAnimation.
    withAnimation(std::nullopt, [&] { chosen->set(0); });
    EXPECT_EQ(driver.frameOf("marker"), makeRect(0, 0, 40, 10));
}

TEST(MatchedGeometryTest, AnotherNamespaceIsAnotherIdentity) {
    auto chosen = std::make_shared<Observable<int>>(0);
    // The key is "marker" in both slots, but the namespaces are "slot0" and "slot1", so the new
    // holder finds no earlier frame under its identity.
    ViewDriver driver(slots(chosen, [](int slot) { return "slot" + std::to_string(slot); }), {200, 40});
    withAnimation(Animation::linear(1), [&] { chosen->set(1); });
    EXPECT_EQ(driver.frameOf("marker"), makeRect(40, 0, 80, 30)) << "nothing to start from: shown at once";
}

TEST(MatchedGeometryTest, TheFramesGoWithTheOwner) {
    auto chosen = std::make_shared<Observable<int>>(0);
    auto shown = std::make_shared<Observable<bool>>(true);
    const auto body = slots(chosen);
    // While `shown` is false the owner is not in the tree at all, and the frames kept for its
    // namespace go with it.
    ViewDriver driver([body, shown] { return shown->get() ? body() : EmptyView(); }, {200, 40});
    EXPECT_TRUE(driver.exists("marker"));
    shown->set(false);
    EXPECT_FALSE(driver.exists("marker"));
    // Changed while the owner is away. Had the old frame been kept, the marker would start at x 0
    // with width 40 instead of standing in the second slot.
    chosen->set(1);
    // Shown again, the owner starts afresh: its old frame does not come back to move from.
    withAnimation(Animation::linear(1), [&] { shown->set(true); });
    EXPECT_EQ(driver.frameOf("marker"), makeRect(40, 0, 80, 30));
}

TEST(MatchedGeometryTest, WithoutAHostTheViewIsDrawnWhereItIsLaidOut) {
    const View view = Stateful("owner", [](const StateScope& scope) {
        return matchedGeometryEffect(ColorView({0, 0, 0, 1}).identifier("marker"), "marker",
                                     GeometryNamespace(scope))
            .frame(30, 20)
            .padding(5);
    });
    // A plain layout call has no host to play a motion, so the marker is where the padding of 5
    // and the 30 by 20 frame put it.
    const Placed placed = layout(view, ProposedSize::ideal());
    EXPECT_EQ(placed.find("marker")->frame, makeRect(5, 5, 30, 20));
}

} // namespace
} // namespace quorin::ui
