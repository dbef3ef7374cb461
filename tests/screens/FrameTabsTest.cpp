/*
 * Checks how a running frame turns space switches, pane events, note metadata and editor reports
 * into tabs, titles and requests. The tests build on the FrameTest fixture, whose push feeds in
 * one engine event and settles the loop, so an expectation after it sees the finished state.
 * Results are read from the frame and its tabs, from what was sent to the page or engine, and from
 * the recording host's counter. Page commands and host calls add up over a test, so their counts
 * are compared with a value saved just before the step.
 */
#include "tests/screens/FrameTesting.hpp"

#include <gtest/gtest.h>

namespace quorin {
namespace {

using contract::JSONValue;
using testing::FrameTest;
using Strings = std::vector<std::string>;

// The ids of the last "notes.meta" watch the engine was sent.
std::optional<std::size_t> lastBriefWatch(const ScriptedTransport& transport) {
    // Stays empty when no matching request was sent. Each later match overwrites it, so the newest
    // watch wins.
    std::optional<std::size_t> count;
    for (const auto& request : transport.sent()) {
        const auto* name = request["name"];
        const auto* args = request["args"];
        if (name && args && name->string() == "notes.meta" && (*args)["ids"])
            count = (*args)["ids"]->array()->size();
    }
    return count;
}

// The title is derived from the id, so "n209" gives "Note n209" and a tab's title shows which
// event it came from.
JSONValue meta(const std::string& id) {
    contract::NoteMeta value{};
    value.id = id;
    value.found = true;
    value.title = "Note " + id;
    return JSONValue::from(value);
}

TEST_F(FrameTest, EachSpaceKeepsItsTabs) {
    const auto a = note(0);
    open(a);
    run(client->command(contract::commands::spaceSwitch("team")));
    settle();
    EXPECT_EQ(frame->tabs->space(), "team");
    EXPECT_EQ(testing::ids(*frame->tabs), Strings{"home"});
    EXPECT_EQ(frame->shownNote(), std::nullopt);
    // Counted after the switch to "team", so the one extra show below belongs to the return to
    // "personal".
    const auto shows = sentToPage("note.show");
    run(client->command(contract::commands::spaceSwitch("personal")));
    settle();
    EXPECT_EQ(testing::ids(*frame->tabs), (Strings{"home", a}));
    EXPECT_EQ(frame->shownNote(), a);
    EXPECT_EQ(sentToPage("note.show"), shows + 1);
}

TEST_F(FrameTest, PaneChangesFromThePageReachTheActiveTab) {
    const auto a = note(0);
    const auto b = note(1);
    open(a);
    push("panes.change", JSONValue(JSONValue::Object{{"action", JSONValue("join")}, {"note", JSONValue(b)}}));
    EXPECT_EQ(frame->tabs->active().panes, (Strings{a, b}));
    EXPECT_EQ(frame->shownNote(), b);
    const auto shows = sentToPage("note.show");
    // Baselines for the sizes event: it must reach the host once, yet send no further "note.show",
    // even when a sync is asked for explicitly.
    const auto changed = host->tabsChanged;
    push("panes.change", JSONValue(JSONValue::Object{{"action", JSONValue("sizes")},
                                                     {"sizes", JSONValue(JSONValue::Array{0.25, 0.75})}}));
    EXPECT_EQ(frame->tabs->active().sizes, (std::vector<double>{0.25, 0.75}));
    EXPECT_EQ(host->tabsChanged, changed + 1);
    frame->syncShownNote();
    settle();
    EXPECT_EQ(sentToPage("note.show"), shows);
    // A detach that carries nothing but its action leaves both panes joined.
    push("panes.change", JSONValue(JSONValue::Object{{"action", JSONValue("detach")}}));
    EXPECT_EQ(frame->tabs->active().panes, (Strings{a, b}));
    // Unjoining at gap 0 splits the pair into two tabs after "home", in pane order, and b stays
    // the active one.
    push("panes.change",
         JSONValue(JSONValue::Object{{"action", JSONValue("unjoin")}, {"gap", JSONValue(0.0)}}));
    EXPECT_EQ(testing::ids(*frame->tabs), (Strings{"home", a, b}));
    EXPECT_EQ(frame->tabs->activeID(), b);
}

TEST_F(FrameTest, BriefDataIsWatchedForTwoHundredNotesAndKeptForAll) {
    auto tabs = frame->tabs->tabs();
    for (int n = 0; n < 210; ++n) {
        auto tab = FrameTab::make(FrameRoute::note("n" + std::to_string(n)), std::nullopt, std::nullopt,
                                  randomTabCode);
        tabs.push_back(tab);
    }
    // The list was copied from the current tabs first, so this replacement keeps the tabs that
    // were already open ahead of the 210 new ones.
    frame->tabs->setTabs(tabs);
    for (int n = 0; n < 210; ++n)
        push("note.meta", meta("n" + std::to_string(n)));
    frame->refreshTitles();
    settle();
    // The watch stops at 200 ids while metadata pushed for all 210 notes is kept. The last tab,
    // n209, lies past the 200 and still gets its title.
    EXPECT_EQ(lastBriefWatch(*engine->transport()), 200u);
    EXPECT_EQ(frame->noteMeta().size(), 210u);
    EXPECT_EQ(frame->tabs->tabs().back().title, "Note n209");
    // Once no note tab is left, the refresh must also drop the stored metadata and tools.
    frame->tabs->closeAll();
    frame->refreshTitles();
    settle();
    EXPECT_TRUE(frame->noteMeta().empty());
    EXPECT_TRUE(frame->noteTools().empty());
}

TEST_F(FrameTest, FolderAndTagTabsTakeTheirNames) {
    const auto& data = engine->data();
    ASSERT_FALSE(data.folders.empty());
    ASSERT_FALSE(data.tags.empty());
    frame->tabs->show(FrameRoute::folder(data.folders.front().id), TabsModel::Opening::newTab, false);
    frame->tabs->show(FrameRoute::tag(data.tags.front().id), TabsModel::Opening::newTab, false);
    frame->tabs->show(FrameRoute::tag("gone"), TabsModel::Opening::newTab, false);
    frame->syncShownNote();
    // Index 0 is the home tab, so the three tabs opened above sit at 1 to 3. The id "gone" gets
    // the plain title "Tag" in place of a "#" name.
    const auto& tabs = frame->tabs->tabs();
    EXPECT_EQ(tabs[1].title, data.folders.front().name);
    EXPECT_EQ(tabs[2].title, "#" + data.tags.front().name);
    EXPECT_EQ(tabs[3].title, "Tag");
}

TEST_F(FrameTest, EqualEditorReportsTellNobody) {
    contract::EditorStateEvent state{};
    state.noteId = note(0);
    int heard = 0;
    ui::ReadTracker tracker;
    // These two reads come before takeReads so that the subscription covers both values.
    frame->editorState();
    frame->focusMode();
    ui::ReadSubscription subscription;
    subscription.watch(tracker.takeReads(), [&] { ++heard; });
    push("editor.state", JSONValue::from(state));
    push("editor.state", JSONValue::from(state));
    EXPECT_EQ(heard, 1);
    // The repeated report above left the count at 1. This one differs in focus alone, and
    // focusMode must follow it.
    state.focus = true;
    push("editor.state", JSONValue::from(state));
    EXPECT_TRUE(frame->focusMode());
}

} // namespace
} // namespace quorin
