// Value and list subscriptions through the engine client: watch requests, revisions and gaps,
// refused watches, list diffs, coalesced window requests, pausing hidden stores, the end of a
// subscription, page reloads and event streams.
#include "tests/engine/FakeEngine.hpp"
#include "tests/engine/NoteRows.hpp"
#include "tests/support/LogCapture.hpp"
#include "tests/support/TempFolder.hpp"

#include <mutex>

using namespace quorin;
using namespace quorin::testing;
using namespace std::chrono_literals;
using contract::JSONValue;
using Kind = EngineClient::StateKind;

namespace {

// The label is pasted into the JSON unescaped, so it must not contain quotes or backslashes.
std::string syncValue(const std::string& label) {
    return R"({"state":"saved","label":")" + label +
           R"(","pending":0,"conflicts":0,"online":true,"authRequired":false,"spaces":[]})";
}

// Returns one bare update object, not a batch. Callers join several with commas and add the square
// brackets themselves, which lets a test choose exactly which revisions arrive together.
std::string valueUpdate(const std::string& sub, int rev, const std::string& label) {
    return R"({"kind":"update","sub":")" + sub + R"(","rev":)" + std::to_string(rev) + R"(,"value":)" +
           syncValue(label) + "}";
}

auto notesList() {
    return contract::listViews::notesList(std::nullopt, contract::NotesListView::all, std::nullopt,
                                          std::nullopt, std::nullopt, std::nullopt);
}

class EngineClientSubscriptions : public EngineClientTest {
  protected:
    // Settles before returning so that on a ready client the watch request has already been sent.
    // While the hello is held, the store comes back with its request still waiting.
    std::shared_ptr<ValueStore<contract::SyncStatusValue>> watchSync() {
        auto store = client->watch(contract::views::syncStatus());
        settle();
        return store;
    }
    // Without a window the store asks for the first 200 rows. The margin of 100 in ListWindowing
    // then decides when and how far a visible range moves that window.
    std::shared_ptr<ListStore<contract::NoteRow>> watchNotes(std::optional<contract::ListWindow> window = {},
                                                             ListWindowing windowing = ListWindowing{100}) {
        auto store = client->watchList(notesList(), window, windowing);
        settle();
        return store;
    }
    // A list store whose window is exactly its visible rows, beginning with the first 200.
    std::shared_ptr<ListStore<contract::NoteRow>> watchExactNotes() {
        return watchNotes(contract::ListWindow{0, 200}, ListWindowing{0});
    }
    // Shows rows below such a store's window: the store asks for exactly those rows.
    static void showRows(ListStore<contract::NoteRow>& store, contract::ListWindow rows) {
        // A window is a start and a count, while the visible range is a start and an end: {100,
        // 200} becomes the range 100 to 300.
        store.setVisibleRange({rows.start, rows.start + rows.count});
    }
    // A store hidden long enough has its subscription paused.
    void pauseByHiding(EngineStore& store) {
        // Advances by exactly pauseAfter, so the store must have been visible until now. All other
        // timers in the test move on by the same minute.
        store.setVisible(false);
        advance(VisibilityTimer::pauseAfter);
    }
    // Holds every window request since the test began, in sending order, so the counts in a test
    // add up and are not per step.
    std::vector<JSONValue> windows() { return engine.sentOfKind("window"); }
    static contract::ListWindow windowOf(const JSONValue& request) {
        return (*request["window"]).decode<contract::ListWindow>();
    }
};

} // namespace

