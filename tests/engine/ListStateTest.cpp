// List windows on the client: diffs applied to the held rows, rows by position, snapshots,
// the window policy (including engine numbers at the edge of the 64-bit range) and fnv1a.
#include "engine/ListState.hpp"
#include "engine/ListWindowing.hpp"
#include "tests/engine/NoteRows.hpp"

#include <gtest/gtest.h>

#include <limits>

using namespace quorin;
using namespace quorin::testing;
using contract::ListWindow;
using contract::NoteRow;
using Diff = RowDiff<NoteRow>;

namespace {

constexpr auto maxInt = std::numeric_limits<std::int64_t>::max();
constexpr auto minInt = std::numeric_limits<std::int64_t>::min();

// Lists the rows in display order. An id in the order that has no row is skipped, so the result
// can be shorter than order().
std::vector<std::string> rowIds(const ListState<NoteRow>& state) {
    std::vector<std::string> ids;
    for (const auto* row : state.rows())
        ids.push_back(row->id);
    return ids;
}

std::map<std::string, NoteRow> upserts(std::initializer_list<const char*> ids) {
    std::map<std::string, NoteRow> rows;
    for (const char* id : ids)
        rows.emplace(id, noteRow(id));
    return rows;
}

// A diff's members stand in this sequence: reset, total, complete, start, order, upsert, remove.
// The tests below start from this window of three rows at position 0.
ListState<NoteRow> abc() {
    ListState<NoteRow> state;
    state.apply(
        Diff{true, 3, true, 0, std::vector<std::string>{"a", "b", "c"}, upserts({"a", "b", "c"}), {}});
    return state;
}

} // namespace

TEST(ListState, ResetWithoutOrderLeavesNothingHeld) {
    auto state = abc();
    // The reset drops a, b and c. The new row x is named by no order, so it is not kept either,
    // while total, complete and start are still taken from the diff.
    state.apply(Diff{true, 9, false, 4, std::nullopt, upserts({"x"}), std::nullopt});
    EXPECT_TRUE(state.order().empty());
    EXPECT_TRUE(state.rows().empty());
    EXPECT_TRUE(state.rowsById().empty());
    EXPECT_EQ(state.total(), 9);
    EXPECT_FALSE(state.complete());
    EXPECT_EQ(state.start(), 4);
}

