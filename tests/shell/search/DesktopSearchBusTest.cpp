// The desktop's search reaching our notes as GNOME Shell does: over D-Bus, on a bus of the
// test's own, against the real index file.
#include "shell/search/DesktopSearch.hpp"
#include "shell/search/NoteQueryService.hpp"

#include "platform/GLibRunLoop.hpp"
#include "platform/SqliteSearchIndex.hpp"
#include "tests/support/MainContextWait.hpp"
#include "tests/support/PrivateBus.hpp"
#include "tests/support/TempFolder.hpp"

#include <gtest/gtest.h>

using namespace quorin;
using namespace quorin::search;
using namespace quorin::testing;
using json::Json;

namespace {

constexpr const char* busName = "com.quorin.Quorin";
constexpr const char* interfaceName = "org.gnome.Shell.SearchProvider2";

// Two connections share one private bus: service owns the name and carries the provider, client
// plays the desktop. Both are driven from the test's own thread, so a helper that waits for an
// answer has to keep the main context turning.
class DesktopSearchBusTest : public ::testing::Test {
  protected:
    DesktopSearchBusTest() {
        GError* error = nullptr;
        // Claims the name before the provider is exported, so client calls addressed to busName
        // are routed to this connection. Flag 4 is D-Bus's do-not-queue: a name already taken
        // would not put this connection in a waiting line. The reply is not needed beyond the null
        // check.
        GVariant* owned = g_dbus_connection_call_sync(
            service, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
            g_variant_new("(su)", busName, 4u), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
            &error);
        // A null reply means GLib has filled in error, so its message can be read here. Throwing
        // from the constructor keeps the test body from running without a name on the bus.
        if (!owned) throw std::runtime_error(error->message);
        g_variant_unref(owned);
        // Built in the body because it needs the members below, index and spotlight among them, to
        // exist already. The last handler stands in for showing the program: it counts, and the
        // LaunchSearch step reads the count.
        provider = std::make_unique<GnomeSearchProvider>(
            loop, service, searchProviderPath,
            desktopSearchHandlers(index, spotlight, [this] { ++programShown; }));
    }
    ~DesktopSearchBusTest() override {
        // Members are destroyed after this body, so without the explicit reset the provider would
        // outlive the release of the connection it was given.
        provider.reset();
        g_object_unref(client);
        g_object_unref(service);
    }

    // Calls the provider as the desktop's shell would and waits for the answer.
    GVariant* ask(const char* method, GVariant* parameters, const char* replyType) {
        // The callback must be a plain C function pointer and so can capture nothing; it reaches
        // this struct through the user data pointer. The struct therefore has to stay in place
        // until the callback has run, which is why ask waits for done before it returns.
        struct Reply {
            bool done = false;
            GVariant* value = nullptr;
            std::string error;
        } reply;
        // Asynchronous on purpose: the provider answers from this same thread, and a blocking call
        // would keep it from doing so. GLib checks the reply against replyType and reports a
        // mismatch as an error, so callers can unpack the value without checking its type. The
        // timeout is ten seconds, and floating parameters are consumed by the call.
        g_dbus_connection_call(
            client, busName, searchProviderPath, interfaceName, method, parameters, G_VARIANT_TYPE(replyType),
            G_DBUS_CALL_FLAGS_NONE, 10'000, nullptr,
            [](GObject* source, GAsyncResult* result, gpointer data) {
                auto& reply = *static_cast<Reply*>(data);
                GError* error = nullptr;
                reply.value = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
                if (error) {
                    reply.error = error->message;
                    g_error_free(error);
                }
                reply.done = true;
            },
            &reply);
        EXPECT_TRUE(iterateUntil([&] { return reply.done; }));
        // An error fails the test here but does not stop it, so the returned value can be null and
        // callers check for that. A reply that is not null belongs to the caller, who must unref
        // it.
        EXPECT_EQ(reply.error, "");
        return reply.value;
    }

