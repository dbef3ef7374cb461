/*
 * Exercises the channel that turns events into script calls in a view. On the main thread the call
 * happens inside emit; from another thread it waits for the run loop, which the tests drive by
 * hand. That lets them look at the view between queuing and delivery, and drop the view or the
 * channel in that gap.
 */
#include "shell/ViewEvents.hpp"

#include "platform/testing/ManualRunLoop.hpp"
#include "platform/testing/ScriptedWebView.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

using namespace quorin;

namespace {

class ViewEventsTest : public ::testing::Test {
  protected:
    ViewEventsTest() { events->setView(view); }

    // The loop comes first because the channel is made from it, and members are destroyed in
    // reverse, so the loop outlives the channel.
    ManualRunLoop loop;
    std::shared_ptr<ScriptedWebView> view = std::make_shared<ScriptedWebView>();
    std::shared_ptr<ViewEvents> events = ViewEvents::make(loop);
};

TEST_F(ViewEventsTest, OnTheMainThreadTheScriptRunsBeforeEmitReturns) {
    events->emit("QuorinDesktop", "command", {{"type", "menu"}, {"id", "file.new-note"}});
    ASSERT_EQ(view->functionCalls().size(), 1u);
    const auto& call = view->functionCalls()[0];
    // The && guard makes the script do nothing in a page that has not defined the function. The
    // event itself travels as named arguments, not as text pasted into the script.
    EXPECT_EQ(call.body, "window.__quorinEmit && window.__quorinEmit(plugin, event, data)");
    EXPECT_EQ(call.arguments, (json::Json{{"plugin", "QuorinDesktop"},
                                          {"event", "command"},
                                          {"data", {{"type", "menu"}, {"id", "file.new-note"}}}}));
}

TEST_F(ViewEventsTest, FromAnotherThreadEventsRunLaterInTheirOrder) {
    std::thread background([&] {
        for (int i = 0; i < 5; ++i)
            events->emit("QuorinShell", "aiChunk", {{"id", "g1"}, {"text", std::to_string(i)}});
    });
    // After the join all five emits have returned, so the empty list shows that they were queued,
    // not that the thread was still on its way.
    background.join();
    EXPECT_TRUE(view->functionCalls().empty());
    loop.runUntilIdle();
    ASSERT_EQ(view->functionCalls().size(), 5u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(view->functionCalls()[i].arguments["data"]["text"], std::to_string(i));
}

TEST_F(ViewEventsTest, DataWithoutAJsonObjectFormArrivesEmpty) {
    // NaN and infinity have no JSON form, \xff is not valid UTF-8, and the array, the text and the
    // null are not objects. The event is still sent in each case, with {} as its data.
    const json::Json cases[] = {
        {{"level", std::nan("")}}, {{"nested", {{"x", INFINITY}}}},
        json::Json::array({1, 2}), json::Json("text"),
        json::Json(nullptr),       {{"bad", std::string("\xff")}},
    };
    for (const auto& data : cases)
        events->emit("QuorinDesktop", "callLevel", data);
    ASSERT_EQ(view->functionCalls().size(), std::size(cases));
    for (const auto& call : view->functionCalls())
        EXPECT_EQ(call.arguments["data"], json::Json::object());
}

TEST_F(ViewEventsTest, EventsForAViewThatIsGoneAreDropped) {
    auto unset = ViewEvents::make(loop);
    unset->emit("QuorinDesktop", "command", {{"type", "new-note"}});

    // Queued while the view exists and run after the fixture lets go of it.
    std::thread([&] { events->emit("QuorinDesktop", "callEnded", {{"reason", "stopped"}}); }).join();
    view.reset();
    EXPECT_NO_THROW(loop.runUntilIdle());
    EXPECT_NO_THROW(events->emit("QuorinDesktop", "command", {{"type", "new-note"}}));
}

TEST_F(ViewEventsTest, AQueuedEventDoesNotKeepItsChannelAlive) {
    std::weak_ptr<ViewEvents> channel = events;
    std::thread([&] { events->emit("QuorinDesktop", "command", {{"type", "navigate"}}); }).join();
    events.reset();
    // The channel expires while its event is still queued, so the queued work can hold no owning
    // reference to it.
    EXPECT_TRUE(channel.expired());
    loop.runUntilIdle();
    EXPECT_TRUE(view->functionCalls().empty());
}

} // namespace
