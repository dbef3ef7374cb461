#pragma once
// The one object that acts on the saved places list: it starts the place machinery at launch,
// decides the current place, switches every main window to another place, signs out of an
// account, forgets the local library, starts a sign-in against a self-hosted server, keeps the
// quick-add target, tells every page what places exist and keeps runners for the places not
// shown. Main thread only, except the library hooks, which the library calls on its queue.
#include "platform/Defaults.hpp"
#include "platform/RunLoop.hpp"
#include "platform/Task.hpp"
#include "shell/ShellPlaces.hpp"
#include "shell/keys/E2eeKeys.hpp"
#include "shell/library/KeychainItems.hpp"
#include "shell/library/LibraryService.hpp"
#include "shell/places/LibraryCounts.hpp"
#include "shell/places/PlacesNeighbours.hpp"
#include "shell/places/RunnerViews.hpp"
#include "shell/places/SavedPlaces.hpp"
#include "shell/reminders/LocalReminders.hpp"
#include "shell/servers/ShellServer.hpp"

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quorin {
class WindowManager;
}

namespace quorin::places {

// How long work that follows a page's call waits, so the call is answered first.
inline constexpr std::chrono::milliseconds deferral{50};
// Runners wait for the first main page to load, or this long after start.
inline constexpr std::chrono::seconds runnerGrace{5};
inline constexpr std::string_view documentsPath = "/documents";

// The path when it starts with a single "/" and has at most 500 characters, else "/documents".
std::string normalisedPath(const std::optional<std::string>& path);

// The identities from the environment ("QUORIN_DROPBOX_APP_KEY", "QUORIN_GOOGLE_IOS_CLIENT_ID")
// when set and not empty, else from the build's configuration ("QuorinDropboxAppKey",
// "QuorinGoogleClientId", trimmed of spaces and tabs).
CloudSettings cloudSettings(const std::map<std::string, std::string>& environment,
                            const std::map<std::string, std::string>& configuration, std::string serviceUrl);

class Places final : public ShellPlaces, public Runners {
  public:
    struct Parts {
        RunLoop& loop;
        std::shared_ptr<LibraryService> library;
        SavedPlaces& saved;
        Defaults& defaults;
        KeychainItems keychain;
        E2eeKeys& keys;
        LocalReminders& reminders;
        std::map<std::string, std::string> environment;
        std::map<std::string, std::string> configuration;
        // The hosted service's web application.
        std::string serviceUrl;
        PlacesWebHost web;
        PlacesNeighbours neighbours;
        // Under the test harness no runner is ever made.
        bool runningTests = false;
    };

    explicit Places(Parts parts);
    Places(const Places&) = delete;
    Places& operator=(const Places&) = delete;
    ~Places() override;

    // The window manager is made over this object, so it comes afterwards, before start.
    void useWindows(WindowManager& windows);

    // The shell's view of places.
    std::optional<std::string> currentPlace() override;
    std::string modeOf(const std::optional<std::string>& place) override;
    std::shared_ptr<const ShellServer> serverForPlace(const std::optional<std::string>& place) override;
    // Once; later calls answer true and do nothing.
    Task<bool> start() override;

    void switchTo(const std::optional<std::string>& place, const std::string& path, bool pending);
    void switchPlace(const std::optional<std::string>& place, const std::string& path, bool pending,
                     bool deferred);
    // "local" or "account", from a page of `caller`.
    void setMode(const std::string& mode, const std::optional<std::string>& caller);
    void useServer(const ShellServer& server);
    Task<void> signOut(std::string place, std::optional<std::string> next);
    Task<void> forgetLibrary();
    void setQuickAdd(const std::string& place);
    // The account's server moved to another of its addresses.
    void serverReachChanged(const std::string& place);
    void allowRunners();
    void syncRunners();
    // The places that should sync in the background, in string order.
    std::vector<std::string> wantedPlaces();

    // The list every page is told of.
    Task<json::Json> placesList();
    // One "placesChanged" to every page, however many ask within the deferral.
    void scheduleBroadcast();
    // The saved list changed; from any thread.
    void placesChanged();
    void emitToLibraryPages(const std::string& event, json::Json data);
    // From the library's queue.
    void onLibraryChanges(const LibraryService::Changes& changes);
    void onCloudWant(const std::string& path);
    void onCloudStatus(json::Json status);
    // After a library call that may have set up, opened or closed the library.
    void libraryChanged();
    // A page reports on its place ("placesDescribe").
    void describePlace(const std::optional<std::string>& place, const json::Json& options);

    // Runners, as background sync reaches them.
    bool hasRunner(const std::string& place) const override { return runnerViews.hasRunner(place); }
    void wakeRunner(const std::string& place) override { runnerViews.wakeRunner(place); }
    void releaseRunner(const std::string& place) override { runnerViews.releaseRunner(place); }
    const RunnerViews& runners() const { return runnerViews; }

    SavedPlaces& saved() const { return parts.saved; }
    bool libraryConfigured() const { return configured; }
    bool runnersAllowed() const { return allowed; }

    // Told after every switch with the new current place ("quorin.places.switched").
    std::vector<std::function<void(const std::optional<std::string>& place)>> switched;
    // Told once per burst of changes to the saved places or the library, as the pages are.
    std::vector<std::function<void()>> listChanged;
    // Told after the quick-add target was set ("quorin.places.quickAdd").
    std::vector<std::function<void(const std::string& place)>> quickAddSet;

  private:
    void applyStoredMode();
    Task<void> restoreLegacySession();
    Task<bool> readLibraryConfigured(bool prepare);
    Task<void> refreshLibrary();
    void later(std::chrono::nanoseconds delay, std::function<void()> fn);
    void switchLater(std::optional<std::string> place, std::string path, bool pending);
    void showEverywhere(const std::optional<std::string>& place, const std::string& path);
    void announceSwitch(const std::optional<std::string>& place);
    Task<void> broadcast();
    std::shared_ptr<QuorinWebView> makeRunner(const std::string& place);
    WindowManager& windowManager() const;

    Parts parts;
    WindowManager* windows = nullptr;
    RunnerViews runnerViews;
    bool configured = false;
    bool broadcastQueued = false;
    bool started = false;
    bool allowed = false;
    // Saves are heard from the start step on.
    bool observing = false;
    RunLoop::TimerId runnerTimer = 0;
    // Lets work that waits on the loop see whether this object is still there.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

} // namespace quorin::places
