// The demo's views through a real client: the catalog's views it answers are those of its table,
// each decodes as its contract type, windows and numbers are clamped, bad arguments are error
// replies.
#include "tests/demo-engine/DemoFixture.hpp"

#include "demo-engine/DemoTexts.hpp"

#include <set>

using namespace quorin;
using namespace quorin::testing;
using contract::JSONValue;

namespace {

using Object = JSONValue::Object;

// Arguments for the views whose answer depends on them; every other view gets {}.
JSONValue argsFor(std::string_view name) {
    if (name == "settings.query")
        return JSONValue(Object{{"key", JSONValue("convex")},
                                {"args", JSONValue(Object{{"fn", JSONValue("sidebarLayout.get")}})}});
    if (name == "note.meta") return JSONValue(Object{{"id", JSONValue("doc_kyoto")}});
    if (name == "notes.meta")
        return JSONValue(
            Object{{"ids", JSONValue(JSONValue::Array{JSONValue("doc_kyoto"), JSONValue("gone")})}});
    if (name == "places.move.preview") return JSONValue(Object{{"to", JSONValue("library|personal")}});
    if (name == "tasks.list") return JSONValue(Object{{"view", JSONValue("all")}});
    if (name == "calendars.events")
        return JSONValue(Object{{"from", JSONValue(0.0)}, {"to", JSONValue(4e12)}});
    return JSONValue(Object{});
}

} // namespace

// Each name is sent as a plain query and must end in one of two ways: a value that decodes, or the
// unknown_view error with its exact message. The names that answered are then compared with the
// engine's own table. A view that fails for another reason breaks the test, and so does one in the
// table that the catalog lacks.
TEST_F(DemoTest, EveryCatalogViewTheDemoServesDecodesAsItsContractType) {
    std::set<std::string> served;
    for (const auto& [name, type] : contract::EngineCatalog::viewValues()) {
        auto outcome = start(send(OutgoingKind::query, std::string(name), argsFor(name)));
        // The outcome is read only after settle(), and done is asserted first because the lines
        // below dereference the error or the value.
        settle();
        ASSERT_TRUE(outcome->done) << name;
        if (outcome->error) {
            try {
                // An exception_ptr can be looked into only by throwing it again. Anything other
                // than an EngineFailure leaves the test body uncaught, which GoogleTest reports as
                // a failure.
                std::rethrow_exception(outcome->error);
            } catch (const EngineFailure& failure) {
                // Asserted rather than expected, since the next two lines dereference the pointer.
                ASSERT_NE(failure.engineError(), nullptr) << name << ": " << failure.description();
                EXPECT_EQ(failure.engineError()->code, "unknown_view") << name;
                EXPECT_EQ(failure.engineError()->message, "No view named " + std::string(name) + ".");
            }
            continue;
        }
        // Recorded before the decode check, so a view that answers with the wrong shape fails at
        // the decode alone and does not also upset the comparison of the sets.
        served.insert(std::string(name));
        // The value is turned back into JSON first, because the catalog's decoder works from JSON.
        EXPECT_NO_THROW(type.decode(contract::toJSON(*outcome->value))) << name;
    }
    // The loop above walks only viewValues(), so names that belong to listRows() are left out here
    // too; otherwise each list view in the table would count as missing from served.
    std::set<std::string> inTheTable;
    for (auto name : DemoEngine::viewNames())
        if (!contract::EngineCatalog::listRows().contains(name)) inTheTable.emplace(name);
    EXPECT_EQ(served, inTheTable);
}

TEST_F(DemoTest, TypedQueriesReadTheSeededData) {
    auto tree = run(client->query(contract::views::foldersTree(std::nullopt)));
    std::map<std::string, std::int64_t> counts;
    // A folder without a count is stored as -1, which keeps it apart from a real zero such as that
    // of fld_projects. Comparing whole maps also catches a folder too many or too few.
    for (const auto& folder : tree.folders)
        counts[folder.id] = folder.noteCount.value_or(-1);
    EXPECT_EQ(counts, (std::map<std::string, std::int64_t>{{"fld_work", 2},
                                                           {"fld_projects", 0},
                                                           {"fld_launch", 1},
                                                           {"fld_trips", 2},
                                                           {"fld_reading", 1},
                                                           {"fld_recipes", 1}}));
    // The ids are compared as a vector, so the order of the tasks is checked as well as their
    // presence.
    auto range = run(
        client->query(contract::views::tasksRange(std::nullopt, "2026-10-24", "2026-10-28", std::nullopt)));
    std::vector<std::string> ids;
    for (const auto& task : range.tasks)
        ids.push_back(task.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"t1", "t2", "t6"}));
    // The query is in capitals while the title found is "Kyoto in November", so the match has to
    // ignore case.
    auto search = run(client->query(contract::views::search("KYOTO", std::nullopt, std::nullopt, std::nullopt,
                                                            std::nullopt, std::nullopt, std::nullopt,
                                                            std::nullopt, std::nullopt, std::nullopt)));
    ASSERT_EQ(search.hits.size(), 1u);
    EXPECT_EQ(search.hits[0].title, "Kyoto in November");
    auto home = run(client->query(contract::views::home(std::nullopt)));
    EXPECT_EQ(home.recents.size(), 9u);
    EXPECT_EQ(home.starred.rows.size(), 2u);
    EXPECT_EQ(home.catchUp.state, contract::CatchUpCard::State::idle);
    auto vault = run(client->query(contract::views::vaultSummary(std::nullopt)));
    EXPECT_FALSE(vault.vaultId);
}