TEST_F(EngineClientSubscriptions, WatchOnAnIdleClientWaitsForTheHandshake) {
    // Keeps the hello unanswered until answerHeld, which holds the client in its connecting state.
    engine.holding = {"hello"};
    auto store = watchSync();
    EXPECT_EQ(client->state().current().kind, Kind::connecting);
    // Calling watch is enough to start connecting, but the watch request itself must wait until
    // the hello is answered.
    EXPECT_EQ(engine.sentOfKind("watch").size(), 0u);
    engine.answerHeld(0, JSONValue::from(engine.hello));
    settle();
    auto watches = engine.sentOfKind("watch");
    ASSERT_EQ(watches.size(), 1u);
    EXPECT_EQ(watches[0]["id"]->string(), "w3");
    EXPECT_EQ(watches[0]["sub"]->string(), "v1");
    EXPECT_EQ(watches[0]["place"]->string(), "local");
    EXPECT_EQ(watches[0]["name"]->string(), "sync.status");
    EXPECT_EQ(watches[0]["args"]->object()->size(), 0u);
    // A value subscription has no window member at all; looking up an absent member gives a null
    // pointer.
    EXPECT_EQ(watches[0]["window"], nullptr);
    EXPECT_EQ(store->status().current(), StoreStatus::loading);
}

TEST_F(EngineClientSubscriptions, ValueUpdatesFollowTheirRevisionsAndAGapWatchesAgain) {
    startReady();
    auto store = watchSync();
    const auto sub = store->sub();
    // Three updates in one batch are applied in order. Each revision is the previous one plus one,
    // so no second watch is needed.
    push("[" + valueUpdate(sub, 1, "one") + "," + valueUpdate(sub, 2, "two") + "," +
         valueUpdate(sub, 3, "three") + "]");
    EXPECT_EQ(store->value().current()->label, "three");
    EXPECT_EQ(store->status().current(), StoreStatus::live);
    EXPECT_EQ(store->lastRev(), 3);
    EXPECT_EQ(engine.sentOfKind("watch").size(), 1u);

    quorin::testing::LogCapture log;
    // After revision 3 only 4 would fit. Revision 5 is therefore not applied: the store keeps
    // "three", turns disconnected, and the client watches again under the same sub.
    push("[" + valueUpdate(sub, 5, "five") + "]");
    EXPECT_EQ(store->value().current()->label, "three");
    EXPECT_EQ(store->status().current(), StoreStatus::disconnected);
    EXPECT_EQ(log.count("rev gap on " + sub + "; refetching"), 1u);
    EXPECT_EQ(engine.sentOfKind("watch").size(), 2u);

    // Once a new watch is out, the numbering is expected to start over at 1. Revision 6 does not
    // continue from the refused 5, so it counts as another gap and causes a third watch.
    push("[" + valueUpdate(sub, 6, "six") + "]");
    EXPECT_EQ(log.count("rev gap on " + sub + "; refetching"), 2u);
    EXPECT_EQ(engine.sentOfKind("watch").size(), 3u);

    // Revision 1 is lower than the last accepted 3, yet it is right here, because it is the first
    // answer to the new watch. It brings the store back to live.
    push("[" + valueUpdate(sub, 1, "again") + "]");
    EXPECT_EQ(store->value().current()->label, "again");
    EXPECT_EQ(store->status().current(), StoreStatus::live);
}

TEST_F(EngineClientSubscriptions, AnUpdateWithoutAValueKeepsItButTakesStaleAndError) {
    startReady();
    auto store = watchSync();
    const auto sub = store->sub();
    // Stays at 1 through the whole test: subscribing does not call back, and the two updates
    // without a value do not write the old one again.
    int valueWrites = 0;
    auto watching = store->value().subscribe([&](const auto&) { ++valueWrites; });
    push("[" + valueUpdate(sub, 1, "one") + "]");
    push(R"([{"kind":"update","sub":")" + sub +
         R"(","rev":2,"stale":true,"error":{"code":"failed","message":"Later."}}])");
    EXPECT_EQ(store->value().current()->label, "one");
    EXPECT_TRUE(store->isStale().current());
    EXPECT_EQ(store->error().current()->code, "failed");
    // This update names no error and has a null stale flag, and both are cleared. Neither is
    // sticky: each update settles them anew, while a missing value means "keep what you have".
    push(R"([{"kind":"update","sub":")" + sub + R"(","rev":3,"stale":null}])");
    EXPECT_FALSE(store->isStale().current());
    EXPECT_FALSE(store->error().current());
    EXPECT_EQ(valueWrites, 1);
}

