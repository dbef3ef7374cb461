/*
 * Checks how sidebar sections, the folder outline and the selected row are worked out, and how a
 * folder tree answers questions about nesting, moves and drop positions. Small builders turn a few
 * arguments into contract values, which the tests hand to the static SidebarModel functions before
 * comparing the ids, counts, titles and routes of the returned nodes. The folder tests start from
 * a flat list of parent links, so they can include links that are missing, circular or point at
 * the folder itself. The tests share no state and can run in any order.
 */
#include "screens/SidebarModel.hpp"
#include "screens/FolderTree.hpp"

#include <gtest/gtest.h>

namespace quorin {
namespace {

using contract::FolderNode;
using contract::HomeRow;
using Refusal = FolderTree::Refusal;
using Strings = std::vector<std::string>;

// The parent id is stored unchecked, so a case can name a folder that isn't in the list, the
// folder itself, or two folders that point at each other.
FolderNode folder(const std::string& id, std::optional<std::string> parent = std::nullopt,
                  std::string name = "F", std::optional<std::int64_t> notes = std::nullopt) {
    FolderNode node{};
    node.id = id;
    node.name = std::move(name);
    node.parentId = std::move(parent);
    node.noteCount = notes;
    node.sync = contract::SyncMark::saved;
    return node;
}

contract::SessionValue session(bool sharing, bool changes, bool ai) {
    contract::SessionValue value{};
    value.capabilities.sharing = sharing;
    value.capabilities.changes = changes;
    value.capabilities.ai = ai;
    return value;
}

// Rows keep the given order and repeated ids aren't merged; the count test passes notes twice and
// relies on this.
contract::HomeValue home(bool catchUp, std::vector<std::pair<HomeRow::Id, std::optional<std::int64_t>>> rows,
                         std::vector<contract::TagRow> tags = {}) {
    contract::HomeValue value{};
    value.catchUp.available = catchUp;
    for (const auto& [id, count] : rows) {
        HomeRow row{};
        row.id = id;
        row.count = count;
        value.rows.push_back(row);
    }
    value.tags = std::move(tags);
    return value;
}

// Reads one level and doesn't descend, so the tests call it again on the children they want to
// check.
Strings ids(const std::vector<SidebarNode>& nodes) {
    Strings out;
    for (const auto& node : nodes)
        out.push_back(node.id);
    return out;
}

TEST(SidebarModelTest, SectionsFollowTheSessionAndHomeValues) {
    struct Case {
        const char* name;
        std::optional<contract::SessionValue> session;
        std::optional<contract::HomeValue> home;
        Strings top;
    };
    // Without a session, shared and changes are listed but catch-up isn't. A session's false flags
    // take shared and changes out. The ai flag decides catch-up until there is a home value; then
    // catchUp.available decides in both directions, hiding it though ai is true and showing it
    // though ai is false.
    const std::vector<Case> cases = {
        {"nothing loaded",
         std::nullopt,
         std::nullopt,
         {"dest:/documents", "dest:/notes", "dest:/drafts", "dest:/shared", "dest:/changes",
          "dest:/starred"}},
        {"no sharing, no changes",
         session(false, false, false),
         std::nullopt,
         {"dest:/documents", "dest:/notes", "dest:/drafts", "dest:/starred"}},
        {"assistant without a home value",
         session(true, true, true),
         std::nullopt,
         {"dest:/documents", "dest:/catch-up", "dest:/notes", "dest:/drafts", "dest:/shared", "dest:/changes",
          "dest:/starred"}},
        {"the home card wins over the session",
         session(true, true, true),
         home(false, {}),
         {"dest:/documents", "dest:/notes", "dest:/drafts", "dest:/shared", "dest:/changes",
          "dest:/starred"}},
        {"a catch-up card",
         session(false, false, false),
         home(true, {}),
         {"dest:/documents", "dest:/catch-up", "dest:/notes", "dest:/drafts", "dest:/starred"}},
    };
    for (const auto& each : cases) {
        const auto sections = SidebarModel::sections(each.session, each.home, std::nullopt);
        // Asserted rather than expected, because the lines below index into the three sections. No
        // folder tree is passed, so the folders section has its header but no children, and the
        // tags section is absent.
        ASSERT_EQ(ids(sections), (Strings{"header:top", "header:folders", "header:more"})) << each.name;
        EXPECT_EQ(ids(sections[0].children), each.top) << each.name;
        EXPECT_TRUE(sections[1].children.empty()) << each.name;
        EXPECT_EQ(ids(sections[2].children), (Strings{"dest:/templates", "dest:/archive", "dest:/trash"}))
            << each.name;
    }
}

TEST(SidebarModelTest, CountsShowOnlyWhenAboveZero) {
    const auto sections = SidebarModel::sections(std::nullopt,
                                                 home(false, {{HomeRow::Id::notes, 3},
                                                              {HomeRow::Id::drafts, 0},
                                                              {HomeRow::Id::shared, -2},
                                                              {HomeRow::Id::notes, 9}}),
                                                 std::nullopt);
    // Without a session the order is documents, notes, drafts, shared, changes, starred. Index 1
    // is therefore notes, where the first row's 3 wins over the later 9. Drafts with 0 and shared
    // with -2 get no count, and changes at index 4 has no row at all.
    const auto& top = sections[0].children;
    EXPECT_EQ(top[1].count, 3);
    EXPECT_EQ(top[2].count, std::nullopt);
    EXPECT_EQ(top[3].count, std::nullopt);
    EXPECT_EQ(top[4].count, std::nullopt);
    // Titles don't follow the ids: dest:/documents reads "Home" and dest:/starred reads
    // "Bookmarks". A change of wording must leave the ids alone, since selection matches on them.
    EXPECT_EQ(top[0].title, "Home");
    EXPECT_EQ(top[0].symbol, "house");
    EXPECT_EQ(top[5].title, "Bookmarks");
    EXPECT_EQ(top[5].route(), FrameRoute::notes(FrameRoute::ListView::starred));
}

TEST(SidebarModelTest, TagsComeFromTheFolderTreeWhenItIsLoaded) {
    const auto withTags = home(false, {}, {{"t1", "Work", "blue"}});
    // A value-initialised tree still counts as loaded, so the home value's tag is ignored and the
    // tags header disappears. Passing std::nullopt in the second call makes the home value the
    // source again.
    contract::FoldersTreeValue tree{};
    auto sections = SidebarModel::sections(std::nullopt, withTags, tree);
    EXPECT_EQ(ids(sections), (Strings{"header:top", "header:folders", "header:more"}));
    sections = SidebarModel::sections(std::nullopt, withTags, std::nullopt);
    // The tags header goes between folders and more, so index 2 is the tags section here but the
    // more section when there are no tags.
    ASSERT_EQ(ids(sections), (Strings{"header:top", "header:folders", "header:tags", "header:more"}));
    const auto& tag = sections[2].children.at(0);
    EXPECT_EQ(tag.id, "tag:t1");
    EXPECT_EQ(tag.title, "Work");
    EXPECT_EQ(tag.colorId, "blue");
    EXPECT_EQ(tag.symbol, "number");
    EXPECT_EQ(tag.route(), FrameRoute::tag("t1"));
}

TEST(SidebarModelTest, TheFolderOutline) {
    // Here b sits under a, and g under b. The parent of c isn't in the list and d is its own
    // parent, so both rise to the top level. The folders e and f name each other, so neither has a
    // way to the top and both are left out of the outline.
    const std::vector<FolderNode> folders = {
        folder("a", std::nullopt, "Projects", 0),
        folder("b", "a", ""),
        folder("c", "missing"),
        folder("d", "d"),
        folder("e", "f"),
        folder("f", "e"),
        folder("g", "b"),
    };
    const auto outline = SidebarModel::folderTree(folders);
    ASSERT_EQ(ids(outline), (Strings{"folder:a", "folder:c", "folder:d"}));
    EXPECT_EQ(outline[0].title, "Projects");
    // A folder's count of 0 is kept, unlike the counts of the section rows, which vanish at zero.
    EXPECT_EQ(outline[0].count, 0);
    ASSERT_EQ(ids(outline[0].children), Strings{"folder:b"});
    EXPECT_EQ(outline[0].children[0].title, "Untitled folder");
    EXPECT_EQ(ids(outline[0].children[0].children), Strings{"folder:g"});
    EXPECT_EQ(outline[0].folderId(), "a");
    EXPECT_EQ(outline[0].route(), FrameRoute::folder("a"));
}

TEST(SidebarModelTest, SelectionIds) {
    // Notes, searches and web pages have no sidebar row, so nothing is selected for them. The
    // calendar still gets an id, although none of the sections expected above lists it.
    const std::vector<std::pair<FrameRoute, std::optional<std::string>>> cases = {
        {FrameRoute::note("x"), std::nullopt},
        {FrameRoute::search("q"), std::nullopt},
        {FrameRoute::web("/help"), std::nullopt},
        {FrameRoute::folder("f"), "folder:f"},
        {FrameRoute::tag("t"), "tag:t"},
        {FrameRoute::notes(FrameRoute::ListView::trash), "dest:/trash"},
        {FrameRoute::home(), "dest:/documents"},
        {FrameRoute::calendar(), "dest:/calendar"},
    };
    for (const auto& [route, id] : cases)
        EXPECT_EQ(SidebarModel::selectionId(route), id) << route.path();
    // A header groups rows and leads nowhere, so it has no route.
    EXPECT_EQ(SidebarModel::sections(std::nullopt, std::nullopt, std::nullopt)[0].route(), std::nullopt);
}

// a > b > c > d, e at the top, x under e.
FolderTree chain() {
    return FolderTree(
        {folder("a"), folder("b", "a"), folder("c", "b"), folder("d", "c"), folder("e"), folder("x", "e")});
}

TEST(FolderTreeTest, DepthsHeightsAndAncestors) {
    const auto tree = chain();
    EXPECT_EQ(tree.depth("a"), 0);
    EXPECT_EQ(tree.depth("d"), 3);
    // An unknown folder has the same depth as one at the top, so a depth of 0 doesn't prove that
    // the folder exists.
    EXPECT_EQ(tree.depth("unknown"), 0);
    // Height counts the levels below a folder: from a down through b and c to d makes 3, and a
    // folder without children has 0.
    EXPECT_EQ(tree.height("a"), 3);
    EXPECT_EQ(tree.height("d"), 0);
    EXPECT_TRUE(tree.isWithin("d", "a"));
    // A folder counts as within itself, so callers that mean a strict descendant must rule out
    // equality first.
    EXPECT_TRUE(tree.isWithin("a", "a"));
    EXPECT_FALSE(tree.isWithin("a", "d"));
    EXPECT_EQ(tree.children(std::nullopt), (Strings{"a", "e"}));
    EXPECT_EQ(tree.parentOf("x"), "e");
    EXPECT_EQ(tree.parentOf("e"), std::nullopt);
}

TEST(FolderTreeTest, MoveRules) {
    struct Case {
        const char* folder;
        std::optional<std::string> into;
        std::optional<Refusal> refusal;
    };
    const auto tree = FolderTree({folder("a"), folder("b", "a"), folder("c", "b"), folder("p"),
                                  folder("q", "p"), folder("r", "q"), folder("s")});
    // A move is judged by where the deepest moved folder would land. The height of a is 2 and q is
    // at depth 1, so a would land at 2 and c at 4, which is allowed. Under r, at depth 2, c would
    // reach 5, which is too deep. With no children, s lands at 3 and fits.
    const std::vector<Case> cases = {
        {"a", std::nullopt, std::nullopt}, {"a", "a", Refusal::selfTarget}, {"a", "c", Refusal::descendant},
        {"a", "q", std::nullopt},          {"a", "r", Refusal::tooDeep},    {"s", "r", std::nullopt},
    };
    for (const auto& each : cases)
        EXPECT_EQ(tree.canMove(each.folder, each.into), each.refusal)
            << each.folder << " into " << each.into.value_or("top");
}

TEST(FolderTreeTest, SelfParentsAndCyclesEnd) {
    const auto tree = FolderTree({folder("self", "self"), folder("kid", "self"), folder("one", "two"),
                                  folder("two", "one"), folder("three", "one"), folder("top")});
    EXPECT_EQ(tree.parentOf("self"), "self");
    EXPECT_EQ(tree.height("self"), 1);
    // one > two > one repeats: the chain below one ends at two; below two it runs one > three.
    EXPECT_EQ(tree.height("one"), 1);
    EXPECT_EQ(tree.height("two"), 2);
    // Going up from one leads to two and back again without meeting a top folder, so the walk
    // stops at 64 steps instead of looping.
    EXPECT_EQ(tree.depth("one"), 64);
    EXPECT_FALSE(tree.isWithin("one", "top"));
    // The target is also endlessly deep here, yet the answer is selfTarget: that refusal comes
    // before the depth check.
    EXPECT_EQ(tree.canMove("self", "self"), Refusal::selfTarget);
    // Below a folder that is its own parent the depth counts to the walk's end.
    EXPECT_EQ(tree.canMove("top", "kid"), Refusal::tooDeep);
    // The target's depth and the moved folder's height count, not the moved folder's old depth of
    // 64. One lands at 1 with three below it at 2, so the move also offers a way out of the cycle.
    EXPECT_EQ(tree.canMove("one", "top"), std::nullopt);
    EXPECT_EQ(tree.canMove("top", "one"), Refusal::tooDeep);
}

TEST(FolderTreeTest, DropPositions) {
    const auto tree = FolderTree({folder("a"), folder("b"), folder("c")});
    // The position is a gap in the list that still contains the dragged folder, and the result is
    // the last sibling before that gap, leaving out the dragged one. For b at gap 2, a and b come
    // before it, so the answer is a. At 10, past the end, it is c. With nothing else before the
    // gap, or an unknown parent, there is no such sibling.
    EXPECT_EQ(tree.afterId("b", std::nullopt, 2), "a");
    EXPECT_EQ(tree.afterId("b", std::nullopt, 0), std::nullopt);
    EXPECT_EQ(tree.afterId("b", std::nullopt, 10), "c");
    EXPECT_EQ(tree.afterId("a", std::nullopt, 1), std::nullopt);
    EXPECT_EQ(tree.afterId("a", "nowhere", 3), std::nullopt);
}

} // namespace
} // namespace quorin
