/*
 * Checks the dock's menu at two levels: as the plain item list dockMenu builds from its sources,
 * and as the quicklist a dock reads over D-Bus. In the second case the launcher entry announces
 * the menu's object path, the test's dock connection calls that path at the sender's address, and
 * clicks come back as events that run the items' callbacks. Both connections are served by the
 * test's own main context, so every exchange needs that context to be iterated before its result
 * can be checked.
 */
#include "shell/menus/DockMenu.hpp"

#include "platform/UnityLauncherEntry.hpp"
#include "tests/support/DBusMenuLayout.hpp"
#include "tests/support/MainContextWait.hpp"
#include "tests/support/PrivateBus.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace quorin;
using namespace quorin::menus;
using namespace quorin::testing;

namespace {

using Switch = std::pair<std::string, std::optional<std::string>>;

// The menu as text: "---" for a separator, a submenu's items indented, "*" for a check mark.
std::vector<std::string> lines(const std::vector<TrayMenuItem>& menu, const std::string& indent = "") {
    // Children are added by recursion with two more spaces of indent. An item without a check
    // state and one that is unchecked look the same here; only a true state adds the mark.
    std::vector<std::string> text;
    for (const auto& item : menu) {
        text.push_back(indent + (item.separator ? "---" : item.label) +
                       (item.checked.value_or(false) ? " *" : ""));
        for (auto& child : lines(item.children, indent + "  "))
            text.push_back(std::move(child));
    }
    return text;
}

// Makes notes with the ids NOTE0, NOTE1 and so on, all in the library, so a case needs to give
// only the titles.
std::vector<RecentNote> notes(std::vector<std::string> titles) {
    std::vector<RecentNote> made;
    for (std::size_t index = 0; index < titles.size(); ++index)
        made.push_back({"NOTE" + std::to_string(index), titles[index], "library"});
    return made;
}

// Returns nothing for an unknown place, which makes the menu fall back to the place's id.
std::optional<std::string> titleOf(const std::string& place) {
    if (place == "library") return "On this Mac";
    if (place == "acct:u1") return "Ann";
    return std::nullopt;
}

TEST(DockMenu, ListsTheFirstRecentNotesAndThePlacesWithTheCurrentOneChecked) {
    // A separator comes only with a section that has items, and the places appear only when there
    // are at least two. One note and two places therefore give two separators, while a single
    // place without notes gives an empty menu.
    const struct {
        const char* name;
        std::vector<RecentNote> recents;
        std::vector<std::string> places;
        std::optional<std::string> current;
        std::vector<std::string> menu;
    } cases[] = {
        // The desktop entry's three capture actions are all the menu holds.
        {"nothing to add", {}, {"library"}, "library", {}},
        {"no place at all", {}, {}, std::nullopt, {}},
        {"eight notes show five, an empty title as Untitled",
         notes({"One", "", "Three", "Four", "Five", "Six", "Seven", "Eight"}),
         {"library"},
         "library",
         {"---", "One", "Untitled", "Three", "Four", "Five"}},
        {"two places", {}, {"library", "acct:u1"}, "acct:u1", {"---", "Places", "  On this Mac", "  Ann *"}},
        {"an unknown place is titled with its id, none checked without a current place",
         notes({"One"}),
         {"library", "acct:gone"},
         std::nullopt,
         {"---", "One", "---", "Places", "  On this Mac", "  acct:gone"}},
    };
    for (const auto& row : cases) {
        // The callbacks may be null here because the items are only read, never run.
        const auto menu = dockMenu({.recents = row.recents,
                                    .placeIds = row.places,
                                    .placeTitle = titleOf,
                                    .currentPlace = row.current,
                                    .switchPlaceInPage = nullptr,
                                    .activate = nullptr});
        EXPECT_EQ(lines(menu), row.menu) << row.name;
    }
}

TEST(DockMenu, ChoosingANoteOrAnotherPlaceOpensItAndTheCurrentPlaceOnlyComesForward) {
    std::vector<Switch> switched;
    int activations = 0;
    // The current place is the library while the note belongs to acct:u1, so opening the note has
    // to pass its own place along.
    DockMenuSources sources{.recents = {{"NOTEA", "A", "acct:u1"}},
                            .placeIds = {"library", "acct:u1"},
                            .placeTitle = titleOf,
                            .currentPlace = "library",
                            .switchPlaceInPage =
                                [&](const std::string& path, const std::optional<std::string>& place) {
                                    switched.emplace_back(path, place);
                                },
                            .activate = [&] { ++activations; }};
    // Built from a copy that is gone before the items run.
    auto menu = dockMenu(DockMenuSources(sources));
    ASSERT_EQ(lines(menu),
              (std::vector<std::string>{"---", "A", "---", "Places", "  On this Mac *", "  Ann"}));
    // Index 0 is the separator, 1 the note, 2 the second separator and 3 the Places submenu.
    menu[1].activate();
    EXPECT_EQ(switched, (std::vector<Switch>{{"/d/NOTEA", "acct:u1"}}));
    EXPECT_EQ(activations, 1);
    // The library is already current, so its item brings the app forward without switching:
    // activations rises to 2 and switched keeps one entry.
    menu[3].children[0].activate();
    EXPECT_EQ(switched.size(), 1u);
    EXPECT_EQ(activations, 2);
    menu[3].children[1].activate();
    EXPECT_EQ(switched.back(), (Switch{"/documents", "acct:u1"}));
    EXPECT_EQ(activations, 3);

    // Without a current place no item counts as already open, so the same library item now does
    // switch.
    sources.currentPlace.reset();
    dockMenu(sources)[3].children[0].activate();
    EXPECT_EQ(switched.back(), (Switch{"/documents", "library"}));
}

// A dock on a bus of the test's own: it hears the launcher entry's updates, reads the quicklist
// they name from their sender, and clicks its items.
class DockQuicklistTest : public ::testing::Test {
  protected:
    // Both subscriptions pass the bare fixture pointer as their data, so the destructor has to
    // remove them before the fixture is gone.
    DockQuicklistTest() {
        updates = g_dbus_connection_signal_subscribe(
            dock, nullptr, "com.canonical.Unity.LauncherEntry", "Update", UnityLauncherEntry::objectPath,
            nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
            [](GDBusConnection*, const gchar* sender, const gchar*, const gchar*, const gchar*,
               GVariant* parameters, gpointer data) {
                auto& self = *static_cast<DockQuicklistTest*>(data);
                GVariant* properties = nullptr;
                // The application id is skipped. The "@" form hands over a reference to the
                // dictionary, which has to be released below, while strings looked up with "&s"
                // point into it and must be copied before that.
                g_variant_get(parameters, "(&s@a{sv})", nullptr, &properties);
                const gchar* path = nullptr;
                // An update without a quicklist leaves the last path in place. That is why a test
                // clears it before waiting for the next one.
                if (g_variant_lookup(properties, "quicklist", "&s", &path)) {
                    self.quicklist = path;
                    self.quicklistOwner = sender;
                }
                gint64 count = -1;
                if (g_variant_lookup(properties, "count", "x", &count)) self.count = count;
                g_variant_unref(properties);
            },
            this, nullptr);
        layoutChanges = g_dbus_connection_signal_subscribe(
            dock, nullptr, "com.canonical.dbusmenu", "LayoutUpdated", nullptr, nullptr,
            G_DBUS_SIGNAL_FLAGS_NONE,
            [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant*,
               gpointer data) { ++static_cast<DockQuicklistTest*>(data)->layoutUpdates; },
            this, nullptr);
    }
    ~DockQuicklistTest() override {
        // The entry was built on the sender connection, so it has to go before that connection is
        // released. Left to the normal destruction of members, it would go only after this body
        // has run.
        entry.reset();
        g_dbus_connection_signal_unsubscribe(dock, updates);
        g_dbus_connection_signal_unsubscribe(dock, layoutChanges);
        g_object_unref(dock);
        g_object_unref(sender);
    }