TEST_F(EngineClientSubscriptions, ARefusedWatchShowsItsErrorAndATimedOutOneChangesNothing) {
    startReady();
    // Throwing from the answer is how the fake engine refuses a request.
    engine.answers["sync.status"] = [](const JSONValue&) -> JSONValue {
        throw EngineFailure::engine(contract::EngineError{"unknown_view", "No such view.", std::nullopt});
    };
    auto refused = watchSync();
    EXPECT_EQ(refused->error().current()->code, "unknown_view");
    // The refusal takes the place of the first update: it counts as revision 1 and makes the store
    // live with an error, although the test pushed nothing.
    EXPECT_EQ(refused->lastRev(), 1);
    EXPECT_EQ(refused->status().current(), StoreStatus::live);

    // Held and never answered, so the request runs out of time during the 11 seconds below. Unlike
    // a refusal this leaves no error, and lastRev stays 0, so a late revision 1 would still be
    // next in order.
    engine.holding = {"trash.summary"};
    auto silent = client->watch(contract::views::trashSummary(std::nullopt));
    advance(11s);
    EXPECT_EQ(silent->status().current(), StoreStatus::loading);
    EXPECT_FALSE(silent->error().current());
    EXPECT_EQ(silent->lastRev(), 0);
}

TEST_F(EngineClientSubscriptions, UpdatesOfUnknownAndPausedSubscriptionsAreDropped) {
    startReady();
    auto store = watchSync();
    const auto sub = store->sub();
    // No store has the sub v99. Its update shares a batch with a good one, which must still be
    // applied.
    push("[" + valueUpdate(sub, 1, "one") + "," + valueUpdate("v99", 1, "other") + "]");
    pauseByHiding(*store);
    // Revision 2 would be next in order, so it is the pause and not its number that keeps it out.
    push("[" + valueUpdate(sub, 2, "two") + "]");
    EXPECT_EQ(store->value().current()->label, "one");
    EXPECT_EQ(store->status().current(), StoreStatus::paused);
    EXPECT_EQ(engine.sentOfKind("watch").size(), 1u) << "a dropped update is no gap";
}

TEST_F(EngineClientSubscriptions, ListDiffsReachTheStore) {
    startReady();
    auto store = watchNotes();
    auto watches = engine.sentOfKind("watch");
    ASSERT_EQ(watches.size(), 1u);
    EXPECT_EQ(windowOf(watches[0]), (contract::ListWindow{0, 200}));
    const auto sub = store->sub();
    EXPECT_EQ(sub.front(), 'l');

    // A diff gives row contents in upsert, keyed by id, and their sequence in order, beginning at
    // start.
    push(
        R"([{"kind":"update","sub":")" + sub +
        R"(","rev":1,"diff":{"reset":true,"total":3,"complete":true,"start":0,"order":["a","b","c"],"upsert":{"a":)" +
        noteRowJson("a") + R"(,"b":)" + noteRowJson("b") + R"(,"c":)" + noteRowJson("c") + "}}}]");
    ASSERT_EQ(store->rows().size(), 3u);
    EXPECT_EQ(store->total(), 3);
    EXPECT_TRUE(store->isComplete());
    // The version goes up by one for each diff that is applied, and a refused diff leaves it
    // alone.
    EXPECT_EQ(store->version().current(), 1);

    // Without reset the diff builds on the held rows. Row c appears only in order, so its content
    // comes from the first diff; a is replaced by the upsert, and b is removed.
    push(R"([{"kind":"update","sub":")" + sub +
         R"(","rev":2,"diff":{"total":2,"complete":false,"start":0,)"
         R"("order":["c","a"],"upsert":{"a":)" +
         noteRowJson("a", "Renamed") + R"(},"remove":["b"]}}])");
    ASSERT_EQ(store->rows().size(), 2u);
    EXPECT_EQ(store->rows()[0]->id, "c");
    EXPECT_EQ(store->row(1)->title, "Renamed");
    EXPECT_EQ(store->total(), 2);
    EXPECT_FALSE(store->isComplete());
    EXPECT_EQ(store->version().current(), 2);
    // The removed row must also leave the map by id, not only the visible sequence.
    EXPECT_EQ(store->state().current().rowsById().size(), 2u);
}

