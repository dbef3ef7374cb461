// Ten thousand random commands, editor commands and view requests from a seeded generator:
// every view keeps decoding as its contract type, every pushed item decodes, the folder tree
// stays a tree, and nothing crashes.
#include "tests/demo-engine/DemoFixture.hpp"
#include "tests/support/LogCapture.hpp"

#include "platform/Log.hpp"

#include <mutex>
#include <random>
#include <set>

using namespace quorin;
using namespace quorin::testing;
using contract::JSONValue;
using Object = JSONValue::Object;
using Array = JSONValue::Array;

namespace {

// Counts the batch items the client could not decode.
class Soak : public DemoTest {
  protected:
    // The fixed seed makes a failing step repeatable. All choices draw from this one generator, so
    // adding or removing a draw changes every request after it. The distribution's mapping is up
    // to the standard library, so another library may walk a different path.
    std::mt19937 random{20261024};

    // Gives 0 to n - 1. n must be at least 1: for 0 the subtraction wraps round to the largest
    // size_t, and the result would index far outside any list.
    std::size_t below(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); }
    bool coin() { return below(2) == 0; }

    // A folder id, a note id, or something that names nothing; now and then not a string at all.
    JSONValue folderId() {
        const auto& folders = engine->data().folders;
        // Three draws in six give an id of an existing folder; the others give an unknown id, null
        // or a number, one in six each.
        switch (below(6)) {
        case 0:
            return JSONValue("fld_gone");
        case 1:
            return JSONValue();
        case 2:
            return JSONValue(7.0);
        default:
            return folders.empty() ? JSONValue("fld_gone") : JSONValue(folders[below(folders.size())].id);
        }
    }
    JSONValue noteIds() {
        const auto& notes = engine->data().notes;
        Array ids;
        // Takes 0 to 3 ids, so empty lists and repeated ids both occur. About one id in eight
        // names no note. The notes must not be empty here.
        for (auto n = below(4); n > 0; --n)
            ids.emplace_back(below(8) == 0 ? std::string("doc_gone") : notes[below(notes.size())].id);
        return JSONValue(std::move(ids));
    }

    std::pair<std::string, JSONValue> randomCommand() {
        // Every command the demo answers, and one it refuses.
        static const std::vector<std::string> names = [] {
            const auto answered = DemoEngine::commandNames();
            std::vector<std::string> all(answered.begin(), answered.end());
            all.emplace_back("note.duplicate");
            return all;
        }();
        auto name = names[below(names.size())];
        // Creating rarely keeps the world small enough to recompute every view at each step.
        if (name.ends_with(".create") && below(8) != 0) name = "folder.move";
        // All commands get the same broad set of arguments, whether they read them or not, so the
        // engine also meets fields it has no use for.
        Object args{{"ids", noteIds()}};
        args.emplace("starred", JSONValue(coin()));
        args.emplace("archived", JSONValue(coin()));
        // One note.move in ten goes without a folderId, which is a different case from a null one.
        // The second draw is made only for note.move.
        if (name != "note.move" || below(10) != 0) args.emplace("folderId", folderId());
        args.emplace("parentId", folderId());
        args.emplace("afterId", folderId());
        args.emplace("name", JSONValue("Folder " + std::to_string(below(100))));
        args.emplace("text", JSONValue(coin() ? "Title\nBody" : ""));
        args.emplace("space", JSONValue(coin() ? "personal" : "ws_team"));
        args.emplace("secret", JSONValue(coin() ? "pebble" : "Q7TZ"));
        args.emplace("method", JSONValue(coin() ? "recovery" : "passphrase"));
        args.emplace("checked", JSONValue(coin()));
        // Either a day from 2026-10-20 to 2026-10-29 or null.
        args.emplace("dueDate", coin() ? JSONValue("2026-10-2" + std::to_string(below(10))) : JSONValue());
        args.emplace("noteId", JSONValue("doc_kyoto"));
        const auto& folders = engine->data().folders;
        // A folder.move gets the id of an existing folder, so that moves really reshape the tree;
        // the bad ids come in through parentId and afterId.
        if (name == "folder.move" && !folders.empty())
            args.insert_or_assign("id", JSONValue(folders[below(folders.size())].id));
        // Draws t0 to t8.
        if (name == "task.update") args.insert_or_assign("id", JSONValue("t" + std::to_string(below(9))));
        return {name, JSONValue(std::move(args))};
    }