    void serve() {
        entry = std::make_unique<UnityLauncherEntry>("com.quorin.Quorin.desktop", sender);
        // The callback builds the menu from the fixture's current fields, so a test can change
        // recents and have the entry offer the new list.
        entry->serveMenu([this] {
            return dockMenu({.recents = recents,
                             .placeIds = {"library", "acct:u1"},
                             .placeTitle = titleOf,
                             .currentPlace = "library",
                             .switchPlaceInPage =
                                 [this](const std::string& path, const std::optional<std::string>& place) {
                                     switched.emplace_back(path, place);
                                 },
                             .activate = [this] { ++activations; }});
        });
    }

    // Calls the quicklist's owner as the dock does; none when the call failed.
    GVariant* call(const char* method, GVariant* parameters) {
        // The reply is written into this local through a pointer, so the function has to wait for
        // the callback before it returns.
        struct Result {
            bool done = false;
            GVariant* value = nullptr;
        } result;
        // The call is asynchronous because the menu it asks for is served on this same thread. A
        // blocking call would keep the main context from running the answer.
        g_dbus_connection_call(
            dock, quicklistOwner.c_str(), quicklist.c_str(), "com.canonical.dbusmenu", method, parameters,
            nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr,
            [](GObject* source, GAsyncResult* outcome, gpointer data) {
                auto* result = static_cast<Result*>(data);
                // A failed call gives null and its error is dropped. A reply belongs to the
                // caller, who has to release it.
                result->value = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), outcome, nullptr);
                result->done = true;
            },
            &result);
        EXPECT_TRUE(iterateUntil([&] { return result.done; })) << method;
        return result.value;
    }
    GVariant* layout() {
        // Parent 0 is the root of the menu, depth -1 asks for all levels below it, and an empty
        // list of names asks for every property.
        return call("GetLayout", g_variant_new("(ii@as)", 0, -1, g_variant_new_strv(nullptr, 0)));
    }
    void click(gint32 id) {
        // The event carries the item's id, its kind, a data value the menu does not need and a
        // timestamp of 0. Waiting for the answer lets a test check the effect right after the
        // click.
        GVariant* answer = call("Event", g_variant_new("(isvu)", id, "clicked", g_variant_new_int32(0), 0u));
        ASSERT_TRUE(answer);
        g_variant_unref(answer);
    }

    // The bus is declared before the connections made from it, so it is started first and
    // destroyed last.
    PrivateBus bus;
    // App and dock use separate connections, so the updates cross the bus and the sender's unique
    // name tells where the menu is served.
    GDBusConnection* sender = bus.connect();
    GDBusConnection* dock = bus.connect();
    guint updates = 0;
    guint layoutChanges = 0;
    std::unique_ptr<UnityLauncherEntry> entry;
    std::vector<RecentNote> recents{{"NOTEA", "Groceries", "library"}, {"NOTEB", "", "acct:u1"}};
    std::string quicklist;
    std::string quicklistOwner;
    // Empty until an update carries a count, which tells "never sent" apart from a count of 0.
    std::optional<gint64> count;
    int layoutUpdates = 0;
    std::vector<Switch> switched;
    int activations = 0;
};

