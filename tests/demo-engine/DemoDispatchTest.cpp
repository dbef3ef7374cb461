// How the demo picks the handler of a view or a command: its tables name only views and
// commands of the contract, each once, and hold every one the demo must answer; names outside
// them answer with the engine errors a client expects; the task commands share one handler.
#include "tests/demo-engine/DemoFixture.hpp"

#include <algorithm>
#include <set>

using namespace quorin;
using namespace quorin::testing;
using contract::JSONValue;
using Object = JSONValue::Object;

namespace {

// One row for each kind of name, so the same checks run over views and commands alike. `names` is
// what the demo really has; the other two fields bound it from above and below.
struct Table {
    const char* kind;
    std::vector<std::string_view> names;
    // The catalog tables whose names the demo's table may hold.
    std::vector<const contract::EngineCatalog::Table*> catalog;
    // What the demo answers for the front end to run against it.
    std::set<std::string_view> mustAnswer;
};

// View names may come from either of two catalog tables, because list views such as notes.list are
// kept apart from plain ones; commands have just one. A name the demo must newly answer belongs in
// the last list of its kind.
std::vector<Table> tables() {
    using contract::EngineCatalog;
    return {
        {"view",
         DemoEngine::viewNames(),
         {&EngineCatalog::viewArgs(), &EngineCatalog::listArgs()},
         {"session",      "vault.summary",  "e2ee.state",     "places.list",         "home",
          "folders.tree", "sync.status",    "settings.query", "note.meta",           "tasks.list",
          "tasks.counts", "tasks.range",    "graph",          "calendars.events",    "home.stats",
          "home.prefs",   "calendars.list", "notes.meta",     "places.move.preview", "notifications.list",
          "search",       "folders.cards",  "notes.list"}},
        {"command",
         DemoEngine::commandNames(),
         {&EngineCatalog::commandArgs()},
         {"settings.run",
          "note.create",
          "note.star",
          "note.archive",
          "note.trash",
          "note.restore",
          "note.move",
          "folder.create",
          "folder.move",
          "space.switch",
          "notification.markRead",
          "notification.markAllRead",
          "task.create",
          "task.update",
          "task.moveToNote",
          "places.move",
          "e2ee.unlock",
          "e2ee.approval.start",
          "e2ee.approval.cancel",
          "home.setLayout",
          "home.setPinnedNote",
          "engine.refresh",
          "catchUp.run",
          "catchUp.clear",
          "toast.action",
          "notification.act",
          "settings.update"}},
    };
}

} // namespace

TEST(DemoDispatch, EveryNameInTheTablesIsAContractNameOfItsKindListedOnce) {
    for (const auto& table : tables()) {
        SCOPED_TRACE(table.kind);
        // An empty table would let the loop below pass without checking anything.
        ASSERT_FALSE(table.names.empty());
        std::set<std::string_view> seen;
        for (auto name : table.names) {
            // insert() reports false in `second` when the name is already in the set, which is how
            // a repeat is caught.
            EXPECT_TRUE(seen.insert(name).second) << name << " is listed twice";
            // Being in one of the kind's catalog tables is enough. A view name in the command
            // table fails here unless the command catalog holds it too.
            EXPECT_TRUE(std::ranges::any_of(table.catalog, [&](const auto* catalog) {
                return catalog->contains(name);
            })) << name;
        }
    }
}

// Checks one direction only: the demo may answer more names than the required ones, as long as the
// test above finds them in the contract.
TEST(DemoDispatch, TheTablesHoldEveryNameTheDemoMustAnswer) {
    for (const auto& table : tables()) {
        SCOPED_TRACE(table.kind);
        const std::set<std::string_view> names(table.names.begin(), table.names.end());
        for (auto name : table.mustAnswer)
            EXPECT_TRUE(names.contains(name)) << name;
    }
}