TEST_F(EngineClientSubscriptions, AFreshWatchOverHeldRowsMustBeginWithAReset) {
    startReady();
    auto store = watchNotes();
    const auto sub = store->sub();
    push(R"([{"kind":"update","sub":")" + sub +
         R"(","rev":1,"diff":{"total":1,"complete":true,"start":0,)"
         R"("order":["a"],"upsert":{"a":)" +
         noteRowJson("a") + "}}}]");
    ASSERT_EQ(store->rows().size(), 1u) << "an empty store takes a first change without reset";
    // Revision 1 a second time marks the start of a fresh watch. Row a is still held and the diff
    // has no reset, so merging could mix two unrelated states. It is refused like a gap: row a
    // stays, and the client watches again.
    push(R"([{"kind":"update","sub":")" + sub +
         R"(","rev":1,"diff":{"total":1,"complete":true,"start":0,)"
         R"("order":["b"],"upsert":{"b":)" +
         noteRowJson("b") + "}}}]");
    EXPECT_EQ(store->rows()[0]->id, "a");
    EXPECT_EQ(store->status().current(), StoreStatus::disconnected);
    EXPECT_EQ(engine.sentOfKind("watch").size(), 2u);
    EXPECT_EQ(store->version().current(), 1);
}

TEST_F(EngineClientSubscriptions, WindowChangesAreCoalescedOverFiftyMilliseconds) {
    startReady();
    auto store = watchExactNotes();
    const auto sub = store->sub();
    // With no period running, this first change is sent at once and opens a period of 50 ms.
    showRows(*store, {100, 200});
    settle();
    advance(10ms);
    // Replaced by {300, 200} before the period ends, so this window is never sent.
    showRows(*store, {200, 200});
    advance(10ms);
    showRows(*store, {300, 200});
    settle();
    ASSERT_EQ(windows().size(), 1u);
    EXPECT_EQ(windowOf(windows()[0]), (contract::ListWindow{100, 200}));
    // Completes the 50 ms (10 + 10 + 30). Only the latest window goes out.
    advance(30ms);
    ASSERT_EQ(windows().size(), 2u);
    EXPECT_EQ(windowOf(windows()[1]), (contract::ListWindow{300, 200}));
    EXPECT_EQ(windows()[1]["sub"]->string(), sub);
    EXPECT_EQ(windows()[1].object()->size(), 5u) << "v, id, kind, sub and window";

    advance(100ms); // a period with nothing to send ends the coalescing
    showRows(*store, {400, 200});
    settle();
    EXPECT_EQ(windows().size(), 3u);
}

TEST_F(EngineClientSubscriptions, PendingWindowsGoOutInTextOrderAndOnlyWhileStillCurrent) {
    startReady();
    std::vector<std::shared_ptr<ListStore<contract::NoteRow>>> stores;
    // Checking the size first also keeps back() from being called on an empty vector. The loop
    // ends when a sub has three characters, because text order and numeric order differ only
    // between numbers of unequal length: "l10" sorts before "l2".
    while (stores.size() < 2 || stores.back()->sub().size() < 3)
        stores.push_back(watchExactNotes());
    auto early = stores.front(); // "l" and one digit
    auto late = stores.back();   // "l" and two digits, first in text order
    auto dropped = stores[1];
    // The test proves nothing about text order unless this pair really sorts the other way round
    // from its creation, so it stops here if not.
    ASSERT_LT(late->sub(), early->sub());
    // Hidden for all but the last 10 ms of its minute, dropped pauses inside the period below.
    dropped->setVisible(false);
    advance(VisibilityTimer::pauseAfter - 10ms);
    // Sent at once, which opens the period. The three changes after it have to wait for its end.
    showRows(*early, {100, 200});
    settle();
    showRows(*early, {150, 200});
    showRows(*late, {50, 200});
    showRows(*dropped, {70, 200});
    // The pause of dropped falls 10 ms into this period, after its window was queued. At 50 ms the
    // queue is sent without it, so there are three requests: the immediate one, then late, then
    // early.
    advance(50ms);
    EXPECT_EQ(dropped->status().current(), StoreStatus::paused);
    auto sent = windows();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[1]["sub"]->string(), late->sub());
    EXPECT_EQ(sent[2]["sub"]->string(), early->sub());
    EXPECT_EQ(windowOf(sent[2]), (contract::ListWindow{150, 200}));
}