TEST_F(DockQuicklistTest, TheDockReadsTheQuicklistAndItsClicksOpenNotesAndPlaces) {
    serve();
    // The announcement arrives as a signal, so its path and sender are known only after the main
    // context has run.
    ASSERT_TRUE(iterateUntil([&] { return !quicklist.empty(); }));
    EXPECT_EQ(quicklist, UnityLauncherEntry::menuPath);
    EXPECT_EQ(quicklistOwner, g_dbus_connection_get_unique_name(sender));
    // The badge's updates name the quicklist too.
    quicklist.clear();
    entry->show(14);
    ASSERT_TRUE(iterateUntil([&] { return !quicklist.empty(); }));
    EXPECT_EQ(count, 14);

    GVariant* reply = layout();
    ASSERT_TRUE(reply);
    EXPECT_EQ(describe(reply),
              (std::vector<std::string>{"[separator]", "Groceries", "Untitled", "[separator]", "Places",
                                        "  On this Mac (checked)", "  Ann (unchecked)"}));
    // Item ids are looked up in the reply just read, because clicks address items by id. The
    // untitled note is NOTEB of acct:u1, so its click gives "/d/NOTEB" with that place.
    click(idOfLabel(reply, "Untitled"));
    click(idOfLabel(reply, "Ann"));
    g_variant_unref(reply);
    EXPECT_EQ(switched, (std::vector<Switch>{{"/d/NOTEB", "acct:u1"}, {"/documents", "acct:u1"}}));
    EXPECT_EQ(activations, 2);
}

TEST_F(DockQuicklistTest, ANewListOfRecentNotesIsAnnouncedAndRead) {
    serve();
    ASSERT_TRUE(iterateUntil([&] { return !quicklist.empty(); }));
    recents = {{"NOTEC", "Plans", "library"}};
    // Layout signals may have arrived already, so the test waits for one more than the count taken
    // just before the change.
    const int before = layoutUpdates;
    // Changing recents alone tells the dock nothing. This call announces the change, and the dock
    // then reads the layout again.
    entry->menuChanged();
    ASSERT_TRUE(iterateUntil([&] { return layoutUpdates > before; }));
    GVariant* reply = layout();
    ASSERT_TRUE(reply);
    EXPECT_EQ(describe(reply), (std::vector<std::string>{"[separator]", "Plans", "[separator]", "Places",
                                                         "  On this Mac (checked)", "  Ann (unchecked)"}));
    click(idOfLabel(reply, "Plans"));
    g_variant_unref(reply);
    EXPECT_EQ(switched, (std::vector<Switch>{{"/d/NOTEC", "library"}}));
}

} // namespace