TEST_F(DemoTest, NamesOutsideTheTablesFailWithTheirKindsError) {
    struct Case {
        const char* kind;
        const char* name;
        JSONValue args;
        const char* code;
        const char* message;
    };
    // Many of these are near misses, which shows that matching is exact: "Session" differs in
    // case, "notes.lists" has one letter too many, and "e2ee.approval" is only the beginning of
    // two real commands. "tasks.update" also misses the shared task handler, because its sixth
    // character is not part of "task.". The settings cases use a known name and fail on the
    // function given in their arguments.
    const Case cases[] = {
        {"query", "nowhere", JSONValue(Object{}), "unknown_view", "No view named nowhere."},
        {"query", "", JSONValue(Object{}), "unknown_view", "No view named ."},
        {"query", "Session", JSONValue(Object{}), "unknown_view", "No view named Session."},
        {"watch", "notes.lists", JSONValue(Object{}), "unknown_view", "No view named notes.lists."},
        // A settings query other than the sidebar layout is not answered.
        {"query", "settings.query",
         JSONValue(Object{{"key", JSONValue("convex")},
                          {"args", JSONValue(Object{{"fn", JSONValue("sidebarLayout.set")}})}}),
         "unknown_view", "No view named settings.query."},
        {"command", "nowhere", JSONValue(Object{}), "unknown_command", "No command named nowhere."},
        {"command", "", JSONValue(Object{}), "unknown_command", "No command named ."},
        {"command", "note.duplicate", JSONValue(Object{{"id", JSONValue("doc_kyoto")}}), "unknown_command",
         "No command named note.duplicate."},
        {"command", "e2ee.approval", JSONValue(Object{}), "unknown_command",
         "No command named e2ee.approval."},
        {"command", "tasks.update", JSONValue(Object{{"id", JSONValue("t1")}}), "unknown_command",
         "No command named tasks.update."},
        // A settings run other than storing the sidebar layout is not answered.
        {"command", "settings.run",
         JSONValue(Object{{"key", JSONValue("convex.mutation")},
                          {"args", JSONValue(Object{{"fn", JSONValue("sidebarLayout.get")}})}}),
         "unknown_command", "No command named settings.run."},
    };
    for (const auto& c : cases) {
        // Goes straight to the engine, since the requests include names outside the contract.
        // Every request carries a `sub`, so the same shape serves queries, watches and commands.
        auto error = failure(engine->respond(JSONValue(Object{{"kind", JSONValue(c.kind)},
                                                              {"name", JSONValue(c.name)},
                                                              {"sub", JSONValue("s")},
                                                              {"args", c.args}})));
        EXPECT_EQ(error.code, c.code) << c.kind << " " << c.name;
        EXPECT_EQ(error.message, c.message) << c.kind << " " << c.name;
    }
    // A refusal leaves no trace: no id was used, and the settings.run case that names the reading
    // function stored no layout.
    EXPECT_EQ(engine->data().nextId, 100);
    EXPECT_TRUE(engine->data().sidebarLayout.isNull());
}

TEST_F(DemoTest, AnyCommandNamedTaskSomethingUpdatesATask) {
    // The last two names have no entry of their own, and "task." has nothing after the dot, yet
    // they reach the handler by prefix and are not refused as unknown. task.create is not among
    // them: it makes a new task instead.
    for (const char* name : {"task.update", "task.moveToNote", "task.someday", "task."}) {
        // Reopened in each round; otherwise the first name would leave the task done and the later
        // ones would pass without doing anything.
        engine->mutableData().taskRows[1].status = "open";
        auto reply =
            raw(Object{{"kind", JSONValue("command")},
                       {"name", JSONValue(name)},
                       {"args", JSONValue(Object{{"id", JSONValue("t2")}, {"checked", JSONValue(true)}})}});
        // The whole reply is compared, so nothing besides `ok` may be in it.
        EXPECT_EQ(reply, JSONValue(Object{{"ok", JSONValue(true)}})) << name;
        EXPECT_EQ(engine->data().taskRows[1].status, "done") << name;
    }
}