TEST_F(EngineClientSubscriptions, VisibleRangeMovesTheWindowOnlyNearItsEdges) {
    startReady();
    auto store = watchNotes();
    // A total of 5000 tells the store there are many more rows below its first window.
    push(R"([{"kind":"update","sub":")" + store->sub() +
         R"(","rev":1,"diff":{"reset":true,"total":5000,"complete":false,"start":0,"order":[]}}])");
    // The range ends at 80, which is 120 rows before the window's end at 200. That is more than
    // the margin of 100, so nothing is asked.
    store->setVisibleRange({50, 80});
    settle();
    EXPECT_TRUE(windows().empty());
    // Now the end at 180 is only 20 rows from 200. The new window reaches 100 rows past the range
    // on both sides, cut off at the top: from 100 - 100 = 0 to 180 + 100 = 280.
    store->setVisibleRange({100, 180});
    settle();
    ASSERT_EQ(windows().size(), 1u);
    EXPECT_EQ(windowOf(windows()[0]), (contract::ListWindow{0, 280}));
    EXPECT_EQ(store->window(), (contract::ListWindow{0, 280}));
    // Lets the coalescing period run out, so that a further request would be sent at once and show
    // up in the count.
    advance(60ms);
    store->setVisibleRange({100, 180});
    settle();
    EXPECT_EQ(windows().size(), 1u);
}

TEST_F(EngineClientSubscriptions, AStoreHiddenForAMinutePausesAndResumesWhenShown) {
    startReady();
    auto store = watchExactNotes();
    const auto sub = store->sub();
    store->setVisible(false);
    // Hiding twice neither restarts the minute nor starts a second one: the unwatch comes 60 s
    // after the first call, and just once.
    store->setVisible(false);
    advance(59s);
    EXPECT_TRUE(engine.sentOfKind("unwatch").empty());
    advance(1s);
    auto unwatches = engine.sentOfKind("unwatch");
    ASSERT_EQ(unwatches.size(), 1u);
    EXPECT_EQ(unwatches[0].object()->size(), 4u) << "v, id, kind and sub";
    EXPECT_EQ(store->status().current(), StoreStatus::paused);
    // Pausing ends the watch in the engine but keeps the subscription in the client, ready to be
    // resumed.
    EXPECT_EQ(client->subscriptionCount(), 1u);

    // A paused store remembers its new window without sending it. The watch that resumes it
    // carries {300, 200}, so no separate window request is needed.
    showRows(*store, {300, 200});
    settle();
    EXPECT_TRUE(windows().empty());
    store->setVisible(true);
    settle();
    auto watches = engine.sentOfKind("watch");
    ASSERT_EQ(watches.size(), 2u);
    EXPECT_EQ(windowOf(watches[1]), (contract::ListWindow{300, 200}));
    // Showing the store sends the watch, but the status changes only with the first update that
    // follows.
    EXPECT_EQ(store->status().current(), StoreStatus::paused);
    push(R"([{"kind":"update","sub":")" + sub +
         R"(","rev":1,"diff":{"reset":true,"total":0,"complete":true,"start":300}}])");
    EXPECT_EQ(store->status().current(), StoreStatus::live);
}