TEST(ListState, UpsertsRemovalsAndOrderFollowTheSteps) {
    struct Case {
        const char* name;
        Diff diff;
        std::vector<std::string> rows;
        std::size_t held;
    };
    // "rows" is what is shown, in order, and "held" is how many rows stay stored. Removals come
    // before upserts, so an id in both stays. For the order c, n, a the missing n is skipped and b
    // is dropped, leaving two of each.
    const Case cases[] = {
        {"upsert outside the order is pruned",
         Diff{{}, 3, true, 0, {}, upserts({"z"}), {}},
         {"a", "b", "c"},
         3},
        {"remove of an id not held",
         Diff{{}, 3, true, 0, {}, {}, std::vector<std::string>{"q"}},
         {"a", "b", "c"},
         3},
        {"removed and upserted stays",
         Diff{{}, 3, true, 0, {}, upserts({"b"}), std::vector<std::string>{"b"}},
         {"a", "b", "c"},
         3},
        {"remove without order keeps the id's place",
         Diff{{}, 3, true, 0, {}, {}, std::vector<std::string>{"b"}},
         {"a", "c"},
         2},
        {"new order names an id without a row",
         Diff{{}, 3, true, 0, std::vector<std::string>{"c", "n", "a"}, {}, {}},
         {"c", "a"},
         2},
        {"new order drops a held row", Diff{{}, 3, true, 0, std::vector<std::string>{"b"}, {}, {}}, {"b"}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto state = abc();
        state.apply(c.diff);
        EXPECT_EQ(rowIds(state), c.rows);
        EXPECT_EQ(state.rowsById().size(), c.held);
    }
}

TEST(ListState, AnEditReplacesTheRowInPlace) {
    auto state = abc();
    state.apply(Diff{{},
                     3,
                     true,
                     0,
                     std::vector<std::string>{"a", "b", "c"},
                     std::map<std::string, NoteRow>{{"b", noteRow("b", "New")}},
                     {}});
    EXPECT_EQ(state.rows()[1]->title, "New");
    EXPECT_EQ(state.row(1)->title, "New");
    auto copy = state;
    EXPECT_EQ(copy, state);
    EXPECT_EQ(copy.rows()[1]->title, "New");
    EXPECT_NE(copy.rows()[1], state.rows()[1]) << "a copy's rows point into its own map";
}

TEST(ListState, RowsByPositionCountFromTheWindowStart) {
    auto state = abc();
    // The order is untouched, so a, b and c now stand at 100, 101 and 102. Removing b empties 101
    // and does not move c up.
    state.apply(Diff{{}, 500, false, 100, {}, {}, std::vector<std::string>{"b"}});
    EXPECT_EQ(state.row(100)->id, "a");
    EXPECT_EQ(state.row(101), nullptr) << "a removed row leaves its place empty";
    EXPECT_EQ(state.row(102)->id, "c");
    for (std::int64_t position : {std::int64_t{99}, std::int64_t{103}, minInt, maxInt})
        EXPECT_EQ(state.row(position), nullptr) << position;

    // With the start at the largest integer, the position less the start would overflow for the
    // smallest position and has to be caught. For the largest position it is 0, which is the first
    // row.
    state.apply(Diff{{}, 500, false, maxInt, {}, {}, {}});
    EXPECT_EQ(state.row(minInt), nullptr) << "an offset that overflows is no row";
    EXPECT_EQ(state.row(maxInt)->id, "a");
    state.apply(Diff{{}, 500, false, minInt, {}, {}, {}});
    EXPECT_EQ(state.row(maxInt), nullptr);
    EXPECT_EQ(ListState<NoteRow>().row(0), nullptr);
}

TEST(ListState, SnapshotsTakeTheFirstRowsOfAWindowAtTheTop) {
    ListState<NoteRow> state;
    std::vector<std::string> order;
    std::map<std::string, NoteRow> rows;
    for (int i = 0; i < 100; ++i) {
        auto id = "n" + std::to_string(i);
        order.push_back(id);
        if (i != 3 && i != 7 && i != 39) rows.emplace(id, noteRow(id));
    }
    state.apply(Diff{true, 100, false, 0, order, rows, {}});
    auto snapshot = state.snapshot(ListSnapshot<NoteRow>::defaultLimit);
    ASSERT_TRUE(snapshot);
    // The limit counts places in the order, not rows: of the first 40 places, 3, 7 and 39 have no
    // row, which leaves 37. A limit of 0 still gives a snapshot, just one without rows.
    EXPECT_EQ(snapshot->rows.size(), 37u);
    EXPECT_EQ(snapshot->total, 100);
    EXPECT_TRUE(state.snapshot(0)->rows.empty());

    state.apply(Diff{{}, 100, false, 1, {}, {}, {}});
    // A window that starts at 1 lacks the top row, so there is no snapshot at all, which differs
    // from an empty one.
    EXPECT_FALSE(state.snapshot(40));
}

TEST(ListState, ASeedKeepsTheFirstRowOfARepeatedId) {
    ListSnapshot<NoteRow> snapshot{5, true, {noteRow("a", "First"), noteRow("b"), noteRow("a", "Second")}};
    ListState<NoteRow> state(snapshot);
    // The order keeps both places of the repeated id, but there is one stored row per id. The
    // first and third place therefore show the same row, titled First.
    EXPECT_EQ(state.order(), (std::vector<std::string>{"a", "b", "a"}));
    ASSERT_EQ(state.rows().size(), 3u);
    EXPECT_EQ(state.rows()[2]->title, "First");
    EXPECT_EQ(state.total(), 5);
    EXPECT_EQ(state.start(), 0);
    auto json = contract::toJSON(snapshot);
    EXPECT_EQ(contract::fromJSON<ListSnapshot<NoteRow>>(json), snapshot);
}

TEST(RowDiff, CodesLikeTheContractsListDiff) {
    auto diff = contract::decode<Diff>(R"({"total":3,"complete":true,"start":0,"extra":1})");
    // Members left out stay unset and are left out again on encoding, and the unknown "extra" is
    // ignored. The three plain members are required, and a fractional total is refused.
    EXPECT_FALSE(diff.reset || diff.order || diff.upsert || diff.remove);
    EXPECT_EQ(contract::encode(diff), R"({"complete":true,"start":0,"total":3})");
    EXPECT_THROW(contract::decode<Diff>(R"({"total":3,"complete":true})"), contract::DecodeError);
    EXPECT_THROW(contract::decode<Diff>(R"({"total":2.5,"complete":true,"start":0})"), contract::DecodeError);
}

TEST(ListWindowing, WindowsKeepBothOverscansUpToTheCap) {
    struct Case {
        RowRange visible;
        std::int64_t overscan;
        ListWindow window;
    };
    // The count is the visible length plus two overscans, even where the top leaves no room for
    // the first: 0 to 20 with 100 gives 220. It is capped at 1000 and does not go below 0: 5 to 0
    // with overscan 1 gives -3, so 0. The start is the first visible row less the overscan, but at
    // least 0.
    const Case cases[] = {
        {{0, 20}, 100, {0, 220}},
        {{500, 530}, 100, {400, 230}},
        {{0, 900}, 100, {0, 1000}},
        {{0, 800}, 100, {0, 1000}},
        {{maxInt - 5, maxInt}, 100, {maxInt - 105, 205}},
        {{minInt, maxInt}, 100, {0, 1000}},
        {{5, 0}, 1, {4, 0}},
        {{0, 10}, maxInt, {0, 1000}},
        {{0, 10}, minInt, {0, 0}},
        {{minInt, minInt + 1}, 10, {0, 21}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.visible.first) + ".." + std::to_string(c.visible.end));
        EXPECT_EQ(ListWindowing{c.overscan}.window(c.visible), c.window);
    }
}

