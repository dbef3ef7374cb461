/*
 * Checks how a tab model is rebuilt from a saved record and how such records are written as text
 * and read back. Hand-built tabs go through `restored`, which feeds a record to a new model, and
 * the tests read the ids, active tab and space that come out. Later tests put a live model's
 * snapshot, or raw text, through `encodeSaved` and `decodeSaved`. Each model counts its id codes
 * from 00000001, so the order in which folder and joined tabs are made fixes the expected ids.
 */
#include "tests/screens/TabsTesting.hpp"

#include "platform/Files.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace quorin {
namespace {

using testing::countingCodes;
using testing::ids;
using testing::modelWithNotes;
using Opening = TabsModel::Opening;
using Saved = TabsModel::Saved;
using Strings = std::vector<std::string>;

// Takes the id and path separately so that a case can pair ones that disagree, as a with /d/b.
FrameTab tab(const std::string& id, const std::string& path, bool pinned = false) {
    FrameTab out;
    out.id = id;
    out.path = path;
    out.title = id;
    out.pinned = pinned;
    out.history = RouteHistory(FrameRoute::parse(path));
    return out;
}

FrameTab joined(const std::string& id, const Strings& panes, const std::string& at) {
    auto out = FrameTab::joined(id, panes, at, std::nullopt, false);
    out.title = "";
    return out;
}

std::unique_ptr<TabsModel> restored(const Saved& saved) {
    auto model = std::make_unique<TabsModel>(countingCodes());
    model->restore(saved);
    return model;
}

TEST(TabsSavedTest, AdoptKeepsOnlySoundTabs) {
    struct Case {
        const char* name;
        std::vector<FrameTab> tabs;
        Strings kept;
    };
    std::vector<FrameTab> fifteen;
    Strings twelve{"home"};
    for (int n = 1; n <= 15; ++n) {
        fifteen.push_back(tab("n" + std::to_string(n), "/d/n" + std::to_string(n)));
        if (n <= 12) twelve.push_back("n" + std::to_string(n));
    }
    // The id other does not fit the path /d/n1, so the first entry is dropped, but it has still
    // used one of the twelve places. Hence n2 to n12 stay, eleven tabs, and n13 does not move up.
    auto badFirst = fifteen;
    badFirst[0].id = "other";
    Strings elevenKept{"home"};
    for (int n = 2; n <= 12; ++n)
        elevenKept.push_back("n" + std::to_string(n));
    // Expected ids start with home even when none was saved. Where two entries clash the earlier
    // one stays: a tab for a drops a later join of a and b, and the join drops a later tab for b.
    // Pinned tabs move ahead, and both groups keep their own order.
    const std::vector<Case> cases = {
        {"empty", {}, {"home"}},
        {"the first twelve", fifteen, twelve},
        {"bad entries count towards twelve", badFirst, elevenKept},
        {"a saved home tab", {tab("home", "/documents"), tab("a", "/d/a")}, {"home", "a"}},
        {"a repeated id", {tab("a", "/d/a"), tab("a", "/d/a")}, {"home", "a"}},
        {"an id that is not the key",
         {tab("a", "/d/b"), tab("view:calendar", "/calendar")},
         {"home", "view:calendar"}},
        {"a folder prefix kept", {tab("folders:abcdef01", "/folders/f")}, {"home", "folders:abcdef01"}},
        {"a folder key renamed", {tab("view:folder:f", "/folders/f")}, {"home", "folders:00000001"}},
        {"a folder under another id", {tab("x", "/folders/f")}, {"home"}},
        {"two tabs of one folder",
         {tab("folders:00000aaa", "/folders/f"), tab("folders:00000bbb", "/folders/f")},
         {"home", "folders:00000aaa"}},
        {"joined", {joined("join:0000000a", {"a", "b"}, "b")}, {"home", "join:0000000a"}},
        {"joined, one pane", {joined("join:0000000a", {"a"}, "a")}, {"home"}},
        {"joined, four panes", {joined("join:0000000a", {"a", "b", "c", "d"}, "a")}, {"home"}},
        {"joined, a repeated pane", {joined("join:0000000a", {"a", "a"}, "a")}, {"home"}},
        {"joined, not a note",
         {[] {
             auto t = joined("join:0000000a", {"a", "b"}, "a");
             t.path = "/calendar";
             return t;
         }()},
         {"home"}},
        {"joined, its note not a pane",
         {[] {
             auto t = joined("join:0000000a", {"a", "b"}, "a");
             t.path = "/d/c";
             return t;
         }()},
         {"home"}},
        {"joined, no join prefix", {joined("a", {"a", "b"}, "a")}, {"home"}},
        {"joined after a pane's own tab",
         {tab("a", "/d/a"), joined("join:0000000a", {"a", "b"}, "a")},
         {"home", "a"}},
        {"a pane's own tab after the joined",
         {joined("join:0000000a", {"a", "b"}, "a"), tab("b", "/d/b")},
         {"home", "join:0000000a"}},
        {"pinned first",
         {tab("a", "/d/a"), tab("b", "/d/b", true), tab("c", "/d/c"), tab("d", "/d/d", true)},
         {"home", "b", "d", "a", "c"}},
    };
    for (const auto& each : cases) {
        const auto model = restored(Saved{each.tabs, "home"});
        EXPECT_EQ(ids(*model), each.kept) << each.name;
        EXPECT_EQ(model->activeID(), "home") << each.name;
    }
}

// The folder tab is saved under its route key and gets a new id on restore. The saved active id
// still names the old key, so it has to be carried over or the selection would fall back to home,
// as it does for gone.
TEST(TabsSavedTest, TheActiveTabFollowsARenamedFolderTab) {
    const auto model =
        restored(Saved{{tab("a", "/d/a"), tab("view:folder:f", "/folders/f")}, "view:folder:f"});
    EXPECT_EQ(model->activeID(), "folders:00000001");
    const auto missing = restored(Saved{{tab("a", "/d/a")}, "gone"});
    EXPECT_EQ(missing->activeID(), "home");
}

TEST(TabsSavedTest, RestoringRemembersOtherSpacesButNotItsOwn) {
    // The empty map gives `spaces` a value, which the loop needs before dereferencing it. The loop
    // adds s0 to s60, 61 spaces; s0 is the current one and is left out, and of the other 60 the
    // model keeps 50.
    Saved saved{{tab("a", "/d/a")}, "a", "s0", std::map<std::string, Saved>{}};
    for (int n = 0; n <= 60; ++n)
        (*saved.spaces)["s" + std::to_string(n)] = Saved{{tab("b", "/d/b")}, "b"};
    const auto model = restored(saved);
    EXPECT_EQ(model->space(), "s0");
    const auto snapshot = model->saved();
    ASSERT_TRUE(snapshot.spaces);
    EXPECT_EQ(snapshot.spaces->size(), 50u);
    EXPECT_FALSE(snapshot.spaces->contains("s0"));
    EXPECT_EQ(model->activeID(), "a");
}

TEST(TabsSavedTest, ASnapshotRoundTripsThroughItsStoredForm) {
    auto model = modelWithNotes({"a", "b", "c"});
    model->join("b", "c");
    model->setSizes(model->activeID(), std::vector<double>{0.25, 0.75});
    model->setPinned("a", true);
    model->setTitle("Plan", "star", "a");
    // The first enter only names the present tabs s1. The second files them under s1 and starts s2
    // with home alone, so the snapshot holds both a remembered space and live tabs.
    model->enter("s1");
    model->enter("s2");
    model->show(FrameRoute::calendar(), Opening::newTab, false);
    const auto saved = model->saved();
    const auto text = encodeSaved(saved);
    ASSERT_TRUE(text);
    EXPECT_EQ(decodeSaved(*text), saved);
    // Restoring and taking a second snapshot also shows that the model drops and renames nothing
    // in a record it wrote itself.
    const auto again = restored(*decodeSaved(*text));
    EXPECT_EQ(again->saved(), saved);
}

TEST(TabsSavedTest, TheStoredFormMatchesItsGolden) {
    auto model = std::make_unique<TabsModel>(countingCodes());
    // The home tab is open but is not written, so a new model has an empty list.
    EXPECT_EQ(encodeSaved(model->saved()), R"({"active":"home","tabs":[]})");
    model->show(FrameRoute::note("a"), Opening::newTab, false);
    model->show(FrameRoute::note("b"), Opening::newTab, false);
    model->show(FrameRoute::folder("f"), Opening::newTab, false);
    model->setTitle("Plan", "star", "a");
    model->setPinned("a", true);
    // The folder tab took code 00000001, so this join gets 00000002, the id used in the next call.
    // Pane c has no tab of its own before the join.
    model->join("b", "c");
    model->setSizes("join:00000002", std::vector<double>{0.5, 0.5});
    model->enter("space-1");
    model->enter("space-2");
    model->show(FrameRoute::search("q"), Opening::newTab, false);
    model->enter("space-3");
    const auto golden = files::readAll(std::string(QUORIN_TEST_FIXTURES) + "/saved-tabs.json");
    EXPECT_EQ(*encodeSaved(model->saved()) + "\n", std::string(golden.begin(), golden.end()));
}

TEST(TabsSavedTest, DecodesOnlyWellFormedRecords) {
    struct Case {
        const char* text;
        bool readable;
    };
    // A null space counts as absent and an unknown key is passed over. A missing or mistyped
    // required field makes the whole record unreadable, even when it sits inside one remembered
    // space.
    const std::vector<Case> cases = {
        {R"({"tabs":[],"active":"home"})", true},
        {R"({"tabs":[],"active":"home","space":null,"spaces":null,"other":1})", true},
        {R"({"tabs":[],"active":"home","spaces":{"s":{"tabs":[],"active":"home","space":"x"}}})", true},
        {R"({"active":"home"})", false},
        {R"({"tabs":[]})", false},
        {R"({"tabs":{},"active":"home"})", false},
        {R"({"tabs":[{"id":"a","path":"/d/a"}],"active":"a"})", false},
        {R"({"tabs":[],"active":"home","space":3})", false},
        {R"({"tabs":[],"active":"home","spaces":{"s":{"tabs":[]}}})", false},
        {R"({"tabs":[],"active":"home",)", false},
        {"[]", false},
        {"", false},
    };
    for (const auto& each : cases)
        EXPECT_EQ(decodeSaved(each.text).has_value(), each.readable) << each.text;
}

TEST(TabsSavedTest, ANonFiniteWidthCannotBeWritten) {
    Saved saved{{tab("a", "/d/a")}, "a"};
    // JSON has no number for infinity, so the whole record is refused rather than written without
    // the width.
    saved.tabs[0].sizes = std::vector<double>{std::numeric_limits<double>::infinity()};
    EXPECT_EQ(encodeSaved(saved), std::nullopt);
}

} // namespace
} // namespace quorin
