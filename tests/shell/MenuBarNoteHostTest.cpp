/*
 * Covers the host behind the menu bar note, from the shortcut label and the decoding of spaces to
 * requests answered by a hidden page. A request makes the view if there is none, waits until the
 * page's script announces that it is ready, sends a command through DesktopAsks and turns the
 * answer with the same id into a result or an error. The test plays the page's part by hand and
 * moves the loop's clock to reach the time limits. The same clock shows when an idle view is
 * dropped.
 */
#include "shell/MenuBarNoteHost.hpp"

#include "shell/DesktopAsks.hpp"
#include "shell/DesktopSettings.hpp"
#include "shell/StatusMenu.hpp"
#include "tests/platform/TaskTesting.hpp"
#include "tests/shell/LoopTesting.hpp"
#include "tests/shell/WindowTesting.hpp"

#include <gtest/gtest.h>

using namespace quorin;
using namespace quorin::testing;
using json::Json;

namespace {

TEST(ShortcutSymbolsTest, ModifiersInFixedOrderThenTheKey) {
    // The symbols come out as ⌃⌥⇧⌘ whatever the order typed, and two names for one modifier give
    // one symbol: Ctrl with Control, Super with Meta. Names are matched by case, so "alt" adds
    // nothing.
    const struct {
        const char* accelerator;
        std::optional<std::string> label;
    } cases[] = {
        {"Alt+Space", "⌥Space"},
        {"Shift+Cmd+K", "⇧⌘K"},
        {"CmdOrCtrl+Alt+Shift+F5", "⌥⇧⌘F5"},
        {"alt+Space", "Space"},
        {"Ctrl+Control+Option+Super+Meta+X", "⌃⌥⌘X"},
        {"Ctrl+Plus", "⌃Plus"},
        {"", std::nullopt},
    };
    for (const auto& each : cases)
        EXPECT_EQ(shortcutSymbols(each.accelerator), each.label) << each.accelerator;
}

TEST(NoteSpacesTest, DecodesTheSpacesAndRefusesMalformedOnes) {
    const auto spaces = decodeNoteSpaces(Json::parse(R"([
        {"id": "s1", "name": "Home", "kind": "local", "canEdit": true, "imageUrl": null,
         "folders": [{"id": "f1", "name": "Ideas", "depth": 1}]},
        {"id": "s2", "name": "Work", "kind": "account", "canEdit": false, "markName": "W", "folders": []}])"));
    ASSERT_EQ(spaces.size(), 2u);
    // A null imageUrl and an absent markName both decode to an empty optional.
    EXPECT_EQ(spaces[0],
              (NoteSpace{"s1", "Home", "local", true, std::nullopt, std::nullopt, {{"f1", "Ideas", 1}}}));
    EXPECT_EQ(spaces[1].markName, "W");
    EXPECT_TRUE(decodeNoteSpaces(Json::array()).empty());
    // An object in place of the list, a missing canEdit, a numeric id and a fractional depth. The
    // call throws, so a malformed entry yields no partial list.
    for (const auto* bad : {R"({"id": "s1"})", R"([{"id": "s1", "name": "H", "kind": "k", "folders": []}])",
                            R"([{"id": 1, "name": "H", "kind": "k", "canEdit": true, "folders": []}])",
                            R"([{"id": "s", "name": "H", "kind": "k", "canEdit": true,
                                 "folders": [{"id": "f", "name": "n", "depth": 1.5}]}])"})
        EXPECT_THROW(decodeNoteSpaces(Json::parse(bad)), std::invalid_argument) << bad;
}

