// The sidebar's fixed destinations: reading the saved form back, the edits, and the split into
// what the sidebar shows and what sits under More.
#include "screens/SidebarLayout.hpp"

#include <gtest/gtest.h>

#include <sstream>

namespace quorin {
namespace {

using contract::JSONValue;
using ID = SidebarItemID;
using SidebarLayout::Saved;
using SidebarLayout::Slots;

// "home ai ... shared+" with "+" after a slot under More.
std::string text(const Slots& slots) {
    std::ostringstream out;
    for (const auto& slot : slots) {
        // The position is 0 while the stream is empty, so the space goes between slots and not in
        // front of the first.
        if (out.tellp() > 0) out << ' ';
        out << SidebarItems::rawValue(slot.id) << (slot.more ? "+" : "");
    }
    return out.str();
}

std::vector<std::string> split(const std::string& words) {
    std::istringstream in(words);
    std::vector<std::string> out;
    // Extraction skips whitespace, so repeated spaces give no empty words.
    for (std::string word; in >> word;)
        out.push_back(word);
    return out;
}

// Thirteen destinations, ten on the sidebar and three under More. Tests compare against this text
// when an input should leave the default layout as it is.
const std::string defaults =
    "home ai dna bookmarks drafts notes tasks calendar reviews shared+ vault changes+ templates+";

TEST(SidebarLayoutTest, TheDestinationsAndTheirWords) {
    EXPECT_EQ(text(SidebarLayout::defaults()), defaults);
    EXPECT_EQ(SidebarItems::title(ID::shared), "Shared with Me");
    EXPECT_EQ(SidebarItems::symbol(ID::notes), "doc.on.doc");
    EXPECT_EQ(SidebarItems::symbol(ID::changes), "plus.forwardslash.minus");
    EXPECT_EQ(SidebarItems::fromRawValue("templates"), ID::templates);
    // Raw values are matched with their case, so "Home" is not a destination.
    EXPECT_EQ(SidebarItems::fromRawValue("Home"), std::nullopt);
    EXPECT_TRUE(SidebarItems::locked(ID::drafts));
    EXPECT_FALSE(SidebarItems::locked(ID::ai));
}

TEST(SidebarLayoutTest, ResolvesSavedForms) {
    struct Case {
        const char* name;
        std::optional<Saved> saved;
        std::string slots;
    };
    // resolve turns any saved form into a layout of thirteen slots. Unknown words and repeats are
    // dropped, and a More flag on home or drafts is ignored. A destination missing from the order
    // is added near its default neighbours with its default flag, but one named in the order is
    // under More only if "more" names it too. Saved as "tasks nowhere home tasks", tasks stays
    // ahead of home: ai to notes are added before tasks, and calendar to templates between tasks
    // and home.
    const std::vector<Case> cases = {
        {"nothing saved", std::nullopt, defaults},
        {"no reviews",
         Saved{split("home ai dna bookmarks drafts notes tasks calendar shared vault changes templates"), {}},
         "home ai dna bookmarks drafts notes tasks calendar reviews shared vault changes templates"},
        {"only home", Saved{{"home"}, {}}, defaults},
        {"home and drafts never under More", Saved{{"drafts", "home"}, {"home", "drafts", "ai"}},
         "ai+ dna bookmarks drafts notes tasks calendar reviews shared+ vault changes+ templates+ home"},
        {"twice and unknown", Saved{{"tasks", "nowhere", "home", "tasks"}, {"tasks"}},
         "ai dna bookmarks drafts notes tasks+ calendar reviews shared+ vault changes+ templates+ home"},
        {"named in more only", Saved{{"home"}, {"vault"}},
         "home ai dna bookmarks drafts notes tasks calendar reviews shared+ vault+ changes+ templates+"},
        {"everything back from More",
         Saved{
             split(
                 "home ai dna bookmarks drafts notes tasks calendar reviews shared vault changes templates"),
             {}},
         "home ai dna bookmarks drafts notes tasks calendar reviews shared vault changes templates"},
    };
    for (const auto& each : cases)
        EXPECT_EQ(text(SidebarLayout::resolve(each.saved)), each.slots) << each.name;
}

TEST(SidebarLayoutTest, ReadsAndWritesTheEnginesForm) {
    // Two saved words resolve to thirteen slots, so the form written back is longer than the one
    // read. Its "more" names tasks and also shared, changes and templates, whose flags came from
    // the defaults.
    const auto slots = SidebarLayout::resolve(Saved{{"tasks", "home"}, {"tasks"}});
    const auto saved = SidebarLayout::save(slots);
    EXPECT_EQ(saved.order.size(), 13u);
    EXPECT_EQ(saved.order.back(), "home");
    EXPECT_EQ(saved.more, (std::vector<std::string>{"tasks", "shared", "changes", "templates"}));
    EXPECT_EQ(Saved::fromJson(saved.json()), saved);

    using Object = JSONValue::Object;
    using Array = JSONValue::Array;
    // Entries that aren't strings are skipped, while the unknown word "odd" is kept; reading
    // checks the shape, and resolve is what drops unknown names.
    const JSONValue mixed(
        Object{{"order", JSONValue(Array{JSONValue("home"), JSONValue(3.0), JSONValue("odd")})},
               {"more", JSONValue(Array{})}});
    EXPECT_EQ(Saved::fromJson(mixed), (Saved{{"home", "odd"}, {}}));
    // Both "order" and "more" must be present as arrays. Anything else reads as nullopt, which
    // resolve treats like nothing saved.
    for (const auto& bad : {JSONValue(), JSONValue("home"), JSONValue(Object{{"order", JSONValue(Array{})}}),
                            JSONValue(Object{{"order", JSONValue(Array{})}, {"more", JSONValue("x")}})})
        EXPECT_EQ(Saved::fromJson(bad), std::nullopt);
    EXPECT_EQ(text(SidebarLayout::resolve(Saved::fromJson(JSONValue(Object{{"order", JSONValue(Array{})}})))),
              defaults);
}

TEST(SidebarLayoutTest, Edits) {
    const auto start = SidebarLayout::defaults();
    // step counts positions among these four and not among all thirteen, so a move can jump over
    // several slots that aren't shown.
    const SidebarLayout::IDs shown = {ID::home, ID::ai, ID::dna, ID::tasks};
    struct Case {
        const char* name;
        Slots result;
        std::string slots;
    };
    // The edits return new slots and leave start unchanged, so the rows don't affect one another.
    // In place, the last argument chooses after (true) or before (false) the target, and the moved
    // slot keeps its own More flag. Stepping dna down puts it after tasks, the next shown one,
    // past bookmarks, drafts and notes. reorder fills the positions its ids already held: tasks
    // and home swap positions 6 and 0, and the rest stay put. A step past either end, or of an id
    // that isn't shown, changes nothing.
    const std::vector<Case> cases = {
        {"home never under More", SidebarLayout::move(start, ID::home, true), defaults},
        {"home out of More", SidebarLayout::move(start, ID::home, false), defaults},
        {"ai under More", SidebarLayout::move(start, ID::ai, true),
         "home ai+ dna bookmarks drafts notes tasks calendar reviews shared+ vault changes+ templates+"},
        {"tasks before shared keeps its flag", SidebarLayout::place(start, ID::tasks, ID::shared, false),
         "home ai dna bookmarks drafts notes calendar reviews tasks shared+ vault changes+ templates+"},
        {"after the last", SidebarLayout::place(start, ID::home, ID::templates, true),
         "ai dna bookmarks drafts notes tasks calendar reviews shared+ vault changes+ templates+ home"},
        {"onto itself", SidebarLayout::place(start, ID::ai, ID::ai, true), defaults},
        {"step up among the shown", SidebarLayout::step(start, ID::tasks, -1, shown),
         "home ai tasks dna bookmarks drafts notes calendar reviews shared+ vault changes+ templates+"},
        {"step down among the shown", SidebarLayout::step(start, ID::dna, 1, shown),
         "home ai bookmarks drafts notes tasks dna calendar reviews shared+ vault changes+ templates+"},
        {"first up", SidebarLayout::step(start, ID::home, -1, shown), defaults},
        {"last down", SidebarLayout::step(start, ID::tasks, 1, shown), defaults},
        {"not shown", SidebarLayout::step(start, ID::vault, -1, shown), defaults},
        {"reorder the shown", SidebarLayout::reorder(start, {ID::tasks, ID::home}),
         "tasks ai dna bookmarks drafts notes home calendar reviews shared+ vault changes+ templates+"},
    };
    for (const auto& each : cases)
        EXPECT_EQ(text(each.result), each.slots) << each.name;

    const Slots abc = {{ID::ai, false}, {ID::vault, false}, {ID::dna, true}};
    // dna and ai trade the first and last positions around vault, and the More flag travels with
    // dna instead of staying at its position.
    EXPECT_EQ(text(SidebarLayout::reorder(abc, {ID::dna, ID::ai})), "dna+ vault ai");
    // tasks has no slot here, so it isn't added, and dna alone has no other listed slot to trade
    // with.
    EXPECT_EQ(text(SidebarLayout::reorder(abc, {ID::dna, ID::tasks})), "ai vault dna+");
}

TEST(SidebarLayoutTest, SectionsSplitWhatIsAvailable) {
    const auto slots = SidebarLayout::defaults();
    // The first predicate says which destinations are available and the second which one is
    // active. Without vault and changes eleven remain: shared and templates are under More, which
    // leaves nine on the sidebar. templates is active there, so activeInMore is true, yet moreOpen
    // follows the last argument and stays false.
    const auto sections = SidebarSections::of(
        slots, [](ID id) { return id != ID::vault && id != ID::changes; },
        [](ID id) { return id == ID::templates; }, false);
    EXPECT_EQ(sections.onSidebar.size(), 9u);
    EXPECT_EQ(sections.underMore, (SidebarLayout::IDs{ID::shared, ID::templates}));
    EXPECT_TRUE(sections.activeInMore);
    EXPECT_FALSE(sections.moreOpen);
    // Here the active destination, home, is on the sidebar, so More is open without holding it.
    const auto open = SidebarSections::of(
        slots, [](ID) { return true; }, [](ID id) { return id == ID::home; }, true);
    EXPECT_FALSE(open.activeInMore);
    EXPECT_TRUE(open.moreOpen);
}

} // namespace
} // namespace quorin