    // Unpacks the string array that both result set methods return. A failed call gives an empty
    // list, but ask has by then recorded the failure, so it cannot pass for "nothing found".
    std::vector<std::string> results(const char* method, GVariant* parameters) {
        GVariant* reply = ask(method, parameters, "(as)");
        std::vector<std::string> ids;
        if (!reply) return ids;
        GVariantIter* iter = nullptr;
        g_variant_get(reply, "(as)", &iter);
        const char* id = nullptr;
        // "&s" lends a pointer into the reply instead of copying, so each id is copied into a
        // std::string before the reply is released.
        while (g_variant_iter_next(iter, "&s", &id))
            ids.emplace_back(id);
        g_variant_iter_free(iter);
        g_variant_unref(reply);
        return ids;
    }

    // Returns a floating reference, which the "@as" in the callers' g_variant_new takes over;
    // nobody unrefs it by hand.
    static GVariant* terms(std::initializer_list<const char*> words) {
        GVariantBuilder builder;
        g_variant_builder_init(&builder, G_VARIANT_TYPE("as"));
        for (const auto* word : words)
            g_variant_builder_add(&builder, "s", word);
        return g_variant_builder_end(&builder);
    }

    // Sends one note through Spotlight and waits until it is stored. With no keep list and nothing
    // to remove, earlier notes stay, so repeated calls build up the index.
    void indexNote(const std::string& place, const Json& note) {
        bool done = false;
        // Takes what it needs as parameters, since a coroutine copies those into its frame,
        // whereas captures would stay behind in the lambda. The two references point at things
        // that outlive the wait.
        auto work = [](Spotlight& spotlight, std::string place, Json note, bool& done) -> Task<void> {
            // The result is dereferenced unchecked, so the note passed in must have an id that
            // fromPage accepts.
            std::vector<Note> notes{*Note::fromPage(note)};
            co_await spotlight.indexNotes(std::move(place), std::move(notes), std::nullopt,
                                          std::set<std::string>());
            done = true;
        };
        spawn(loop, work(spotlight, place, note, done));
        ASSERT_TRUE(iterateUntil([&] { return done; }));
    }

