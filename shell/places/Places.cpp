/*
 * Carries out changes of the current place and keeps the saved state, the main windows and the
 * runners in step. start connects the library, cloud and window hooks, settles the launch place
 * from the stored mode, then holds runners back until a main page loads or the grace time ends. A
 * switch stores the place first, then reloads the windows, syncs the runners and tells the
 * observers. Switches that follow a mode change, a sign-out or forgetting the library are put off
 * through later, which drops them once this object is gone. useWindows must come before start.
 */
#include "shell/places/Places.hpp"

#include "platform/Awaitables.hpp"
#include "platform/Log.hpp"
#include "shell/AppLinks.hpp"
#include "shell/MainWindowController.hpp"
#include "shell/Url.hpp"
#include "shell/WindowManager.hpp"
#include "shell/library/LibraryService.hpp"
#include "shell/places/PlaceIds.hpp"

#include <algorithm>

namespace quorin::places {

namespace {

constexpr std::size_t maxPathLength = 500;
constexpr std::string_view saveTargetLastKey = "saveTargetLast";

Log placesLog(const char* category) {
    return Log("com.quorin.places", category);
}

// A missing key gives nothing, while a value of blanks alone gives an empty string. For two
// spaces, "abc" and a tab, first is 2 and the last kept index 4, so three characters are taken.
std::optional<std::string> configuredText(const std::map<std::string, std::string>& table,
                                          const std::string& key) {
    const auto found = table.find(key);
    if (found == table.end()) return std::nullopt;
    auto text = found->second;
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return std::string();
    text = text.substr(first, text.find_last_not_of(" \t") - first + 1);
    return text;
}

std::optional<std::string> identity(const std::map<std::string, std::string>& environment,
                                    const std::map<std::string, std::string>& configuration,
                                    const std::string& variable, const std::string& key) {
    // A variable that is set but empty does not hide the configured value.
    if (const auto found = environment.find(variable); found != environment.end() && !found->second.empty())
        return found->second;
    return configuredText(configuration, key);
}

} // namespace

std::string normalisedPath(const std::optional<std::string>& path) {
    // A path starting with "//" would be read in a URL as naming another host, so it falls back to
    // the documents page. The length is counted in bytes.
    if (path && path->starts_with("/") && !path->starts_with("//") && path->size() <= maxPathLength)
        return *path;
    return std::string(documentsPath);
}

CloudSettings cloudSettings(const std::map<std::string, std::string>& environment,
                            const std::map<std::string, std::string>& configuration, std::string serviceUrl) {
    return {std::move(serviceUrl),
            identity(environment, configuration, "QUORIN_DROPBOX_APP_KEY", "QuorinDropboxAppKey"),
            identity(environment, configuration, "QUORIN_GOOGLE_IOS_CLIENT_ID", "QuorinGoogleClientId")};
}

Places::Places(Parts parts)
    : parts(std::move(parts)), runnerViews([this](const std::string& place) { return makeRunner(place); }) {}

Places::~Places() {
    // Goes first, so that callbacks still waiting on the loop find their weak pointer expired and
    // do nothing.
    alive.reset();
    if (started)
        parts.library->queue().sync([library = parts.library] {
            library->onChanges = nullptr;
            library->onCloudWant = nullptr;
        });
}

void Places::useWindows(WindowManager& manager) {
    windows = &manager;
}

WindowManager& Places::windowManager() const {
    if (!windows) throw std::logic_error("the places service has no window manager");
    return *windows;
}

std::optional<std::string> Places::currentPlace() {
    return parts.saved.loadState().current;
}

std::string Places::modeOf(const std::optional<std::string>& place) {
    return parts.saved.shellMode(place);
}

std::shared_ptr<const ShellServer> Places::serverForPlace(const std::optional<std::string>& place) {
    const auto stored = parts.saved.serverForPlace(place);
    // No stored server and a stored one that cannot be parsed both give null.
    if (!stored) return nullptr;
    auto server = serverFromJson(*stored);
    return server ? std::make_shared<const ShellServer>(std::move(*server)) : nullptr;
}

void Places::later(std::chrono::nanoseconds delay, std::function<void()> fn) {
    // The check and the call run together on the loop, so the object cannot go away between them
    // as long as it is destroyed on that same thread.
    parts.loop.postAfter(delay, [life = std::weak_ptr<bool>(alive), fn = std::move(fn)] {
        if (life.lock()) fn();
    });
}

Task<bool> Places::readLibraryConfigured(bool prepare) {
    auto describe = [library = parts.library, prepare] {
        if (prepare) library->start();
        return library->libraryDescriptionForPage();
    };
    try {
        // The library is used on its own queue, and the coroutine then resumes on the loop, where
        // the members may be touched.
        const auto description = co_await onQueue(parts.library->queue(), parts.loop, describe);
        co_return description.configured;
    } catch (const std::exception&) {
        // The page reports the library's state itself; a library that cannot be read is not set up.
        logEscaped(placesLog("library"), "describing the library", std::current_exception());
    }
    co_return false;
}

Task<bool> Places::start() {
    if (started) co_return true;
    // Set before the first wait, so a second call made while this one is suspended returns at once
    // instead of connecting everything twice.
    started = true;
    auto& neighbours = parts.neighbours;
    auto& manager = windowManager();
    if (neighbours.setCloudSettings)
        neighbours.setCloudSettings(cloudSettings(parts.environment, parts.configuration, parts.serviceUrl));
    if (!parts.runningTests && neighbours.addBrowserSignIn) neighbours.addBrowserSignIn();

    // Both hooks are in place before readLibraryConfigured starts the library, so changes it
    // reports while starting are heard.
    parts.library->onChanges = [this](const LibraryService::Changes& changes) { onLibraryChanges(changes); };
    parts.library->onCloudWant = [this](const std::string& path) { onCloudWant(path); };
    if (neighbours.onCloudStatus)
        neighbours.onCloudStatus([this, life = std::weak_ptr<bool>(alive)](json::Json status) {
            if (life.lock()) onCloudStatus(std::move(status));
        });

    // Must precede applyStoredMode, which decides by `configured` whether the library belongs in
    // the saved state.
    configured = co_await readLibraryConfigured(true);
    applyStoredMode();
    manager.modeOf = [this](const std::optional<std::string>& place) { return modeOf(place); };
    manager.currentPlace = [this] { return currentPlace(); };

    if (neighbours.compileRules) {
        const auto url = parseUrl(parts.serviceUrl);
        const std::string host = url && url->host ? *url->host : std::string();
        // Waits for the compilation before the rule lists are handed to the web host below.
        co_await neighbours.compileRules(host);
    }
    if (neighbours.ruleListsFor && parts.web.setContentRules)
        parts.web.setContentRules(neighbours.ruleListsFor);
    if (neighbours.configureWebView && parts.web.addConfigurationHook)
        parts.web.addConfigurationHook(neighbours.configureWebView);
    if (neighbours.attachments && parts.web.setLibraryFiles)
        parts.web.setLibraryFiles(neighbours.attachments);

    observing = true;
    if (neighbours.startAppLock) neighbours.startAppLock();
    if (neighbours.watchReach)
        neighbours.watchReach([this, life = std::weak_ptr<bool>(alive)](std::string place) {
            // Posted to the loop rather than handled in the watcher's call; whether this object
            // still exists is checked when the posted work runs.
            parts.loop.post([this, life, place = std::move(place)] {
                if (life.lock()) serverReachChanged(place);
            });
        });

    manager.mainLoaded.push_back(
        [this, life = std::weak_ptr<bool>(alive)](const std::shared_ptr<QuorinWebView>&) {
            if (life.lock()) allowRunners();
        });
    runnerTimer = parts.loop.postAfter(runnerGrace, [this, life = std::weak_ptr<bool>(alive)] {
        if (!life.lock()) return;
        // The timer has fired, so its id is cleared first; otherwise allowRunners would try to
        // cancel it.
        runnerTimer = 0;
        allowRunners();
    });
    co_return true;
}

// Settles the launch place in steps, each loading the state afresh because the step before may
// have saved or moved it. An existing current place is kept. Without one, mode "account" takes the
// first account, or marks an account as pending when there is none, and mode "local" takes the
// library if it is listed.
void Places::applyStoredMode() {
    auto& saved = parts.saved;
    saved.ensureStateFile(configured);
    // Saves below store a mode of their own; the decision follows the mode stored at launch.
    const auto stored = storedShellMode(parts.defaults);
    if (configured && stored == "local") {
        auto state = saved.loadState();
        if (!state.library) {
            state.library = true;
            saved.saveState(std::move(state));
        }
    }
    auto state = saved.loadState();
    if (stored == "account" && !state.current) {
        if (!state.accounts.empty()) {
            saved.pendingAccount = false;
            saved.pendingServer.reset();
            state.current = accountPlaceId(state.accounts.front().userId);
            saved.saveState(std::move(state));
        } else {
            saved.pendingAccount = true;
        }
    }
    state = saved.loadState();
    if (stored == "local" && !state.current && state.library) {
        saved.pendingAccount = false;
        saved.pendingServer.reset();
        state.current = std::string(libraryPlace);
        saved.saveState(std::move(state));
    }
    // Runs on its own, so start does not wait for the legacy session to be looked up.
    spawn(parts.loop, restoreLegacySession());
}

Task<void> Places::restoreLegacySession() {
    const auto& neighbours = parts.neighbours;
    if (!neighbours.hasLegacySession || !neighbours.adoptPendingSession) co_return;
    if (!co_await neighbours.hasLegacySession()) co_return;
    const auto user = co_await neighbours.adoptPendingSession();
    if (!user) co_return;
    // Read before addAccount, after which the list would no longer show whether this is the first
    // account. Only a first account takes over the legacy device key.
    const auto hadAccounts = !parts.saved.loadState().accounts.empty();
    const auto account = parts.saved.addAccount(user->id, user->name, user->email, user->image);
    if (!account) co_return;
    if (!hadAccounts) parts.keys.adoptLegacyDeviceKey(account->userId);
    // The state is asked again after the waits, so a place chosen in the meantime is not replaced.
    if (!parts.saved.loadState().current && storedShellMode(parts.defaults) == "account")
        switchTo(accountPlaceId(account->userId), std::string(documentsPath), false);
}

void Places::showEverywhere(const std::optional<std::string>& place, const std::string& path) {
    const auto mains = windowManager().mains();
    // The outer optional is filled even when `place` is empty, which tells "show no place" apart
    // from "place not given", as serverReachChanged passes it.
    for (const auto& controller : mains)
        controller->reload(std::optional<std::optional<std::string>>(place), path);
}

void Places::announceSwitch(const std::optional<std::string>& place) {
    // Works on a copy, so an observer may add or remove observers while the loop runs.
    const auto observers = switched;
    for (const auto& observer : observers)
        observer(place);
}

void Places::switchTo(const std::optional<std::string>& place, const std::string& path, bool pending) {
    // An unknown place is ignored, but an empty one passes: it means that no place is current.
    if (place && !parts.saved.hasPlace(place)) return;
    // Stored before the rest, because syncRunners works out the wanted runners from the saved
    // current place.
    parts.saved.setCurrent(place, pending);
    showEverywhere(place, path);
    syncRunners();
    announceSwitch(place);
}

void Places::switchLater(std::optional<std::string> place, std::string path, bool pending) {
    // The place is checked when the delay ends, not now, so one removed in between is dropped by
    // switchTo.
    later(deferral, [this, place = std::move(place), path = std::move(path), pending] {
        switchTo(place, path, pending);
    });
}

void Places::switchPlace(const std::optional<std::string>& place, const std::string& path, bool pending,
                         bool deferred) {
    if (deferred)
        switchLater(place, path, pending);
    else
        switchTo(place, path, pending);
}

void Places::setMode(const std::string& mode, const std::optional<std::string>& caller) {
    auto& saved = parts.saved;
    const auto documents = std::string(documentsPath);
    if (mode == "local") {
        // A library page asking for the mode it already has causes no reload.
        if (caller == libraryPlace && saved.loadState().current == libraryPlace) return;
        saved.setLibrary(true);
        configured = true;
        switchLater(std::string(libraryPlace), documents, false);
        return;
    }
    if (mode != "account") return;
    const auto state = saved.loadState();
    std::vector<std::string> candidates;
    // The place added last is preferred and the first account is the fallback. If "acct:b" was
    // added last but has since been removed, and "a" is the first account, `usable` rejects
    // "acct:b" and the target is "acct:a".
    if (state.lastAdded) candidates.push_back(*state.lastAdded);
    if (!state.accounts.empty()) candidates.push_back(accountPlaceId(state.accounts.front().userId));
    const auto usable = [&](const std::string& candidate) {
        if (candidate == libraryPlace) return state.library;
        const auto userId = accountUserId(candidate);
        return userId && findAccount(state, *userId) != nullptr;
    };
    const auto target = std::ranges::find_if(candidates, usable);
    if (target == candidates.end()) {
        // With no account to show, the place becomes empty and account mode pending, the pair
        // shellModeFor answers with "account".
        switchLater(std::nullopt, documents, true);
        return;
    }
    if (caller == *target && accountUserId(*target)) return;
    switchLater(*target, documents, false);
}

void Places::useServer(const ShellServer& server) {
    // The server is turned into JSON now, since the reference may not outlive the delay. This does
    // not go through switchTo, because the server has to be stored in the same call as the empty
    // place.
    later(deferral, [this, stored = serverJson(server)] {
        parts.saved.setCurrent(std::nullopt, true, stored);
        showEverywhere(std::nullopt, std::string(documentsPath));
        syncRunners();
        announceSwitch(std::nullopt);
    });
}

// The parameters are taken by value because the coroutine still needs them after its waits, when
// the caller's strings may be gone.
Task<void> Places::signOut(std::string place, std::optional<std::string> next) {
    auto& saved = parts.saved;
    const auto userId = accountUserId(place);
    if (!userId || !saved.hasPlace(place)) co_return;
    const auto& neighbours = parts.neighbours;
    const std::string user = *userId;
    if (neighbours.signOutAccount) co_await neighbours.signOutAccount(user);
    parts.keychain.keychainDelete(keychainServices::e2ee, "device." + *userId);
    releaseRunner(place);
    if (neighbours.forgetSearchPlace) co_await neighbours.forgetSearchPlace(place);
    // Asked before removeAccount, which takes the place out of the saved list.
    const bool wasCurrent = saved.loadState().current == place;
    auto target = saved.removeAccount(place);
    // Of the values `next` can have, the library alone is honoured, and it is listed again if
    // needed; otherwise the target stays the one removeAccount gave.
    if (next == libraryPlace) {
        target = std::string(libraryPlace);
        if (!saved.loadState().library) {
            saved.setLibrary(true);
            configured = true;
        }
    }
    // A switch syncs the runners itself, so they are synced here only when another place was
    // showing.
    if (wasCurrent)
        switchLater(target, std::string(documentsPath), false);
    else
        syncRunners();
}

Task<void> Places::forgetLibrary() {
    auto forget = [library = parts.library] { library->forgetLibrary(); };
    // The library is closed on its own queue before its attachments, settings, reminders and
    // runner are cleared.
    co_await onQueue(parts.library->queue(), parts.loop, forget);
    // Readers kept open hold the closed library's key.
    if (parts.neighbours.emptyAttachments) parts.neighbours.emptyAttachments();
    configured = false;
    auto& saved = parts.saved;
    // Has to be read before the library is taken off the list.
    const bool wasCurrent = saved.loadState().current == libraryPlace;
    saved.setLibrary(false);
    parts.reminders.cancelAll();
    releaseRunner(std::string(libraryPlace));
    const std::string library(libraryPlace);
    if (parts.neighbours.forgetSearchPlace) co_await parts.neighbours.forgetSearchPlace(library);
    if (!wasCurrent) co_return;
    const auto state = saved.loadState();
    // Stays empty when there are no accounts; the switch then leaves no current place and nothing
    // pending.
    std::optional<std::string> target;
    if (!state.accounts.empty()) target = accountPlaceId(state.accounts.front().userId);
    switchLater(target, std::string(documentsPath), false);
}

void Places::setQuickAdd(const std::string& place) {
    auto& saved = parts.saved;
    if (saved.hasPlace(place)) {
        if (isValidTargetId(place)) parts.defaults.set(std::string(saveTargetLastKey), place);
        auto state = saved.loadState();
        state.quickAdd = place;
        saved.saveState(std::move(state));
    }
    const auto observers = quickAddSet;
    for (const auto& observer : observers)
        observer(place);
}

void Places::serverReachChanged(const std::string& place) {
    const auto mains = windowManager().mains();
    for (const auto& controller : mains)
        if (controller->view()->place == place) controller->reload(std::nullopt, std::nullopt);
    scheduleBroadcast();
}

void Places::allowRunners() {
    // The id is zeroed as it is passed on, so a later main page load does not cancel the same
    // timer again.
    if (runnerTimer != 0) parts.loop.cancel(std::exchange(runnerTimer, 0));
    if (allowed) return;
    allowed = true;
    syncRunners();
}

// Leaves out the current place, which the main windows show. With accounts "a" and "b", "acct:b"
// current and the library configured, the answer is "acct:a", "library".
std::vector<std::string> Places::wantedPlaces() {
    const auto state = parts.saved.loadState();
    std::vector<std::string> wanted;
    for (const auto& account : state.accounts)
        if (auto place = accountPlaceId(account.userId); place != state.current)
            wanted.push_back(std::move(place));
    if (state.library && configured && state.current != libraryPlace) wanted.emplace_back(libraryPlace);
    std::ranges::sort(wanted);
    return wanted;
}

void Places::syncRunners() {
    if (parts.runningTests || !allowed) return;
    auto wanted = wantedPlaces();
    // Comes before setWanted because the list is moved away there.
    runnerViews.keepOnly(wanted);
    if (parts.neighbours.setWanted) parts.neighbours.setWanted(std::move(wanted));
}

std::shared_ptr<QuorinWebView> Places::makeRunner(const std::string& place) {
    if (parts.runningTests || !parts.web.makeWebView) return nullptr;
    // The runner gets the bootstrap for its own place and role, not that of the current place.
    const auto bootstrap = windowManager().bootstrapOf(place, ViewRole::runner);
    auto view = parts.web.makeWebView(place, ViewRole::runner, bootstrap, runnerFrame);
    if (view) view->view().load(appPageURL(runnerPagePath(place)));
    return view;
}

} // namespace quorin::places