TEST_F(EngineClientSubscriptions, HidingBrieflyNeitherPausesNorResumes) {
    startReady();
    auto store = watchSync();
    store->setVisible(false);
    advance(30s);
    store->setVisible(true);
    // Twice the pause time after being shown again: the timer begun by the hiding must be gone,
    // not merely delayed.
    advance(120s);
    EXPECT_TRUE(engine.sentOfKind("unwatch").empty());
    EXPECT_EQ(engine.sentOfKind("watch").size(), 1u);
    store->setVisible(false);
    store->setVisible(false);
    advance(VisibilityTimer::pauseAfter);
    EXPECT_EQ(engine.sentOfKind("unwatch").size(), 1u);
    advance(VisibilityTimer::pauseAfter);
    EXPECT_EQ(engine.sentOfKind("unwatch").size(), 1u) << "a paused subscription pauses once";
}

TEST_F(EngineClientSubscriptions, CancelAndReleaseEndTheSubscriptionOnce) {
    startReady();
    auto store = watchSync();
    store->cancel();
    store->cancel();
    // Releasing a cancelled store must not send a second unwatch.
    store.reset();
    settle();
    EXPECT_EQ(engine.sentOfKind("unwatch").size(), 1u);
    EXPECT_EQ(client->subscriptionCount(), 0u);

    // Dropping the last reference without calling cancel ends the subscription just the same.
    auto released = watchSync();
    released.reset();
    settle();
    EXPECT_EQ(engine.sentOfKind("unwatch").size(), 2u);
    EXPECT_EQ(client->subscriptionCount(), 0u);
}

TEST_F(EngineClientSubscriptions, AStoreThatOutlivesItsClientAsksNothing) {
    startReady();
    auto store = watchNotes();
    // Shows that the store does not keep the client alive. If it held a strong reference, the
    // assertion below would fail.
    std::weak_ptr<EngineClient> weak = client;
    client.reset();
    settle();
    ASSERT_TRUE(weak.expired());
    // Counted after settling, so that whatever the client sends while it goes away is not blamed
    // on the store.
    const auto sent = engine.sent().size();

    // Rows 400 to 440 lie far outside the first window, so with a living client this would send a
    // request.
    store->setVisibleRange({400, 440});
    store->setVisible(false);
    advance(VisibilityTimer::pauseAfter);
    store->setVisible(true);
    store->cancel();
    store.reset();
    advance(1s);
    EXPECT_EQ(engine.sent().size(), sent);
    // The hidden store's timer must not stay behind in the loop either.
    EXPECT_EQ(loop.pendingTimers(), 0u);
}

TEST_F(EngineClientSubscriptions, UnwatchWhileConnectingSendsNothing) {
    engine.holding = {"hello"};
    auto store = watchSync();
    // Cancelled before the hello is answered, so the waiting watch is never sent. The engine has
    // then nothing to unwatch.
    store->cancel();
    engine.answerHeld(0, JSONValue::from(engine.hello));
    settle();
    EXPECT_TRUE(engine.sentOfKind("unwatch").empty());
    EXPECT_TRUE(engine.sentOfKind("watch").empty());
    push("[" + valueUpdate(store->sub(), 1, "late") + "]");
    EXPECT_FALSE(store->value().current());
}

TEST_F(EngineClientSubscriptions, AReloadMarksStoresAndReconnectsWatchingTheActiveOnes) {
    startReady();
    auto active = watchSync();
    auto paused = watchNotes();
    // Only the list is hidden. The value store stays visible and active through the same minute.
    pauseByHiding(*paused);
    push("[" + valueUpdate(active->sub(), 1, "one") + "]");
    const auto hellos = engine.sentOfKind("hello").size();

    engine.transport->simulate(PageLifecycle::reloading);
    EXPECT_EQ(client->state().current().kind, Kind::disconnected);
    EXPECT_FALSE(client->hello().current());
    EXPECT_EQ(active->status().current(), StoreStatus::disconnected);
    EXPECT_EQ(paused->status().current(), StoreStatus::paused);
    // After a reload the client greets again in 100 ms: nothing at 99, and a hello at 100.
    advance(99ms);
    EXPECT_EQ(engine.sentOfKind("hello").size(), hellos);
    advance(1ms);
    EXPECT_EQ(engine.sentOfKind("hello").size(), hellos + 1);
    EXPECT_EQ(client->state().current().kind, Kind::ready);
    auto watches = engine.sentOfKind("watch");
    EXPECT_EQ(watches.back()["sub"]->string(), active->sub());
    // Two first watches and one repeated for the active store make three.
    EXPECT_EQ(watches.size(), 3u) << "the active one again, never the paused one";
}