    // Order matters from here on: the connections come from the bus, and defaults, index and
    // spotlight use the loop and folder declared before them. Destruction runs the other way
    // round.
    PrivateBus bus;
    GDBusConnection* service = bus.connect();
    GDBusConnection* client = bus.connect();
    GLibRunLoop loop;
    TempFolder folder;
    Defaults defaults{folder.path / "settings.json"};
    SqliteSearchIndex index{loop, folder.path / "Search" / "notes.sqlite"};
    std::optional<std::string> current = "library";
    std::vector<std::optional<std::string>> shown;
    int programShown = 0;
    // The current place is "library", a window exists and the launch is over, so opening a library
    // note leads straight to showMain. The null callbacks belong to paths these tests stay off; a
    // test that switches places or opens during launch has to supply them.
    Spotlight spotlight{
        {loop, defaults, index, std::nullopt},
        {
            .currentPlace = [this] { return current; },
            .hasPlace = [](const std::string& place) { return place == "library"; },
            .showMain = [this](const std::optional<std::string>& path) { shown.push_back(path); },
            .hasMainWindow = [] { return true; },
            .switchTo = nullptr,
            .mainEvents = nullptr,
            .launched = [] { return true; },
            .afterLaunch = nullptr,
        }};
    std::unique_ptr<GnomeSearchProvider> provider;
};

TEST_F(DesktopSearchBusTest, AWordOfAnIndexedNoteIsFoundNamedAndOpened) {
    indexNote("library", {{"id", "a1"},
                          {"title", "Team meeting"},
                          {"excerpt", "Budget and hiring"},
                          {"text", "We agreed on the quarterly budget."},
                          {"location", "Projects"}});
    indexNote("library", {{"id", "b2"}, {"title", "Groceries"}, {"text", "apples"}, {"location", "Home"}});

    // The literal is split because a hex escape takes all hex digits that follow: "\x1fa1" would
    // be read as one oversized character.
    const std::string note = "library\x1f"
                             "a1";
    // "quarterly" occurs in the text of a1 but not in its title or excerpt, so a hit proves that
    // the body is searched.
    EXPECT_EQ(results("GetInitialResultSet", g_variant_new("(@as)", terms({"quarterly"}))),
              std::vector<std::string>{note});
    EXPECT_EQ(results("GetInitialResultSet", g_variant_new("(@as)", terms({"nothing-like-it"}))),
              std::vector<std::string>{});
    // The first list holds the earlier results to narrow, the second the terms. "appl" is just the
    // start of "apples", so this also needs matching by prefix.
    EXPECT_EQ(results("GetSubsearchResultSet", g_variant_new("(@as@as)",
                                                             terms({"library\x1f"
                                                                    "a1",
                                                                    "library\x1f"
                                                                    "b2"}),
                                                             terms({"appl"}))),
              std::vector<std::string>{"library\x1f"
                                       "b2"});

    // The unknown "gone" gets no entry and causes no error, and the others come back in the order
    // asked, b2 before a1. The description is the excerpt if there is one; b2 has none, so its
    // location "Home" takes that place.
    GVariant* metas = ask("GetResultMetas",
                          g_variant_new("(@as)", terms({"library\x1f"
                                                        "b2",
                                                        "gone",
                                                        "library\x1f"
                                                        "a1"})),
                          "(aa{sv})");
    ASSERT_TRUE(metas);
    GVariant* list = g_variant_get_child_value(metas, 0);
    ASSERT_EQ(g_variant_n_children(list), 2u);
    const struct {
        const char* id;
        const char* name;
        const char* description;
    } expected[] = {{"library\x1f"
                     "b2",
                     "Groceries", "Home"},
                    {"library\x1f"
                     "a1",
                     "Team meeting", "Budget and hiring"}};
    for (std::size_t i = 0; i < 2; ++i) {
        GVariantDict dict;
        GVariant* entry = g_variant_get_child_value(list, i);
        g_variant_dict_init(&dict, entry);
        const char* value = nullptr;
        // The looked-up strings are borrowed, so they are compared before the dictionary and its
        // entry are released.
        ASSERT_TRUE(g_variant_dict_lookup(&dict, "id", "&s", &value));
        EXPECT_STREQ(value, expected[i].id);
        ASSERT_TRUE(g_variant_dict_lookup(&dict, "name", "&s", &value));
        EXPECT_STREQ(value, expected[i].name);
        ASSERT_TRUE(g_variant_dict_lookup(&dict, "description", "&s", &value));
        EXPECT_STREQ(value, expected[i].description);
        g_variant_dict_clear(&dict);
        g_variant_unref(entry);
    }
    g_variant_unref(list);
    g_variant_unref(metas);

    GVariant* activated =
        ask("ActivateResult", g_variant_new("(s@asu)", note.c_str(), terms({"quarterly"}), 0u), "()");
    ASSERT_TRUE(activated);
    g_variant_unref(activated);
    // The place is stripped and the id becomes a path: "library", separator, "a1" turns into
    // "/d/a1".
    EXPECT_EQ(shown, (std::vector<std::optional<std::string>>{"/d/a1"}));

    GVariant* launched = ask("LaunchSearch", g_variant_new("(@asu)", terms({"quarterly"}), 0u), "()");
    ASSERT_TRUE(launched);
    g_variant_unref(launched);
    EXPECT_EQ(programShown, 1);
}

// Calls forgetAll directly and leaves the setting alone. The first query shows that the note could
// be found, so the empty answer afterwards is down to forgetAll, which must clear both the index
// and the record.
TEST_F(DesktopSearchBusTest, SwitchingSearchOffLeavesNothingToFind) {
    indexNote("library", {{"id", "a1"}, {"title", "Secret plan"}, {"text", "quarterly numbers"}});
    EXPECT_EQ(results("GetInitialResultSet", g_variant_new("(@as)", terms({"quarterly"}))).size(), 1u);
    bool done = false;
    auto forget = [](Spotlight& spotlight, bool& done) -> Task<void> {
        co_await spotlight.forgetAll();
        done = true;
    };
    spawn(loop, forget(spotlight, done));
    ASSERT_TRUE(iterateUntil([&] { return done; }));
    EXPECT_EQ(results("GetInitialResultSet", g_variant_new("(@as)", terms({"quarterly"}))),
              std::vector<std::string>{});
    EXPECT_TRUE(spotlight.indexedPlaces().empty());
}

TEST_F(DesktopSearchBusTest, TheNoteQueryAnswersFromTheRecordedNotes) {
    indexNote("library", {{"id", "a1"}, {"title", "Team meeting"}, {"location", "Work"}, {"updatedAt", 2}});
    indexNote("library", {{"id", "b2"}, {"title", ""}, {"updatedAt", 1}});
    // The local name hides the fixture's connection, hence this->service. The list is computed
    // from the records when the callback runs, not when the service is built.
    NoteQueryService service(this->service, noteQueryPath,
                             [this] { return noteEntities(spotlight.indexedNotes(), current); });
    const auto notes = [this](const char* method, GVariant* parameters) {
        GDBusProxy* proxy = nullptr;
        GError* error = nullptr;
        // Creating the proxy blocks this thread, which also has to serve the object. Not loading
        // properties avoids a blocking property request to that object.
        proxy = g_dbus_proxy_new_sync(client, G_DBUS_PROXY_FLAGS_DO_NOT_LOAD_PROPERTIES, nullptr, busName,
                                      noteQueryPath, "com.quorin.Quorin.Notes", nullptr, &error);
        EXPECT_TRUE(proxy);
        std::vector<std::string> found;
        bool done = false;
        struct Call {
            std::vector<std::string>& found;
            bool& done;
        } call{found, done};
        g_dbus_proxy_call(
            proxy, method, parameters, G_DBUS_CALL_FLAGS_NONE, 10'000, nullptr,
            [](GObject* source, GAsyncResult* result, gpointer data) {
                auto& call = *static_cast<Call*>(data);
                // The error is dropped, so a failed call leaves the list empty. The expectations
                // below all name at least one note and would then fail.
                GVariant* reply = g_dbus_proxy_call_finish(G_DBUS_PROXY(source), result, nullptr);
                if (reply) {
                    GVariantIter* iter = nullptr;
                    g_variant_get(reply, "(a(sss))", &iter);
                    const char *id = nullptr, *title = nullptr, *location = nullptr;
                    while (g_variant_iter_next(iter, "(&s&s&s)", &id, &title, &location))
                        call.found.push_back(std::string(id) + "|" + title + "|" + location);
                    g_variant_iter_free(iter);
                    g_variant_unref(reply);
                }
                call.done = true;
            },
            &call);
        EXPECT_TRUE(iterateUntil([&] { return done; }));
        g_object_unref(proxy);
        return found;
    };
    // The latest update comes first, 2 before 1. The empty title of b2 reads "Untitled", and its
    // missing location leaves nothing after the last bar.
    EXPECT_EQ(notes("SuggestedNotes", nullptr),
              (std::vector<std::string>{"a1|Team meeting|Work", "b2|Untitled|"}));
    EXPECT_EQ(notes("NotesMatching", g_variant_new("(s)", " MEET ")),
              std::vector<std::string>{"a1|Team meeting|Work"});
    EXPECT_EQ(notes("NotesWithIds", g_variant_new("(@as)", terms({"b2", "zz"}))),
              std::vector<std::string>{"b2|Untitled|"});
}

} // namespace