TEST(MenuNoteObjectTest, SendsOnlyWhatThePageNeeds) {
    MenuNotePayload payload{{"s1", "Home", std::nullopt, "Folder"}, "Hello", {}};
    payload.images.push_back({"i1", "image/png", "shot.png", std::string("\x89PNG", 4), {}, "/tmp/x"});
    // The names of the space and folder, the image's id and its path stay behind. A missing folder
    // is sent as an explicit null, and the four image bytes become eight base64 characters, two of
    // them padding.
    EXPECT_EQ(menuNoteObject(payload),
              (Json{{"space", "s1"},
                    {"folderId", nullptr},
                    {"text", "Hello"},
                    {"images",
                     Json::array({{{"mime", "image/png"}, {"name", "shot.png"}, {"data", "iVBORw=="}}})}}));
    payload.destination.folderId = "f1";
    EXPECT_EQ(menuNoteObject(payload)["folderId"], "f1");
}

class MenuBarNoteHostTest : public WindowFixture {
  protected:
    // Built on the first call and kept, so a test can change the fixture's places and defaults
    // before the host exists. Later calls return the same host.
    MacMenuBarNote& host() {
        if (!made_)
            made_ = std::make_unique<MacMenuBarNote>(MacMenuBarNote::Platform{
                .loop = loop,
                .settings = defaults,
                .windows = *manager,
                .asks = asks,
                .makeView =
                    [this](const std::optional<std::string>& place) {
                        auto page = addView(ViewRole::menuNote, place);
                        // This list keeps a page alive after the host has dropped it, so its last
                        // load can still be checked.
                        pages.push_back(page);
                        return page;
                    },
                .activate = [this] { ++activations; },
            });
        return *made_;
    }
    ScriptedWebView& page(std::size_t index) { return *scripted(*pages.at(index)); }
    // The page's script announces (or withdraws) readiness from the app's top frame.
    bool announce(ScriptedWebView& view, bool ready, MessageSender sender = {true, "app", "quorin", 0}) {
        return view.postToSink("quorinMenuNoteReady", "quorin-panels", {ready ? "true" : "false", sender});
    }
    // The commands sent to a page, with their ids.
    static std::vector<Json> sent(ScriptedWebView& view) { return commands(view); }
    // Answers the newest command by repeating its id on the channel of the page that got it. A
    // command must have been sent, since back() on an empty list is undefined.
    void answerLast(ScriptedWebView& view, Json value) {
        const auto command = sent(view).back();
        asks.commandDone({{"id", command["id"]}, {"value", std::move(value)}}, eventsOf(view));
    }
    // The event channel of the menu note page shown by `view`, through which it answers.
    const BridgeEvents* eventsOf(ScriptedWebView& view) const {
        // Finds the page by the identity of its scripted view. Dropped pages are still found, as
        // they stay in the list.
        for (const auto& made : pages)
            if (scripted(*made).get() == &view) return made->events().get();
        return nullptr;
    }

    DesktopAsks asks{loop};
    std::vector<std::shared_ptr<QuorinWebView>> pages;
    // Declared after `asks`, to which it holds a reference, so it is destroyed first.
    std::unique_ptr<MacMenuBarNote> made_;
};

TEST_F(MenuBarNoteHostTest, PlaceIdAndShortcutLabel) {
    EXPECT_EQ(host().placeId(), "library");
    places.current = std::nullopt;
    EXPECT_EQ(host().placeId(), "default");
    EXPECT_EQ(host().shortcutLabel(), "⌥Space");
    DesktopSettings settings;
    // An empty shortcut that was stored means no label, unlike a setting that was never stored,
    // which gives the default one above.
    settings.quickAddShortcut = "";
    defaults.set(std::string(desktopSettingsKey), desktopSettingsDictionary(settings));
    EXPECT_EQ(host().shortcutLabel(), std::nullopt);
}