    // Checks the tree in one pass over the flat list. The ASSERT macros only return from this
    // function, so the caller has to wrap it in ASSERT_NO_FATAL_FAILURE to stop the walk.
    void expectTree() {
        const auto& folders = engine->data().folders;
        // Holds the folders seen so far with their depths, so it finds duplicate ids as well as
        // missing parents.
        std::map<std::string, std::int64_t> depths;
        for (const auto& folder : folders) {
            ASSERT_FALSE(depths.contains(folder.id)) << folder.id;
            // Tree order: a parent comes before its children.
            if (folder.parentId) {
                // The parent must already have been passed, which also rules out cycles: in a
                // loop, some folder would have to come before its own parent.
                ASSERT_TRUE(depths.contains(*folder.parentId)) << folder.id;
                ASSERT_EQ(folder.depth, depths[*folder.parentId] + 1) << folder.id;
            } else {
                ASSERT_EQ(folder.depth, 0) << folder.id;
            }
            // Stored only after the checks, so a folder that names itself as its parent fails
            // above.
            depths[folder.id] = folder.depth;
        }
    }

    // Arguments for the views whose answer needs them; every other view gets {}.
    static JSONValue argsFor(std::string_view name) {
        if (name == "note.meta") return JSONValue(Object{{"id", JSONValue("doc_new101")}});
        if (name == "search") return JSONValue(Object{{"text", JSONValue("o")}});
        if (name == "folders.cards") return JSONValue(Object{{"all", JSONValue(true)}});
        if (name == "notes.list") return JSONValue(Object{{"view", JSONValue("all")}});
        if (name == "settings.query")
            return JSONValue(Object{{"key", JSONValue("convex")},
                                    {"args", JSONValue(Object{{"fn", JSONValue("sidebarLayout.get")}})}});
        return JSONValue(Object{});
    }

    void expectEveryViewDecodes() {
        // Walks the engine's own list of views, so a new view is covered without a change here,
        // but it needs an entry in the catalog: at throws for an unknown name, and that counts as
        // a failure.
        for (auto name : DemoEngine::viewNames()) {
            auto value = run(send(OutgoingKind::query, std::string(name), argsFor(name)));
            // List views answer with rows that share the ListDiff form; the others are decoded by
            // the type the catalog holds for their name.
            if (contract::EngineCatalog::listRows().contains(name))
                EXPECT_NO_THROW(value.decode<contract::ListDiff>()) << name;
            else
                EXPECT_NO_THROW(
                    contract::EngineCatalog::viewValues().at(name).decode(contract::toJSON(value)))
                    << name;
        }
    }
};

} // namespace

// Under the sanitizers each step costs about twenty times as much: a tenth of the walk keeps
// the run inside the test time limit and still covers every kind of request many times.
#ifdef __SANITIZE_ADDRESS__
constexpr int kSteps = 1000;
#else
// Keep this a multiple of 1000: the full check of the views runs on steps 999, 1999 and so on, so
// ten times here and once, on the last step, in the shorter run.
constexpr int kSteps = 10000;
#endif