TEST_F(EngineClientSubscriptions, ASecondPageReportRestartsTheDelay) {
    startReady();
    const auto hellos = engine.sentOfKind("hello").size();
    engine.transport->simulate(PageLifecycle::terminated);
    advance(200ms);
    // After a terminated page the delay is 300 ms, counted from the latest report. At 400 ms after
    // the first report no hello has gone out, as only 200 ms have passed since the second; the
    // last 100 ms complete it.
    engine.transport->simulate(PageLifecycle::terminated);
    advance(200ms);
    EXPECT_EQ(engine.sentOfKind("hello").size(), hellos);
    advance(100ms);
    EXPECT_EQ(engine.sentOfKind("hello").size(), hellos + 1);
}

TEST_F(EngineClientSubscriptions, AHelloThatFailsWhileDisconnectedStaysDisconnected) {
    startReady();
    // Set only after startReady, so the first handshake succeeds and just the one after the reload
    // goes unanswered.
    engine.holding = {"hello"};
    engine.transport->simulate(PageLifecycle::reloading);
    advance(100ms);
    advance(10s);
    EXPECT_EQ(client->state().current().kind, Kind::disconnected);
}

TEST_F(EngineClientSubscriptions, EveryListenerGetsEveryLaterEventInOrder) {
    startReady();
    auto first = client->events();
    push(R"([{"kind":"event","name":"early","data":{"message":"hi"}}])");
    // Opened after the "early" event, which is not replayed to it. That is why it buffers two
    // events and the first stream three.
    auto second = client->events();
    push(R"([{"kind":"event","name":"mystery","data":{"a":1}},{"kind":"event","name":"last"}])");
    EXPECT_EQ(first->buffered(), 3u);
    EXPECT_EQ(second->buffered(), 2u);
    // Reads exactly count events and dereferences each result, so at least that many must already
    // be buffered.
    auto names = [&](EngineEventStream& stream, std::size_t count) {
        std::vector<std::string> seen;
        for (std::size_t i = 0; i < count; ++i) {
            auto next = run(stream.next());
            settle();
            seen.emplace_back(next->value->name());
        }
        return seen;
    };
    EXPECT_EQ(names(*second, 2), (std::vector<std::string>{"mystery", "last"}));
    // Releasing one stream must not disturb what the other still has buffered.
    second.reset();
    settle();
    auto waiting = run(first->next());
    settle();
    EXPECT_EQ(waiting->value->name(), "early");
    EXPECT_EQ(names(*first, 2), (std::vector<std::string>{"mystery", "last"}));
    // The buffer is empty by now, so this call waits until the push below completes it.
    auto pending = run(first->next());
    settle();
    EXPECT_FALSE(pending->done);
    // A single message may also be pushed as a bare object, without the array.
    push(R"({"kind":"event","name":"engine.ready","data":{"protocol":1,"revision":38}})");
    EXPECT_EQ(pending->value->kind(), contract::EngineEvent::Case::engineReady);
    EXPECT_EQ(engine.sentOfKind("hello").size(), 1u) << "a ready client does not greet again";
}