TEST(ListWindowing, TheWindowMovesWithinItsMargins) {
    struct Case {
        ListWindow current;
        RowRange visible;
        std::int64_t total;
        bool complete;
        std::int64_t overscan;
        bool moves;
    };
    // The window 400 with 230 rows ends at 630. With overscan 100, a visible end of 605 leaves 25
    // rows and stays, while 606 leaves 24 and moves. At the front, 430 leaves 30 and stays, while
    // 420 leaves 20 and moves. A window at 0 has nothing before it, and a complete list of 150
    // rows has nothing after it, so neither moves.
    const Case cases[] = {
        {{400, 230}, {430, 460}, 5000, false, 100, false},
        {{400, 230}, {420, 450}, 5000, false, 100, true},
        {{400, 230}, {500, 606}, 5000, false, 100, true},
        {{400, 230}, {500, 605}, 5000, false, 100, false},
        {{0, 220}, {0, 150}, 150, true, 100, false},
        {{0, 220}, {0, 10}, 5000, false, 100, false},
        {{0, 4}, {0, 3}, 50, false, 3, false},
        {{0, 4}, {0, 4}, 50, false, 3, true},
        {{maxInt, 10}, {0, 1}, 5000, false, 100, false},
        {{maxInt - 10, 5}, {maxInt - 20, maxInt - 15}, 5000, false, 100, false},
        {{minInt, 10}, {minInt, minInt + 1}, 5000, false, 100, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.current.start) + " " + std::to_string(c.visible.first) + ".." +
                     std::to_string(c.visible.end));
        EXPECT_EQ(ListWindowing{c.overscan}.needsMove(c.current, c.visible, c.total, c.complete), c.moves);
    }
}

TEST(Fnv1a, HashesUtf16CodeUnits) {
    // With no input the result is the 32-bit FNV offset basis itself.
    EXPECT_EQ(fnv1a(""), "811c9dc5");
    EXPECT_EQ(fnv1a("abc"), "1a47e90b");
    // These two UTF-8 bytes are one character and one UTF-16 unit, 0x00e9, so it is mixed in once.
    // Hashing the bytes would take two rounds and give another value.
    EXPECT_EQ(fnv1a("\xC3\xA9"), "6c0b6c44");
}