// The full list has nine rows, and each case gives a window with the start and row count expected
// back. {6, 5} leaves 9 - 6 = 3 rows. A start past the end is kept at 20 with no rows. A negative
// start becomes 0 but keeps its full count, so {-5, 3} still gives three rows, and a negative
// count gives none.
TEST_F(DemoTest, NotesListWindowsAreClampedToTheRows) {
    auto all = contract::listViews::notesList(std::nullopt, contract::NotesListView::starred, std::nullopt,
                                              std::nullopt, std::nullopt, std::nullopt);
    auto whole = run(client->queryList(all));
    EXPECT_EQ(whole.total, 2);
    struct Case {
        contract::ListWindow window;
        std::int64_t start;
        std::size_t rows;
    };
    auto list = [] {
        return contract::listViews::notesList(std::nullopt, contract::NotesListView::all, std::nullopt,
                                              std::nullopt, std::nullopt, std::nullopt);
    };
    // 2^52 is far more than the rows there are, yet still exact as a double. From row 3 it must
    // give the remaining six.
    const std::int64_t huge = std::int64_t(1) << 52;
    for (const auto& [window, start, rows] : std::vector<Case>{{{0, 5}, 0, 5},
                                                               {{6, 5}, 6, 3},
                                                               {{20, 5}, 20, 0},
                                                               {{-5, 3}, 0, 3},
                                                               {{2, -4}, 2, 0},
                                                               {{3, huge}, 3, 6}}) {
        auto diff = run(client->queryList(list(), window));
        EXPECT_EQ(diff.total, 9) << window.start << "," << window.count;
        EXPECT_EQ(diff.start, start) << window.start << "," << window.count;
        // A diff without an order counts as zero rows here, so the empty windows pass whether the
        // order is absent or empty.
        EXPECT_EQ(diff.order.value_or(std::vector<std::string>{}).size(), rows)
            << window.start << "," << window.count;
    }
}

// Converting a double outside the range of a 64-bit integer is undefined in C++, so the bounds
// have to be clamped before they become integers. With both ends clamped the range takes in two
// events, and with the ends swapped it takes in none.
TEST_F(DemoTest, CalendarBoundsBeyondTheIntegerRangeAreClamped) {
    // The message is built by hand as JSON, which lets a test pass bounds of any value or kind.
    auto events = [&](JSONValue from, JSONValue to) {
        auto value =
            raw(Object{{"kind", JSONValue("query")},
                       {"name", JSONValue("calendars.events")},
                       {"args", JSONValue(Object{{"from", std::move(from)}, {"to", std::move(to)}})}});
        return value["events"]->array()->size();
    };
    EXPECT_EQ(events(JSONValue(-1e300), JSONValue(1e300)), 2u);
    EXPECT_EQ(events(JSONValue(1e300), JSONValue(-1e300)), 0u);
    const auto& first = engine->data().events[0];
    // The lower bound is the exact end of the first event and the upper one a default JSONValue.
    // One event still comes back, so such an upper bound does not empty the range.
    EXPECT_EQ(events(JSONValue(static_cast<double>(first.end)), JSONValue()), 1u);
}

// Both arguments are wrong: an unknown view name, and a string for "all". The reply names the view
// that was asked for but must not repeat what the caller sent.
TEST_F(DemoTest, BadArgumentsOfTheStrictViewsAreErrorReplies) {
    for (const auto* name : {"folders.cards", "notes.list"}) {
        auto error =
            failure(send(OutgoingKind::query, name,
                         JSONValue(Object{{"view", JSONValue("nowhere")}, {"all", JSONValue("x")}})));
        EXPECT_EQ(error.code, "invalid_args") << name;
        EXPECT_EQ(error.message, "The arguments of the view " + std::string(name) + " are not valid.");
        EXPECT_EQ(error.message.find("nowhere"), std::string::npos);
    }
}

// The message goes straight to the engine's respond(), not through the client. A string that is no
// known kind and a kind that is not a string at all must get the same reply.
TEST_F(DemoTest, UnknownKindsFailAsInvalidMessages) {
    for (auto kind : {JSONValue("shout"), JSONValue(3.0)}) {
        auto outcome = start(engine->respond(JSONValue(Object{{"kind", kind}})));
        settle();
        ASSERT_TRUE(outcome->error);
        try {
            std::rethrow_exception(outcome->error);
        } catch (const EngineFailure& failure) {
            ASSERT_NE(failure.engineError(), nullptr);
            EXPECT_EQ(failure.engineError()->code, "invalid_message");
            EXPECT_EQ(failure.engineError()->message, "Unknown message.");
        }
    }
}

// Both watches are opened before the single settle(), so one round has to fill the two stores. The
// home count and the list total are both nine, which ties the two views to the same notes.
TEST_F(DemoTest, WatchedStoresReceiveTheFirstValueAfterTheReply) {
    auto home = client->watch(contract::views::home(std::nullopt));
    auto notes = client->watchList(contract::listViews::notesList(std::nullopt, contract::NotesListView::all,
                                                                  std::nullopt, std::nullopt, std::nullopt,
                                                                  std::nullopt),
                                   std::nullopt, ListWindowing{100});
    settle();
    // Asserted because the next line dereferences the current value.
    ASSERT_TRUE(home->value().current());
    EXPECT_EQ(home->value().current()->rows[0].count, 9);
    EXPECT_EQ(home->lastRev(), 1);
    EXPECT_EQ(notes->total(), 9);
    EXPECT_EQ(notes->rows().front()->id, "doc_kyoto");
}