namespace {

class EngineClientSnapshots : public EngineClientSubscriptions {
  protected:
    EngineClientSnapshots() {
        snapshots =
            std::make_shared<LaunchSnapshotStore>(folder.path / "launch", LaunchSnapshotStore::Options{});
    }
    // The client belongs to a base class and would otherwise outlive the members below. Letting go
    // of it here comes before the snapshot store and its folder are destroyed.
    ~EngineClientSnapshots() override { client.reset(); }

    // Declared before snapshots, so it is destroyed after it: the store never outlives its folder.
    quorin::testing::TempFolder folder;
    std::shared_ptr<LaunchSnapshotStore> snapshots;
};

} // namespace

TEST_F(EngineClientSnapshots, AValueStoreStartsFromItsSnapshotAndWritesEveryAcceptedValue) {
    // The snapshot has to exist before the watch, which reads it while creating the store.
    snapshots->set(json::parse(syncValue("stored")), "sync");
    client->snapshot = snapshots;
    startReady();
    auto store = client->watch(contract::views::syncStatus(), std::string("sync"));
    // Checked before settling: the stored value is there at once, while the status stays loading
    // until the engine has answered.
    EXPECT_EQ(store->value().current()->label, "stored");
    EXPECT_EQ(store->status().current(), StoreStatus::loading);
    settle();
    push("[" + valueUpdate(store->sub(), 1, "fresh") + "]");
    EXPECT_EQ((*snapshots->value("sync"))["label"], "fresh");

    // Without a snapshot key the store starts empty, even though the client has snapshots.
    auto unbound = client->watch(contract::views::syncStatus());
    EXPECT_FALSE(unbound->value().current());
}

TEST_F(EngineClientSnapshots, AListStoreSeededFromItsSnapshotNeedsAResetAndKeepsFortyRows) {
    nlohmann::json rows = nlohmann::json::array();
    for (int i = 0; i < 3; ++i)
        rows.push_back(json::parse(noteRowJson("s" + std::to_string(i))));
    snapshots->set(nlohmann::json{{"total", 3}, {"complete", true}, {"rows", rows}}, "notes");
    client->snapshot = snapshots;
    startReady();
    auto store = client->watchList(notesList(), std::nullopt, ListWindowing{100}, std::string("notes"));
    ASSERT_EQ(store->rows().size(), 3u);
    settle();
    const auto sub = store->sub();
    // Rows from a snapshot count as held rows, so this first diff without a reset is refused.
    push(R"([{"kind":"update","sub":")" + sub +
         R"(","rev":1,"diff":{"total":1,"complete":true,"start":0,"order":["x"],"upsert":{"x":)" +
         noteRowJson("x") + "}}}]");
    EXPECT_EQ(store->rows().size(), 3u) << "a first change over held rows must reset them";

    std::string upserts;
    std::string order;
    // Builds matching upsert and order lists for r0 to r49, ten rows more than a snapshot keeps.
    for (int i = 0; i < 50; ++i) {
        auto id = "r" + std::to_string(i);
        upserts += (i ? "," : "") + ("\"" + id + "\":" + noteRowJson(id));
        order += (i ? "," : "") + ("\"" + id + "\"");
    }
    // Revision 1 again, since the refused diff made the client watch anew. This one has its reset
    // and is taken.
    push(R"([{"kind":"update","sub":")" + sub +
         R"(","rev":1,"diff":{"reset":true,"total":50,"complete":true,)"
         R"("start":0,"order":[)" +
         order + R"(],"upsert":{)" + upserts + "}}}]");
    auto kept = snapshots->value("notes");
    ASSERT_TRUE(kept);
    // Only the rows are cut to the first 40; the total still tells the full length of 50.
    EXPECT_EQ((*kept)["rows"].size(), 40u);
    EXPECT_EQ((*kept)["total"], 50);

    push(R"([{"kind":"update","sub":")" + sub +
         R"(","rev":2,"diff":{"total":50,"complete":true,"start":10}}])");
    EXPECT_EQ((*snapshots->value("notes"))["total"], 50) << "a window away from the top writes nothing";
    EXPECT_EQ((*snapshots->value("notes"))["rows"][0]["id"], "r0");
}