TEST_F(Soak, TenThousandRandomRequestsKeepEveryViewDecodableAndTheTreeATree) {
    // Installed before the first watch, so that decode messages from the very first pushes are
    // caught too.
    quorin::testing::LogCapture log;
    // These stores stay open for the whole walk, so changes are pushed to them and decoded along
    // the way, not only at the end.
    auto tree = client->watch(contract::views::foldersTree(std::nullopt));
    auto home = client->watch(contract::views::home(std::nullopt));
    auto cards = client->watch(contract::views::foldersCards(std::nullopt, std::nullopt, true));
    auto tasks = client->watch(contract::views::tasksList(std::nullopt, contract::TaskViewName::all));
    auto notes = client->watchList(contract::listViews::notesList(std::nullopt, contract::NotesListView::all,
                                                                  std::nullopt, std::nullopt, std::nullopt,
                                                                  std::nullopt),
                                   contract::ListWindow{0, 50}, ListWindowing{25});
    std::vector<std::string> journal;
    journalEvents(journal);
    settle();

    static const std::vector<std::string> editorNames{"note.show", "note.close", "panel.open", "panel.close",
                                                      "state",     "find",       "web.show",   "undo"};
    // The last name is no view, so that refused queries are part of the walk.
    static const std::vector<std::string> viewNames{"home",   "folders.cards", "notes.list",
                                                    "search", "graph",         "nowhere"};
    for (int step = 0; step < kSteps; ++step) {
        auto pick = below(10);
        // Six requests in ten are commands, two are editor commands and two are queries.
        if (pick < 6) {
            auto [name, args] = randomCommand();
            // Started without looking at the outcome, because many of these requests are meant to
            // be refused; run would rethrow the error and end the test.
            start(send(OutgoingKind::command, name, std::move(args)));
        } else if (pick < 8) {
            auto name = editorNames[below(editorNames.size())];
            Object args{{"id", JSONValue(engine->data().notes[below(engine->data().notes.size())].id)},
                        {"panel", JSONValue(coin() ? "info" : "bogus")},
                        {"query", JSONValue("x")}};
            start(send(OutgoingKind::editor, name, JSONValue(std::move(args))));
        } else {
            auto name = viewNames[below(viewNames.size())];
            // Both numbers run from -5 to 24, so negative and zero windows are asked for as well.
            contract::ListWindow window{static_cast<std::int64_t>(below(30)) - 5,
                                        static_cast<std::int64_t>(below(30)) - 5};
            Object args{{"view", JSONValue(coin() ? "all" : "trash")}, {"all", JSONValue(coin())}};
            start(send(OutgoingKind::query, name, JSONValue(std::move(args)), window));
        }
        // Finishes the request and its pushes before the tree is checked, so a broken tree is
        // reported at the step that caused it.
        settle();
        ASSERT_NO_FATAL_FAILURE(expectTree()) << "step " << step;
        if (step % 1000 == 999) expectEveryViewDecodes();
    }
    // Depends on the wording of the client's log message; if that text changes, this check would
    // pass without testing anything.
    std::vector<std::string> decodeFailures;
    for (const auto& line : log.messages())
        if (line.find("couldn't decode") != std::string::npos) decodeFailures.push_back(line);
    // Compared as a list and not by its size, so that a failure prints the lines themselves.
    EXPECT_EQ(decodeFailures, std::vector<std::string>{});
    EXPECT_EQ(tree->status().current(), StoreStatus::live);
    EXPECT_EQ(home->status().current(), StoreStatus::live);
    EXPECT_EQ(cards->status().current(), StoreStatus::live);
    EXPECT_EQ(tasks->status().current(), StoreStatus::live);
    // The total kept by the watched list through all its updates must equal the total of a fresh
    // query.
    EXPECT_EQ(notes->total(),
              static_cast<std::int64_t>(
                  contract::fromJSON<contract::ListDiff>(
                      contract::toJSON(run(send(OutgoingKind::query, "notes.list",
                                                JSONValue(Object{{"view", JSONValue("all")}})))))
                      .total));
    // The last pushed tree must have as many folders as the engine holds, so a lost update that
    // changed the number shows up here.
    EXPECT_EQ(tree->value().current()->folders.size(), engine->data().folders.size());
    // Shows that the event stream was really being read during the walk.
    EXPECT_GT(journal.size(), 0u);
}