TEST_F(MenuBarNoteHostTest, ARequestMakesTheViewWaitsForReadinessThenSendsItsCommand) {
    Outcome<std::vector<NoteSpace>> first;
    Outcome<std::vector<NoteSpace>> second;
    spawn(loop, capture(host().destinations(), first));
    // Asked before the page is ready, so both requests wait on the same view instead of making one
    // each.
    spawn(loop, capture(host().destinations(), second));
    loop.runUntilIdle();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0]->role(), ViewRole::menuNote);
    EXPECT_EQ(page(0).loads(), std::vector<std::string>{"app://quorin/float/menu?panel=1"});
    EXPECT_TRUE(sent(page(0)).empty());
    page(0).markLoaded();
    EXPECT_TRUE(announce(page(0), true));
    loop.runUntilIdle();
    ASSERT_EQ(sent(page(0)).size(), 2u);
    EXPECT_EQ(sent(page(0))[0]["type"], "menu-note-destinations");
    const auto commandsSent = sent(page(0));
    // The answers are matched by id. This one has no "spaces" and gives an empty list, not an
    // error.
    asks.commandDone({{"id", commandsSent[0]["id"]}, {"value", {{"ok", true}}}}, eventsOf(page(0)));
    asks.commandDone(
        {{"id", commandsSent[1]["id"]},
         {"value", {{"ok", true}, {"spaces", Json::parse(R"([{"id": "s", "name": "n", "kind": "k",
                                                                            "canEdit": true, "folders": []}])")}}}},
        eventsOf(page(0)));
    pumpUntil(loop, [&] { return first.done && second.done; });
    ASSERT_TRUE(first.value);
    EXPECT_TRUE(first.value->empty());
    ASSERT_TRUE(second.value);
    EXPECT_EQ(second.value->size(), 1u);
    EXPECT_EQ(host().running(), 0);
}

TEST_F(MenuBarNoteHostTest, ReadinessFromAnotherFrameIsIgnored) {
    Outcome<void> outcome;
    spawn(loop, capture(host().unsave("n1"), outcome));
    loop.runUntilIdle();
    // The first message has the right origin but comes from a subframe; the second comes from a
    // top frame of another origin. Neither may count as the page being ready.
    announce(page(0), true, {false, "app", "quorin", 0});
    announce(page(0), true, {true, "https", "example.com", 0});
    loop.runUntilIdle();
    EXPECT_FALSE(host().pageReady());
    EXPECT_TRUE(sent(page(0)).empty());
    // Left unanswered, the request ends at its time limit.
    loop.advance(std::chrono::minutes(2));
    EXPECT_TRUE(outcome.done);
}

TEST_F(MenuBarNoteHostTest, APageNeverReadyFailsTheRequestAfterTwentySeconds) {
    Outcome<void> outcome;
    spawn(loop, capture(host().addTask("Buy milk", "s1"), outcome));
    loop.runUntilIdle();
    loop.advance(std::chrono::seconds(20));
    pumpUntil(loop, [&] { return outcome.done; });
    ASSERT_TRUE(outcome.error);
    try {
        // An error of another type is not caught below and fails the test as an uncaught
        // exception.
        std::rethrow_exception(outcome.error);
    } catch (const MenuBarNoteError& error) {
        EXPECT_EQ(error.message(), "Quorin is still starting. Try again in a moment.");
    }
    EXPECT_EQ(host().running(), 0);
    // The failed request leaves its view in place, but with the panel closed the countdown to
    // dropping it is running.
    EXPECT_TRUE(host().dropPending());
}

TEST_F(MenuBarNoteHostTest, AnswersBecomeResultsOrErrors) {
    // Ready before the first request, so each command goes out without waiting.
    host().ensureView();
    announce(page(0), true);
    struct Case {
        Json answer;
        std::optional<std::string> noteId;
        std::optional<std::string> error;
    };
    // A save needs a note id as well as ok, so {"ok": true} alone is an error with its own text. A
    // message that is not a string gives way to the general one, and the string "true" does not
    // count as true.
    const Case cases[] = {
        {{{"ok", true}, {"noteId", "N1"}}, "N1", std::nullopt},
        {{{"ok", true}}, std::nullopt, "Quorin couldn't save the note. Your words are still here."},
        {{{"ok", false}, {"message", "No space."}}, std::nullopt, "No space."},
        {{{"ok", false}, {"message", 3}}, std::nullopt, "Quorin couldn't do that."},
        {{{"ok", "true"}}, std::nullopt, "Quorin couldn't do that."},
    };
    for (const auto& each : cases) {
        Outcome<std::string> outcome;
        MenuNotePayload payload{{"s1", "Home", std::nullopt, std::nullopt}, "Hi", {}};
        spawn(loop, capture(host().save(payload), outcome));
        loop.runUntilIdle();
        EXPECT_EQ(sent(page(0)).back()["type"], "menu-note-save");
        EXPECT_EQ(sent(page(0)).back()["note"]["folderId"], nullptr);
        answerLast(page(0), each.answer);
        pumpUntil(loop, [&] { return outcome.done; });
        if (each.noteId) {
            EXPECT_EQ(outcome.value, each.noteId);
        } else {
            ASSERT_TRUE(outcome.error) << each.answer.dump();
            try {
                std::rethrow_exception(outcome.error);
            } catch (const MenuBarNoteError& error) {
                EXPECT_EQ(error.message(), *each.error);
            }
        }
    }
}

TEST_F(MenuBarNoteHostTest, ThePagesSilenceEndsTheRequestAfterItsTimeout) {
    host().ensureView();
    announce(page(0), true);
    Outcome<void> outcome;
    spawn(loop, capture(host().unsave("n1"), outcome));
    loop.runUntilIdle();
    // The page was ready, so this is the limit for an answer, with a message of its own, and not
    // the twenty seconds allowed for becoming ready.
    loop.advance(std::chrono::seconds(30));
    pumpUntil(loop, [&] { return outcome.done; });
    ASSERT_TRUE(outcome.error);
    try {
        std::rethrow_exception(outcome.error);
    } catch (const MenuBarNoteError& error) {
        EXPECT_EQ(error.message(), "Quorin didn't answer in time.");
    }
}

TEST_F(MenuBarNoteHostTest, AWithdrawnAnnouncementMakesLaterRequestsWait) {
    host().ensureView();
    announce(page(0), true);
    // Readiness can be taken back, so the request below has to wait although the view exists and
    // was ready a moment ago.
    announce(page(0), false);
    Outcome<void> outcome;
    spawn(loop, capture(host().unsave("n1"), outcome));
    loop.runUntilIdle();
    EXPECT_TRUE(sent(page(0)).empty());
    announce(page(0), true);
    loop.runUntilIdle();
    EXPECT_EQ(sent(page(0)).size(), 1u);
    // Left unanswered, the request ends at its time limit.
    loop.advance(std::chrono::minutes(2));
    EXPECT_TRUE(outcome.done);
}

TEST_F(MenuBarNoteHostTest, TheHiddenPageIsKeptAwakeWhileItLoadsOrARequestRuns) {
    host().ensureView();
    announce(page(0), true);
    Outcome<void> added;
    spawn(loop, capture(host().addTask("Buy milk", "s1"), added));
    loop.runUntilIdle();
    answerLast(page(0), {{"ok", true}});
    pumpUntil(loop, [&] { return added.done; });
    // One entry for each of three events: the announcement, the start of the request and its end.
    EXPECT_EQ(page(0).keepAwakeSwitches(), (std::vector<bool>{false, true, false}))
        << "ready and idle, then awake for the request, then idle again";

    // A reload withdraws readiness: awake again, and still awake after a request that failed.
    announce(page(0), false);
    Outcome<void> failed;
    spawn(loop, capture(host().unsave("n1"), failed));
    loop.advance(MacMenuBarNote::readyTimeout);
    pumpUntil(loop, [&] { return failed.done; });
    EXPECT_TRUE(failed.error);
    // Three more entries, for the withdrawal, the start of the request and its failure. The switch
    // is set again each time even if it does not change, and the end of a request may not turn it
    // off while the page is not ready.
    EXPECT_EQ(page(0).keepAwakeSwitches(), (std::vector<bool>{false, true, false, true, true, true}));
}

TEST_F(MenuBarNoteHostTest, APlaceChangeDropsTheOldViewAndFailsItsWaiters) {
    Outcome<void> waiting;
    spawn(loop, capture(host().unsave("n1"), waiting));
    loop.runUntilIdle();
    // Nothing happens at the change itself; the host sees the new place when the next request
    // comes in, and then replaces the view.
    places.current = "acct:u1";
    Outcome<void> next;
    spawn(loop, capture(host().unsave("n2"), next));
    // The old view's waiter is failed at the switch, without sitting out its time limit: the clock
    // has not been advanced.
    pumpUntil(loop, [&] { return waiting.done; });
    EXPECT_TRUE(waiting.error);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[1]->place, "acct:u1");
    EXPECT_EQ(page(0).loads().back(), "about:blank");
    // A late announcement from the dropped view changes nothing.
    announce(page(0), true);
    EXPECT_FALSE(host().pageReady());
    announce(page(1), true);
    loop.runUntilIdle();
    EXPECT_EQ(sent(page(1)).size(), 1u);
    // Left unanswered, the request ends at its time limit.
    loop.advance(std::chrono::minutes(2));
    EXPECT_TRUE(next.done);
}

