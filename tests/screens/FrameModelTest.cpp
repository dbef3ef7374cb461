/*
 * Runs a window's frame model against the demo engine and checks how engine events, navigation
 * requests and tab changes shape what it shows. Events are pushed in as the engine would send
 * them. The outcome is read from the frame and its tabs, from the record of commands sent to the
 * page, and from a host that notes what it was asked to open. Delays pass only as the loop is
 * advanced, so commands are counted after it has settled.
 */
#include "tests/screens/FrameTesting.hpp"

#include <gtest/gtest.h>

namespace quorin {
namespace {

using namespace std::chrono_literals;
using contract::JSONValue;
using testing::FrameTest;
using Strings = std::vector<std::string>;

TEST_F(FrameTest, StartsWithTheFiveViewsAndStopsThem) {
    EXPECT_TRUE(frame->session->value().current());
    EXPECT_TRUE(frame->home->value().current());
    EXPECT_TRUE(frame->folders->value().current());
    EXPECT_TRUE(frame->sync->value().current());
    EXPECT_TRUE(frame->places->value().current());
    EXPECT_EQ(engines.current(), client);
    EXPECT_TRUE(layout.hasRequester());
    EXPECT_EQ(frame->tabs->space(), engine->data().space);
    // The five views above are all being watched; other watches may be open as well, so the check
    // is for at least five.
    const auto watching = engine->watchCount();
    EXPECT_GE(watching, 5u);
    frame->stop();
    settle();
    EXPECT_EQ(engines.current(), nullptr);
    // Arrives after the stop and must not reach the frame: the gate stays empty and isn't even
    // marked as seen.
    push("gate.changed", JSONValue(JSONValue::Object{{"gate", JSONValue("signIn")},
                                                     {"title", JSONValue("T")},
                                                     {"message", JSONValue("M")},
                                                     {"busy", JSONValue(false)},
                                                     {"actions", JSONValue(JSONValue::Array{})},
                                                     {"fields", JSONValue(JSONValue::Array{})}}));
    EXPECT_EQ(frame->gate(), std::nullopt);
    EXPECT_FALSE(frame->gateSeen());
    // Destroys the stopped frame within the test, before the rest of the fixture goes.
    frame.reset();
}

// An empty `gate` leaves that key out, which is how the event says that the gate has been lifted.
// The other fields are present either way.
JSONValue gateEvent(std::optional<std::string> gate) {
    JSONValue::Object data{{"title", JSONValue("Sign in")},
                           {"message", JSONValue("To go on")},
                           {"busy", JSONValue(false)},
                           {"actions", JSONValue(JSONValue::Array{})},
                           {"fields", JSONValue(JSONValue::Array{})}};
    if (gate) data["gate"] = JSONValue(*gate);
    return JSONValue(std::move(data));
}

TEST_F(FrameTest, FollowsTheGate) {
    EXPECT_FALSE(frame->gateSeen());
    EXPECT_TRUE(frame->isEngineReady());
    open(note(0));
    const auto shows = sentToPage("note.show");
    push("gate.changed", gateEvent("signIn"));
    EXPECT_TRUE(frame->gateSeen());
    EXPECT_EQ(frame->gate(), "signIn");
    EXPECT_FALSE(frame->isEngineReady());
    EXPECT_EQ(frame->gateEvent()->title, "Sign in");
    // A gate coming up doesn't show the note again. The count is compared once more after the
    // engine is ready.
    EXPECT_EQ(sentToPage("note.show"), shows);
    push("gate.changed", gateEvent(std::nullopt));
    EXPECT_EQ(frame->gate(), std::nullopt);
    // Lifting the gate empties gate() but keeps the last event, so its words can still be read.
    EXPECT_TRUE(frame->lastGateEvent());
    EXPECT_TRUE(frame->isEngineReady());
    push("gate.changed", gateEvent("unlock"));
    // Comes without the gate having been lifted. It clears the gate and the last event as well,
    // while the mark that a gate was seen stays.
    push("engine.ready", JSONValue::from(contract::EngineReadyEvent{}));
    EXPECT_EQ(frame->gate(), std::nullopt);
    EXPECT_EQ(frame->lastGateEvent(), std::nullopt);
    EXPECT_TRUE(frame->gateSeen());
    EXPECT_EQ(frame->shownNote(), note(0));
    // The note on screen is sent to the page once more after the engine is ready, and exactly
    // once.
    EXPECT_EQ(sentToPage("note.show"), shows + 1);
    EXPECT_TRUE(frame->notifications());
    EXPECT_FALSE(frame->notificationsUnavailable());
}

TEST_F(FrameTest, NavigationRequestsOpenTabs) {
    struct Case {
        const char* name;
        bool startOnNote;
        std::string route;
        std::optional<std::string> noteId;
        bool newTab;
        Strings tabs;
    };
    const auto a = note(0);
    const auto b = note(1);
    // Each case starts with home and `a`. A given note id wins over the route, so "/d/ignored"
    // with `b` opens `b`. A note takes the place of a shown note unless a new tab is asked for,
    // but not that of home: from there `b` is added after `a`. A list gets its own tab, and
    // settings leave the tabs alone.
    const std::vector<Case> cases = {
        {"a note over a note replaces it", true, "/d/ignored", b, false, {"home", b}},
        {"a note in a new tab", true, "", b, true, {"home", a, b}},
        {"a note over the home tab", false, "/d/" + b, std::nullopt, false, {"home", a, b}},
        {"a list", true, "/starred", std::nullopt, false, {"home", a, "view:starred"}},
        {"settings without a section", true, "/settings?tab=1", std::nullopt, false, {"home", a}},
    };
    for (const auto& each : cases) {
        // Leaves just the home tab, so that no case sees the tabs of the one before.
        frame->tabs->restore(TabsModel::Saved{{}, "home"});
        open(a);
        if (!each.startOnNote) frame->tabs->select("home");
        navigate(each.route, each.noteId, false, each.newTab);
        EXPECT_EQ(testing::ids(*frame->tabs), each.tabs) << each.name;
    }
    // The five cases made one settings request. The query "?tab=1" isn't taken for a section; only
    // a further part of the path is, as in the call below.
    EXPECT_EQ(host->settings, std::vector<std::optional<std::string>>{std::nullopt});
    navigate("/settings/privacy");
    EXPECT_EQ(host->settings.back(), "privacy");
}

TEST_F(FrameTest, WithoutAnOwnerSettingsOpenInATab) {
    // The frame doesn't own its host and has to cope with its absence, so settings fall back to a
    // tab.
    host.reset();
    navigate("/settings/privacy");
    EXPECT_EQ(frame->tabs->activeID(), "view:settings");
}

TEST_F(FrameTest, SearchesGoToThePalette) {
    Strings searched;
    frame->searchInPalette = [&](const std::string& query) { searched.push_back(query); };
    // The callback gets the bare query from the q parameter, and no tab is opened for the search.
    navigate("/search?q=plans");
    EXPECT_EQ(searched, Strings{"plans"});
    EXPECT_EQ(testing::ids(*frame->tabs), Strings{"home"});
}

TEST_F(FrameTest, OnlyWebAndMailLinksLeaveTheProgram) {
    struct Case {
        const char* route;
        bool handed;
    };
    // The scheme decides: http, https and mailto are handed over. The last case has a permitted
    // scheme but no host after its slashes, so it is refused as well.
    const std::vector<Case> cases = {
        {"https://example.org/page?x=1", true}, {"http://example.org", true},
        {"mailto:someone@example.org", true},   {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},         {"smb://server/share", false},
        {"quorin-helper:run", false},           {"https:///no-host", false},
    };
    for (const auto& each : cases) {
        // The host's list grows over the cases, so each is judged by the difference: one more
        // address if handed over, none if refused. A refused link doesn't end up in a tab either.
        const auto before = host->urls.size();
        navigate(each.route, std::nullopt, true);
        EXPECT_EQ(host->urls.size() - before, each.handed ? 1u : 0u) << each.route;
        EXPECT_EQ(testing::ids(*frame->tabs), Strings{"home"}) << each.route;
    }
    EXPECT_EQ(host->urls.front(), "https://example.org/page?x=1");
    // The same flag with a route of the program's own: the note opens in a tab instead of being
    // handed to the host.
    navigate("/d/" + note(2), std::nullopt, true);
    EXPECT_EQ(frame->tabs->activeID(), note(2));
}

TEST_F(FrameTest, TheShownNoteFollowsTheActiveTab) {
    const auto a = note(0);
    open(a);
    EXPECT_EQ(frame->shownNote(), a);
    EXPECT_EQ(frame->drawnNote(), a);
    EXPECT_EQ(frame->noteMeta().count(a), 1u);
    EXPECT_EQ(frame->tabs->active().title, engine->data().notes.at(0).title);
    const auto shows = sentToPage("note.show");
    // The page already has this note, so syncing again with nothing changed sends nothing.
    frame->syncShownNote();
    settle();
    EXPECT_EQ(sentToPage("note.show"), shows);
    EXPECT_GT(host->tabsChanged, 0);

    frame->tabs->select("home");
    frame->syncShownNote();
    // Leaving a note doesn't close it at once. These 20s and the 9s below make 29, just under the
    // 30s after which the close goes out at the end of this test.
    loop.advance(20s);
    frame->tabs->show(FrameRoute::notes(FrameRoute::ListView::starred), TabsModel::Opening::newTab, false);
    frame->syncShownNote();
    loop.advance(9s);
    settle();
    EXPECT_EQ(sentToPage("note.close"), 0);
    // Coming back in time cancels the close for good, as the 60s below show. The page still holds
    // the note, so it isn't shown a second time either.
    frame->tabs->select(a);
    frame->syncShownNote();
    loop.advance(60s);
    settle();
    EXPECT_EQ(sentToPage("note.close"), 0);
    EXPECT_EQ(sentToPage("note.show"), shows);

    frame->tabs->select("home");
    frame->syncShownNote();
    // This time nobody comes back: the close is sent once, and the frame no longer counts the note
    // as shown.
    loop.advance(30s);
    settle();
    EXPECT_EQ(sentToPage("note.close"), 1);
    EXPECT_EQ(frame->shownNote(), std::nullopt);
}

TEST_F(FrameTest, TheShownNoteCarriesPanesAndOtherTabs) {
    std::vector<std::string> notes;
    // The bound keeps note(i) within the demo notes; with fewer than four, the check below fails
    // with a plain count.
    for (std::size_t i = 0; i < std::min<std::size_t>(engine->data().notes.size(), 4); ++i)
        notes.push_back(note(i));
    ASSERT_EQ(notes.size(), 4u);
    for (const auto& id : notes)
        open(id);
    frame->tabs->join(notes[0], notes[1]);
    frame->tabs->setSizes(frame->tabs->activeID(), std::vector<double>{0.3, 0.7});
    frame->syncShownNote();
    settle();
    const auto& sent = engine->transport()->sent();
    // Ends up at the last match, since opening the notes has already left earlier "note.show"
    // commands in the record.
    const JSONValue* args = nullptr;
    for (const auto& request : sent)
        if (request["name"] && request["name"]->string() == "note.show") args = request["args"];
    ASSERT_TRUE(args);
    EXPECT_EQ(*(*args)["panes"], JSONValue(JSONValue::Array{JSONValue(notes[0]), JSONValue(notes[1])}));
    EXPECT_EQ(*(*args)["sizes"], JSONValue(JSONValue::Array{JSONValue(0.3), JSONValue(0.7)}));
    const auto* tabs = (*args)["tabs"]->array();
    ASSERT_TRUE(tabs);
    // Two of the four notes share the shown tab as panes, so the other two are listed here. The
    // home tab isn't among them.
    ASSERT_EQ(tabs->size(), 2u);
    EXPECT_EQ((*tabs)[0]["id"]->string(), notes[2]);
}

TEST_F(FrameTest, AtMostFiftyOtherTabsAndTwoHundredBriefIds) {
    auto tabs = std::vector<FrameTab>{};
    for (int n = 0; n < 60; ++n) {
        auto tab = FrameTab::make(FrameRoute::note("n" + std::to_string(n)), std::nullopt, std::nullopt,
                                  randomTabCode);
        tab.pinned = true;
        tabs.push_back(tab);
    }
    // The lambda runs at once: it copies the tabs already there and puts the sixty after them, so
    // the home tab stays first.
    frame->tabs->setTabs([&] {
        auto all = frame->tabs->tabs();
        all.insert(all.end(), tabs.begin(), tabs.end());
        return all;
    }());
    frame->tabs->select("n0");
    frame->syncShownNote();
    settle();
    const JSONValue* args = nullptr;
    for (const auto& request : engine->transport()->sent())
        if (request["name"] && request["name"]->string() == "note.show") args = request["args"];
    ASSERT_TRUE(args);
    // Besides the shown "n0" there are 59 notes, and the list is cut to 50. It starts at "n1",
    // since the shown tab isn't listed.
    EXPECT_EQ((*args)["tabs"]->array()->size(), 50u);
    EXPECT_EQ((*(*args)["tabs"]->array())[0]["id"]->string(), "n1");
}

TEST_F(FrameTest, TrashedNotesLeaveTheirTabsUnlessShown) {
    open(note(0));
    open(note(1));
    contract::NoteMeta trashed{};
    trashed.id = note(0);
    trashed.found = true;
    trashed.title = "Gone";
    trashed.inTrash = true;
    push("note.meta", JSONValue::from(trashed));
    // The trashed note was in a background tab, so that tab closes without a request from the
    // person.
    EXPECT_EQ(testing::ids(*frame->tabs), (Strings{"home", note(1)}));
    trashed.id = note(1);
    push("note.meta", JSONValue::from(trashed));
    // The same event for the note on screen leaves its tab open and only brings the new title.
    EXPECT_EQ(testing::ids(*frame->tabs), (Strings{"home", note(1)}));
    EXPECT_EQ(frame->tabs->active().title, "Gone");
}

TEST_F(FrameTest, EventsChangeTheEditorState) {
    push("editor.panel", JSONValue(JSONValue::Object{{"panel", JSONValue("info")}}));
    EXPECT_EQ(frame->editorPanel(), contract::EditorPanel::info);
    push("note.ready", JSONValue(JSONValue::Object{{"id", JSONValue("x")}, {"title", JSONValue("")}}));
    // The id is taken from the event itself, whether or not a tab shows that note.
    EXPECT_EQ(frame->drawnNote(), "x");
    push("memory.relieved", JSONValue::from(contract::MemoryRelievedEvent{}));
    // An event with an unknown name must be ignored, so that the state from before is still there.
    push("something.new", JSONValue(JSONValue::Object{}));
    EXPECT_EQ(frame->drawnNote(), "x");
}

} // namespace
} // namespace quorin
