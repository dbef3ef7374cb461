// Stores reach their client only through the SubscriptionControl they are given: each asks by
// its own id, and a released store's unwatch comes from a later main-thread task.
#include "engine/ListStore.hpp"
#include "engine/SubscriptionControl.hpp"
#include "engine/VisibilityTimer.hpp"

#include "platform/testing/ManualRunLoop.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace quorin;

namespace {

// Builds a ListStore over a control that only writes down what it is asked, then compares the
// written order with the calls made on the store. The store gets the control as a weak_ptr, so the
// test keeps the owning pointer to the end. Time moves only with the manual loop: the pause needs
// pauseAfter to go by, and the unwatch of a released store needs the loop to run.
class RecordingControl final : public SubscriptionControl {
  public:
    void unwatch(const std::string& sub) override { asks.push_back("unwatch " + sub); }
    void pause(const std::string& sub) override { asks.push_back("pause " + sub); }
    void resume(const std::string& sub) override { asks.push_back("resume " + sub); }
    void setWindow(const std::string& sub, const contract::ListWindow& window) override {
        // The "+" parts start from count and adds nothing: "200+240" is 240 rows from row 200.
        asks.push_back("window " + sub + " " + std::to_string(window.start) + "+" +
                       std::to_string(window.count));
    }

    std::vector<std::string> asks;
};

std::shared_ptr<ListStore<contract::NoteRow>> makeStore(std::weak_ptr<SubscriptionControl> control,
                                                        ManualRunLoop& loop) {
    SubscriptionSpec spec{"notes.list", AnyArgs::of(contract::EmptyArgs{}), true,
                          PayloadDecoder::diff<contract::NoteRow>()};
    return std::make_shared<ListStore<contract::NoteRow>>("l7", spec, control, loop, loop.clock(),
                                                          contract::ListWindow{0, 200}, ListWindowing{100},
                                                          std::nullopt);
}

} // namespace

TEST(EngineStore, AsksItsControlByItsOwnIdAndUnwatchesLaterWhenReleased) {
    ManualRunLoop loop;
    auto control = std::make_shared<RecordingControl>();
    auto store = makeStore(control, loop);
    // The windowing's 100 widens the range on both sides: 300 - 100 = 200 and 340 + 100 = 440, so
    // the window asked for is 440 - 200 = 240 rows from 200.
    store->setVisibleRange({300, 340});
    store->setVisible(false);
    // The pause must come due while the store is hidden, or there would be nothing to resume.
    loop.advance(VisibilityTimer::pauseAfter);
    store->setVisible(true);
    store->cancel();
    EXPECT_EQ(control->asks,
              (std::vector<std::string>{"window l7 200+240", "pause l7", "resume l7", "unwatch l7"}));

    // The store was cancelled already, yet its release asks once more, so a control has to accept
    // a second unwatch for the same id.
    store.reset();
    EXPECT_EQ(control->asks.size(), 4u) << "the release asks from a task of its own";
    loop.runUntilIdle();
    ASSERT_EQ(control->asks.size(), 5u);
    EXPECT_EQ(control->asks.back(), "unwatch l7");
}