TEST_F(MenuBarNoteHostTest, TheViewIsDroppedSixtySecondsAfterThePanelClosedAndNoRequestRuns) {
    host().note().show();
    host().ensureView();
    announce(page(0), true);
    Outcome<void> saving;
    spawn(loop, capture(host().unsave("n1"), saving));
    loop.runUntilIdle();
    host().note().hide();
    // The panel is closed, but a running request holds off the countdown.
    EXPECT_FALSE(host().dropPending());
    // Nothing is dropped while the request runs.
    loop.advance(std::chrono::seconds(29));
    EXPECT_TRUE(host().view());
    answerLast(page(0), {{"ok", true}});
    pumpUntil(loop, [&] { return saving.done; });
    // The sixty seconds start when the request ends, not when the panel was hidden 29 seconds
    // earlier, so the view outlasts the next 59 and goes one second later.
    EXPECT_TRUE(host().dropPending());
    loop.advance(std::chrono::seconds(59));
    EXPECT_TRUE(host().view());
    loop.advance(std::chrono::seconds(1));
    EXPECT_FALSE(host().view());
    EXPECT_EQ(page(0).loads().back(), "about:blank");
}

TEST_F(MenuBarNoteHostTest, ShowingThePanelCancelsTheDrop) {
    host().ensureView();
    // A view made while the panel is closed is due to be dropped from the start.
    EXPECT_TRUE(host().dropPending());
    host().note().show();
    EXPECT_FALSE(host().dropPending());
    // Twice the sixty seconds, so a countdown that had merely been started afresh would have run
    // out too.
    loop.advance(std::chrono::seconds(120));
    EXPECT_TRUE(host().view());
}

TEST_F(MenuBarNoteHostTest, OpenHidesThePanelAndShowsThePath) {
    host().note().show();
    // With no main window open, the path is loaded in a new one as its first page.
    host().open("/tasks");
    EXPECT_FALSE(host().note().isShown());
    ASSERT_EQ(manager->mains().size(), 1u);
    EXPECT_EQ(viewOf(*manager->mains()[0]).loads(), std::vector<std::string>{"app://quorin/tasks"});
    EXPECT_GE(activations, 1);
}

TEST_F(MenuBarNoteHostTest, MenuItemsAreTheCompactStatusMenu) {
    // Without a compactMenu hook the list is empty; once set, the hook supplies the items.
    EXPECT_TRUE(host().menuItems().empty());
    host().compactMenu = [] { return buildStatusMenu({}, true); };
    EXPECT_EQ(host().menuItems().front().title, "Quick Add Task…");
}

} // namespace
