// The host's system search: the index file in the data folder, the pages' search calls, the
// settings switch that empties it, the places that forget their notes, the launch step, the
// internal rebuild action, the desktop's search provider and the note query.
#include "app/Host.hpp"
#include "shell/MainWindowController.hpp"
#include "shell/search/DesktopSearch.hpp"
#include "shell/search/SpotlightMethods.hpp"

namespace quorin {
namespace {

// Not in the menus: "quorin --action=rebuild-search-index" or the application's D-Bus actions.
constexpr const char* rebuildAction = "rebuild-search-index";

// The action may outlive the host: it holds the coordinator weakly.
void rebuild(GSimpleAction*, GVariant*, gpointer data) {
    // The lock yields null once the coordinator is gone, and the action then does nothing. No
    // place is named in the request.
    if (const auto spotlight = static_cast<std::weak_ptr<search::Spotlight>*>(data)->lock())
        spotlight->reindex(std::nullopt);
}

// GLib calls this when the signal's closure is done with its data, which frees the weak pointer
// allocated at the connection.
void dropWeak(gpointer data, GClosure*) {
    delete static_cast<std::weak_ptr<search::Spotlight>*>(data);
}

} // namespace

// The place is taken by value so that the coroutine owns the string while suspended. Without a
// coordinator it finishes with nothing done.
Task<void> Host::forgetSearchPlace(std::string place) {
    if (spotlight) co_await spotlight->forget(std::move(place));
}

// The index is made before the coordinator, which is handed a reference to it. The action is added
// in any case, while the D-Bus services at the end need a connection.
void Host::wireSearch() {
    searchIndex = std::make_unique<SqliteSearchIndex>(loop, config.dataFolder() / "Search" / "notes.sqlite");
    spotlight = std::make_shared<search::Spotlight>(
        search::Spotlight::Parts{loop, config.appDefaults(), *searchIndex, config.dataFolderTag()},
        search::Spotlight::Shell{
            .currentPlace = [this] { return windows->currentPlace ? windows->currentPlace() : std::nullopt; },
            .hasPlace = [this](const std::string& place) { return savedPlaces->hasPlace(place); },
            .showMain = [this](const std::optional<std::string>& path) { windows->showMain(path); },
            .hasMainWindow = [this] { return !windows->mains().empty(); },
            .switchTo = [this](const std::string& place,
                               const std::string& path) { places->switchTo(place, path, false); },
            .mainEvents =
                [this] {
                    std::vector<std::shared_ptr<BridgeEvents>> events;
                    // Main windows that have no view yet are skipped, so the list can be shorter
                    // than that of the windows.
                    for (const auto& controller : windows->mains())
                        if (const auto& view = controller->view()) events.push_back(view->events());
                    return events;
                },
            .launched = [this] { return delegate->launched(); },
            .afterLaunch = [this](std::function<void()> work) { delegate->afterLaunch(std::move(work)); },
        });
    search::registerSpotlightMethods(*desktopMethods, *spotlight);
    spotlight->start(places->switched, delegate->launchSteps);
    // The index's own result is handed back to the settings, so they can wait for or inspect the
    // removal.
    chrome->hooks.deleteSearchDomain = [this](std::string domain) {
        return searchIndex->removeDomain(std::move(domain));
    };

    auto* action = g_simple_action_new(rebuildAction, nullptr);
    g_signal_connect_data(action, "activate", G_CALLBACK(rebuild),
                          new std::weak_ptr<search::Spotlight>(spotlight), dropWeak, GConnectFlags{});
    g_action_map_add_action(G_ACTION_MAP(application), G_ACTION(action));
    // The action map holds its own reference, so the one from the constructor is dropped here.
    g_object_unref(action);

    // An application that isn't registered, or has no bus connection, leaves both services unset;
    // the pages' search calls are already wired by then.
    if (!g_application_get_is_registered(G_APPLICATION(application))) return;
    auto* connection = g_application_get_dbus_connection(G_APPLICATION(application));
    if (!connection) return;
    try {
        searchProvider = std::make_unique<GnomeSearchProvider>(
            loop, connection, search::searchProviderPath,
            search::desktopSearchHandlers(*searchIndex, *spotlight, [this] { windows->showMain(); }));
        // Made second, so if this throws, the search provider above stays in place.
        noteQuery = std::make_unique<search::NoteQueryService>(connection, search::noteQueryPath, [this] {
            return search::noteEntities(spotlight->indexedNotes(),
                                        windows->currentPlace ? windows->currentPlace() : std::nullopt);
        });
    } catch (const std::exception& error) {
        // The failure is logged and goes no further, so the host's wiring carries on without the
        // service that failed.
        Log("com.quorin.shell", "search").error({"the desktop's search won't find notes: ", error.what()});
    }
}

} // namespace quorin
