/*
 * Checks the places service through its visible effects. Apart from two tests of plain functions,
 * each test seeds a saved list and a stored mode, starts the service, then reads back the stored
 * list, the pages in the windows and the calls the fixture has recorded. Seeding comes before the
 * start because the start decides the current place from it. Many switches are deferred, so a test
 * lets time pass before it looks at their result, and clears a counter or list first when set-up
 * has already added to it.
 */
#include "shell/places/Places.hpp"

#include "tests/shell/places/PlacesServiceTesting.hpp"

#include <gtest/gtest.h>

using namespace quorin;
using namespace quorin::places;
using namespace std::chrono_literals;
using json::Json;

namespace {

class PlacesStart : public quorin::places::testing::PlacesServiceTest {};

TEST(PlacesPaths, OnlyAnInAppPathOfAtMost500CharactersIsKept) {
    // One slash and 499 letters make exactly 500 characters, so the cases sit on both sides of the
    // limit: this path comes back unchanged, and one more letter, 501, falls back to "/documents".
    const std::string longest = "/" + std::string(499, 'a');
    // A leading slash is not enough: "//x" falls back too, since a URL parser takes what follows
    // two slashes as a host. The query in "/tasks?q=1" has to survive.
    const std::pair<std::optional<std::string>, std::string> cases[] = {
        {std::nullopt, "/documents"},
        {std::string(""), "/documents"},
        {std::string("//x"), "/documents"},
        {std::string("x"), "/documents"},
        {longest + "a", "/documents"},
        {longest, longest},
        {std::string("/tasks?q=1"), "/tasks?q=1"},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(normalisedPath(path), expected) << path.value_or("(none)");
}

TEST(PlacesCloudSettings, TheEnvironmentComesBeforeTheBuildsConfiguration) {
    // The blanks and tabs around the key are deliberate: the second expectation wants plain
    // "dbkey", so configured values must be trimmed.
    const std::map<std::string, std::string> configuration{{"QuorinDropboxAppKey", " \tdbkey\t "},
                                                           {"QuorinGoogleClientId", "gid"}};
    // An environment variable that is set but empty counts as absent. "envkey" wins over the
    // configured key, while the empty client id lets "gid" through.
    EXPECT_EQ(cloudSettings({{"QUORIN_DROPBOX_APP_KEY", "envkey"}, {"QUORIN_GOOGLE_IOS_CLIENT_ID", ""}},
                            configuration, "https://quorin.example"),
              (CloudSettings{"https://quorin.example", "envkey", "gid"}));
    EXPECT_EQ(cloudSettings({}, configuration, "u"), (CloudSettings{"u", "dbkey", "gid"}));
    // With neither source filled the keys are null rather than empty strings.
    EXPECT_EQ(cloudSettings({}, {}, "u"), (CloudSettings{"u", std::nullopt, std::nullopt}));
}

TEST_F(PlacesStart, RunsOnceAndHooksEveryNeighbour) {
    environment["QUORIN_DROPBOX_APP_KEY"] = "key";
    start();
    // The second call must change nothing. A start that ran twice would show below as counts of 2
    // and doubled list entries.
    start();
    EXPECT_EQ(cloud, (std::vector<CloudSettings>{{"https://quorin.example", "key", std::nullopt}}));
    EXPECT_EQ(compiledFor, std::vector<std::string>{"quorin.example"});
    EXPECT_EQ(contentRuleInstalls, 1);
    EXPECT_EQ(configurationHooks, 1);
    EXPECT_EQ(schemeFiles, std::vector<std::shared_ptr<LibraryFiles>>{attachments});
    EXPECT_EQ(appLockStarts, 1);
    EXPECT_EQ(browserSignIns, 1);
    EXPECT_TRUE(cloudStatus);
    EXPECT_TRUE(reachChanged);
    EXPECT_TRUE(service->onChanges);
    EXPECT_TRUE(service->onCloudWant);
    EXPECT_EQ(manager->mainLoaded.size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(saved->placesFile()));
}

TEST_F(PlacesStart, UnderTheTestHarnessNoBrowserSignInIsAdded) {
    // Set ahead of the start, because that is where the browser sign-in gets hooked. Without this
    // flag the same start counts 1 in the test above.
    runningTests = true;
    start();
    EXPECT_EQ(browserSignIns, 0);
}

TEST_F(PlacesStart, TheWindowManagerAsksTheServiceForModeAndPlace) {
    savePlaces(stateOf("acct:u1", false, {account("u1")}), "account");
    start();
    EXPECT_EQ(manager->currentPlace(), "acct:u1");
    // The answer follows from the place asked about, not from the stored mode: the library is
    // "local" although "account" is stored, and no place at all is "unset" as long as no account
    // is pending.
    EXPECT_EQ(manager->modeOf(std::string("library")), "local");
    EXPECT_EQ(manager->modeOf(std::string("acct:u1")), "account");
    EXPECT_EQ(manager->modeOf(std::nullopt), "unset");
}

TEST_F(PlacesStart, TheStoredModeDecidesTheCurrentPlace) {
    struct Case {
        const char* name;
        // Null means that no list was ever written, which is a first launch, while State{} is an
        // existing list with the library flag off. In local mode without a configured library the
        // first ends in the library, the second with no place.
        std::optional<State> file;
        std::string stored;
        bool libraryConfigured;
        std::optional<std::string> current;
        bool pendingAccount;
        bool libraryOn;
    };
    // Account mode takes the first saved account, or marks one as pending when there is none. In
    // local mode a configured library is enough to turn a cleared flag back on. The "unset" row
    // has a library and an account to choose from and must still choose neither.
    const Case cases[] = {
        {"account without accounts", State{}, "account", false, std::nullopt, true, false},
        {"account with accounts", stateOf(std::nullopt, false, {account("u1"), account("u2")}), "account",
         false, "acct:u1", false, false},
        {"local, flag off, not configured", State{}, "local", false, std::nullopt, false, false},
        {"local, flag off, configured", State{}, "local", true, "library", false, true},
        {"local, flag on", stateOf(std::nullopt, true), "local", false, "library", false, true},
        {"first launch in local mode", std::nullopt, "local", false, "library", false, true},
        {"first launch in account mode", std::nullopt, "account", false, std::nullopt, true, false},
        {"unset", stateOf(std::nullopt, true, {account("u1")}), "unset", true, std::nullopt, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Folder, settings and list are new for each case, so no stored state carries over. The
        // service, the keychains and the main loop are the fixture's and are shared by all cases.
        quorin::testing::TempFolder folder;
        Defaults settings{folder.path / "settings.json"};
        SavedPlaces list(
            {folder.path, settings, servers, targets, [] { return std::optional<std::string>(); }, {}});
        if (c.file) list.saveState(*c.file);
        settings.set(std::string(shellModeKey), c.stored);
        // The service proper, over this case's list and settings.
        Places places({main,
                       service,
                       list,
                       settings,
                       KeychainItems(keychain, std::nullopt),
                       keys,
                       reminders,
                       {},
                       {},
                       "https://quorin.example",
                       {},
                       {}});
        // The service and the window manager need each other: the manager takes the service when
        // it is built, and useWindows then completes the link. This has to happen before the
        // start.
        WindowManager windows({main, [] { return std::make_shared<ScriptedWindow>(true); },
                               [](const std::optional<std::string>&, ViewRole, const Bootstrap&,
                                  std::function<std::shared_ptr<Window>()>) { return nullptr; },
                               [] {}, settings},
                              places);
        places.useWindows(windows);
        if (c.libraryConfigured) setUpLibrary();
        quorin::testing::Outcome<bool> outcome;
        // The start is asynchronous, so it is spawned on the main loop and the loop is pumped
        // until the outcome is in. Work it leaves queued is run by settle before anything is
        // checked.
        spawn(main, quorin::testing::capture(places.start(), outcome));
        quorin::testing::pumpUntil(main, [&] { return outcome.done; });
        settle();
        EXPECT_EQ(list.loadState().current, c.current);
        EXPECT_EQ(list.pendingAccount, c.pendingAccount);
        EXPECT_EQ(list.loadState().library, c.libraryOn);
        // With no place, a pending account is what makes the mode "account" instead of "unset".
        EXPECT_EQ(places.modeOf(std::nullopt), c.pendingAccount ? "account" : "unset");
        // The library belongs to the shared service and would outlast the case. Left in place, it
        // would make the next case, which expects none configured, start with one.
        if (c.libraryConfigured) on([&] { service->forgetLibrary(); });
    }
}

class PlacesSessionRestore : public quorin::places::testing::PlacesServiceTest {
  protected:
    // Writes the key under the plain name "device", where an older session kept it. Keys that
    // belong to an account are named after it, such as "device.u1".
    void putLegacyDeviceKey() {
        KeychainItems(keysKeychain, std::nullopt)
            .keychainWriteString(keychainServices::e2ee, "device", "legacy");
    }
    std::optional<Bytes> deviceKey(const std::string& account) {
        return KeychainItems(keysKeychain, std::nullopt).keychainReadData(keychainServices::e2ee, account);
    }
};

TEST_F(PlacesSessionRestore, AnOlderSessionBecomesTheFirstAccountAndItsPlace) {
    savePlaces({}, "account");
    putLegacyDeviceKey();
    legacySession = true;
    pendingUser = SessionUser{"u1", "Ann", "ann@example.com", std::nullopt};
    start();
    settle();
    const auto state = saved->loadState();
    ASSERT_EQ(state.accounts.size(), 1u);
    EXPECT_EQ(state.accounts[0].name, "Ann");
    EXPECT_EQ(state.current, "acct:u1");
    // One entry only: adopting the session and going to its place must count as a single switch.
    EXPECT_EQ(switches, (std::vector<std::optional<std::string>>{"acct:u1"}));
    // The key is moved, not copied: as u1 is the first account it takes over the older key, and
    // the plain "device" entry must be gone afterwards.
    EXPECT_EQ(deviceKey("device.u1"), toBytes("legacy"));
    EXPECT_FALSE(deviceKey("device"));
}

TEST_F(PlacesSessionRestore, StopsQuietlyWithoutASessionOrAUsableUser) {
    struct Case {
        const char* name;
        bool stored;
        std::optional<SessionUser> user;
        int adoptions;
    };
    // The adoption count tells how far the restore came. 0 means it stopped before touching the
    // session; 1 means the session was adopted but led to no usable user, either because none came
    // back or because the id contains a space.
    const Case cases[] = {
        {"no stored session", false, SessionUser{"u1", "Ann", "a@example.com", {}}, 0},
        {"the server knows no user", true, std::nullopt, 1},
        {"a user id the list refuses", true, SessionUser{"bad id", "Ann", "a@example.com", {}}, 1},
    };
    savePlaces({}, "account");
    putLegacyDeviceKey();
    // The list and the key are written once for all rounds. That works because each round has to
    // leave the accounts empty and the key in place, which is what the next round starts from.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        legacySession = c.stored;
        pendingUser = c.user;
        adoptions = 0;
        // The manager is built over the service, so it is dropped first; the other way round it
        // would briefly refer to a destroyed service.
        manager.reset();
        places.reset();
        start();
        settle();
        EXPECT_EQ(adoptions, c.adoptions);
        EXPECT_TRUE(saved->loadState().accounts.empty());
        EXPECT_FALSE(current());
        // The older key may leave its entry only once an account has taken it over. Losing it here
        // would lose it for good.
        EXPECT_TRUE(deviceKey("device"));
    }
}

TEST_F(PlacesSessionRestore, AnAccountAddedBesideOthersKeepsTheCurrentPlaceAndTheLegacyKey) {
    savePlaces(stateOf("acct:u0", false, {account("u0")}), "account");
    putLegacyDeviceKey();
    legacySession = true;
    pendingUser = SessionUser{"u1", "Ann", "ann@example.com", std::nullopt};
    start();
    settle();
    EXPECT_EQ(saved->loadState().accounts.size(), 2u);
    EXPECT_EQ(current(), "acct:u0");
    EXPECT_TRUE(switches.empty());
    // With u0 already in the list it is unclear which account the older key belongs to, so it
    // stays under "device". Only the first account takes it over.
    EXPECT_TRUE(deviceKey("device"));
}

class PlacesSwitching : public quorin::places::testing::PlacesServiceTest {
  protected:
    // Starts in the library with two accounts to switch to and two main windows. The second window
    // opens on another path, so a test can tell a switch that sets the path from one that keeps
    // it.
    PlacesSwitching() {
        savePlaces(stateOf("library", true, {account("u1"), account("u2")}), "local");
        start();
        first = openWindow();
        second = openWindow("/tasks");
    }
    std::shared_ptr<MainWindowController> first;
    std::shared_ptr<MainWindowController> second;
};

TEST_F(PlacesSwitching, EveryMainWindowGetsAFreshPageOfThePlace) {
    const auto before = first->view();
    places->switchPlace("acct:u2", "/documents", false, true);
    EXPECT_EQ(first->view(), before) << "the switch waits until the call is answered";
    pass(deferral);
    EXPECT_EQ(current(), "acct:u2");
    // Both windows must end on "/documents", also the one that was opened on "/tasks": the path
    // given to the switch replaces whatever each window was showing.
    for (const auto& controller : {first, second}) {
        EXPECT_NE(controller->view(), before);
        EXPECT_EQ(controller->view()->place, "acct:u2");
        EXPECT_EQ(lastLoad(*controller->view()), "app://quorin/documents");
    }
    EXPECT_EQ(switches, (std::vector<std::optional<std::string>>{"acct:u2"}));
}

TEST_F(PlacesSwitching, AnUnknownPlaceChangesNothing) {
    const auto before = first->view();
    // Set back to zero so that only changes caused by the switch are counted. "acct:u9" is not in
    // the list, and the refusal must come before anything is stored or announced.
    changes = 0;
    places->switchTo("acct:u9", "/documents", false);
    settle();
    EXPECT_EQ(current(), "library");
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(first->view(), before);
    EXPECT_TRUE(switches.empty());
}

TEST_F(PlacesSwitching, LocalModeFromTheCurrentLibraryDoesNothing) {
    const auto before = first->view();
    changes = 0;
    places->setMode("local", "library");
    // Lets time pass before looking, since a switch can be deferred and checking at once would
    // miss one that is still waiting.
    pass(1s);
    EXPECT_EQ(first->view(), before);
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(switches.empty());
}

TEST_F(PlacesSwitching, AccountModeGoesToTheLastAddedAccount) {
    auto state = saved->loadState();
    // Without this the first account, u1, would be a possible answer as well. Naming u2 shows that
    // the last added account goes before the order of the list.
    state.lastAdded = "acct:u2";
    saved->saveState(state);
    places->setMode("account", "library");
    pass(deferral);
    EXPECT_EQ(current(), "acct:u2");
    EXPECT_EQ(first->view()->place, "acct:u2");
}

TEST_F(PlacesSwitching, AccountModeFromThePageOfTheTargetDoesNothing) {
    places->switchTo("acct:u1", "/documents", false);
    // Taken after the set-up switch, which has itself replaced the page and recorded an entry. The
    // list of switches is cleared for the same reason.
    const auto before = first->view();
    switches.clear();
    places->setMode("account", "acct:u1");
    pass(1s);
    EXPECT_EQ(first->view(), before);
    EXPECT_TRUE(switches.empty());
}

TEST_F(PlacesSwitching, LocalModeTurnsTheLibraryOnAndGoesThere) {
    places->switchTo("acct:u1", "/documents", false);
    auto state = saved->loadState();
    // The flag is cleared in the stored list after the start, so the true value read below can
    // only come from setMode. The library has not been set up either, so setMode must see to that
    // too.
    state.library = false;
    saved->saveState(state);
    places->setMode("local", "acct:u1");
    pass(deferral);
    EXPECT_TRUE(saved->loadState().library);
    EXPECT_TRUE(places->libraryConfigured());
    EXPECT_EQ(current(), "library");
    EXPECT_EQ(lastLoad(*first->view()), "app://quorin/documents");
}

TEST_F(PlacesSwitching, AReachabilityChangeReloadsOnlyThatPlacesWindows) {
    places->switchTo("acct:u1", "/documents", false);
    loaded(*first->view());
    // Puts the window on a page other than the one it was loaded with. The reload must return to
    // this address, query included, and not to "/documents".
    scripted(*first->view()).setCurrentUri("app://quorin/notes/a?x=1");
    // The outer optional says that a place is given, the inner one which place it is; both are
    // needed because having no place is a valid value too.
    second->reload(std::optional<std::optional<std::string>>(std::string("acct:u2")), "/tasks");
    const auto kept = second->view();
    reachChanged("acct:u1");
    settle();
    EXPECT_EQ(lastLoad(*first->view()), "app://quorin/notes/a?x=1");
    EXPECT_EQ(first->view()->place, "acct:u1");
    EXPECT_EQ(second->view(), kept);
    pass(deferral);
    // The window of the other place keeps its page and learns of the change through one event,
    // which is also deferred.
    EXPECT_EQ(events(*kept, "placesChanged").size(), 1u);
}

class PlacesWithoutAccounts : public quorin::places::testing::PlacesServiceTest {};

TEST_F(PlacesWithoutAccounts, AccountModeShowsTheSignInEverywhere) {
    savePlaces(stateOf("library", true), "local");
    start();
    const auto window = openWindow();
    places->setMode("account", "library");
    pass(deferral);
    EXPECT_FALSE(current());
    // No account exists to go to, so the current place is cleared and the account is marked as
    // pending. The page is then built for no place but in "account" mode, which is how it knows to
    // offer the sign-in.
    EXPECT_TRUE(saved->pendingAccount);
    EXPECT_EQ(window->view()->place, std::nullopt);
    EXPECT_EQ(lastLoad(*window->view()), "app://quorin/documents");
    EXPECT_EQ(made.back().bootstrap.mode, "account");
}

TEST_F(PlacesWithoutAccounts, AServerStartsASignInAgainstIt) {
    savePlaces(stateOf("library", true), "local");
    start();
    const auto window = openWindow();
    ShellServer server;
    server.origin = "http://nas.local:8080";
    server.name = "Home";
    server.version = "1.2.0";
    server.urls = {"http://nas.local:8080", "http://nas.local:3210", "http://nas.local:3211"};
    places->useServer(server);
    // Still the library right after the call: the move to the sign-in is deferred like other
    // switches, and the pending server is checked only once it has happened.
    EXPECT_EQ(current(), "library");
    pass(deferral);
    EXPECT_FALSE(current());
    EXPECT_TRUE(saved->pendingAccount);
    EXPECT_EQ(saved->pendingServer, serverJson(server));
    EXPECT_EQ(window->view()->place, std::nullopt);
    ASSERT_TRUE(made.back().bootstrap.server);
    EXPECT_EQ(*made.back().bootstrap.server, server);
    EXPECT_EQ(made.back().bootstrap.mode, "account");
    // Leaving for the sign-in counts as a switch too, recorded as a null place.
    EXPECT_EQ(switches, (std::vector<std::optional<std::string>>{std::nullopt}));
}

class PlacesSignOut : public quorin::places::testing::PlacesServiceTest {
  protected:
    // Takes the state as an argument because the tests differ in which accounts they need, so the
    // start cannot be in the constructor.
    void startWith(State state) {
        savePlaces(std::move(state), "account");
        start();
        window = openWindow();
        places->allowRunners();
    }
    std::shared_ptr<MainWindowController> window;
};

TEST_F(PlacesSignOut, TheCurrentAccountGoesOnToTheLibraryItAsksFor) {
    startWith(stateOf("acct:u1", false, {account("u1"), account("u2")}));
    KeychainItems(keychain, std::nullopt).keychainWriteString(keychainServices::e2ee, "device.u1", "key");
    // Returns when the sign-out is complete, with the key removed, the account's data forgotten
    // and the library turned on. Only the move to the next place is still deferred at that point.
    run(places->signOut("acct:u1", "library"));
    EXPECT_EQ(signedOut, std::vector<std::string>{"u1"});
    EXPECT_EQ(forgotten, std::vector<std::string>{"acct:u1"});
    EXPECT_FALSE(KeychainItems(keychain, std::nullopt).keychainReadData(keychainServices::e2ee, "device.u1"));
    EXPECT_TRUE(saved->loadState().library);
    EXPECT_TRUE(places->libraryConfigured());
    pass(deferral);
    EXPECT_EQ(current(), "library");
    EXPECT_EQ(window->view()->place, "library");
    EXPECT_EQ(lastLoad(*window->view()), "app://quorin/documents");
}

TEST_F(PlacesSignOut, TheCurrentAccountGoesOnToTheNextAccountOtherwise) {
    startWith(stateOf("acct:u1", false, {account("u1"), account("u2")}));
    // "acct:u9" is not saved, so the wish cannot be met and the remaining account, u2, is taken
    // instead of leaving the windows without a place.
    run(places->signOut("acct:u1", "acct:u9"));
    pass(deferral);
    EXPECT_EQ(current(), "acct:u2");
    EXPECT_EQ(window->view()->place, "acct:u2");
}

TEST_F(PlacesSignOut, AnotherAccountLosesItsRunnerAndNoWindowReloads) {
    startWith(stateOf("acct:u1", false, {account("u1"), account("u2")}));
    places->wakeRunner("acct:u2");
    // Held here so that its page can still be looked at after the service has let go of it.
    const auto runner = places->runners().runner("acct:u2");
    ASSERT_TRUE(runner);
    const auto page = window->view();
    wanted.clear();
    run(places->signOut("acct:u2", std::nullopt));
    // One announcement holding an empty list: u1 is current, u2 has just gone and the library is
    // off, so no place needs a runner.
    EXPECT_EQ(wanted, std::vector<std::vector<std::string>>{{}}) << "resynchronised at once";
    pass(1s);
    EXPECT_FALSE(places->hasRunner("acct:u2"));
    EXPECT_EQ(lastLoad(*runner), "about:blank");
    EXPECT_EQ(window->view(), page);
    EXPECT_EQ(current(), "acct:u1");
}

TEST_F(PlacesSignOut, AnythingButASavedAccountIsLeftAlone) {
    startWith(stateOf("acct:u1", false, {account("u1")}));
    // Each id fails for its own reason: the library is no account, u9 is not saved, "bad id"
    // contains a space, and "u1" lacks the "acct:" prefix although that account exists.
    for (const auto* place : {"library", "acct:u9", "acct:bad id", "u1"})
        run(places->signOut(place, std::nullopt));
    EXPECT_TRUE(signedOut.empty());
    EXPECT_EQ(saved->loadState().accounts.size(), 1u);
}

class PlacesForgetLibrary : public quorin::places::testing::PlacesServiceTest {};

TEST_F(PlacesForgetLibrary, TheLibraryIsClosedItsRemindersWithdrawnAndTheWindowsMoveOn) {
    savePlaces(stateOf("library", true, {account("u1")}), "local");
    setUpLibrary();
    start();
    ASSERT_TRUE(places->libraryConfigured());
    const auto window = openWindow();
    // Only reminders whose id starts with "quorin.local." belong to the library. The second one
    // stands for everything else and must stay pending.
    for (const auto* id : {"quorin.local.r1", "other"}) {
        Notification waiting;
        waiting.id = id;
        // A day ahead, so that neither is delivered while the test runs and a missing one can only
        // have been withdrawn.
        waiting.deliverAt = std::chrono::system_clock::now() + 24h;
        notifications.post(waiting);
    }
    places->wakeRunner("library");
    emptied = 0;
    run(places->forgetLibrary());
    EXPECT_FALSE(on([&] { return service->libraryDescriptionForPage().configured; }));
    EXPECT_FALSE(places->libraryConfigured());
    EXPECT_FALSE(saved->loadState().library);
    EXPECT_EQ(notifications.pending(), std::vector<std::string>{"other"});
    EXPECT_FALSE(places->hasRunner("library"));
    EXPECT_EQ(forgotten, std::vector<std::string>{"library"});
    EXPECT_GE(emptied, 1);
    // The library itself is gone already; the window follows after the deferral, to the only
    // account left.
    pass(deferral);
    EXPECT_EQ(current(), "acct:u1");
    EXPECT_EQ(window->view()->place, "acct:u1");
}

class PlacesQuickAdd : public quorin::places::testing::PlacesServiceTest {};

TEST_F(PlacesQuickAdd, AKnownPlaceBecomesTheTargetAndEveryOneIsAnnounced) {
    savePlaces(stateOf("library", true, {account("u1")}), "local");
    start();
    std::vector<std::string> told;
    places->quickAddSet.push_back([&](const std::string& place) { told.push_back(place); });
    places->setQuickAdd("acct:u1");
    EXPECT_EQ(saved->loadState().quickAdd, "acct:u1");
    EXPECT_EQ(defaults.value("saveTargetLast"), Json("acct:u1"));
    // An unknown place leaves both the list and the setting at u1, yet observers are still told,
    // so they cannot take the call as proof that the target changed.
    places->setQuickAdd("acct:u9");
    EXPECT_EQ(saved->loadState().quickAdd, "acct:u1");
    EXPECT_EQ(defaults.value("saveTargetLast"), Json("acct:u1"));
    EXPECT_EQ(told, (std::vector<std::string>{"acct:u1", "acct:u9"}));
}

class PlacesRunners : public quorin::places::testing::PlacesServiceTest {};

TEST_F(PlacesRunners, AreAllowedAtTheFiveSecondMarkWithoutAMainPage) {
    savePlaces(stateOf("library", true, {account("u1")}), "local");
    start();
    // Stops 100 ms short of the grace period and then adds exactly the rest, which pins the moment
    // from both sides.
    pass(runnerGrace - 100ms);
    EXPECT_FALSE(places->runnersAllowed());
    EXPECT_TRUE(wanted.empty());
    pass(100ms);
    EXPECT_TRUE(places->runnersAllowed());
    EXPECT_EQ(wanted, std::vector<std::vector<std::string>>{{"acct:u1"}});
}

TEST_F(PlacesRunners, AreAllowedAtTheFirstMainPageLoadOnce) {
    savePlaces(stateOf("library", true, {account("u1")}), "local");
    start();
    openWindow();
    EXPECT_TRUE(places->runnersAllowed());
    // The first page has already allowed the runners, so neither a second page nor the end of the
    // grace period may announce the wanted places again.
    openWindow();
    pass(runnerGrace);
    EXPECT_EQ(wanted.size(), 1u);
}

TEST_F(PlacesRunners, TheWantedPlacesAreEveryOtherPlaceInStringOrder) {
    struct Case {
        const char* name;
        State state;
        bool configured;
        std::vector<std::string> wanted;
    };
    // The library is wanted only when it is configured, turned on and not current; each of these
    // is missing in one row. Saving zz before aa shows that the result is sorted rather than in
    // list order.
    const Case cases[] = {
        {"library not configured",
         stateOf("acct:u1", true, {account("u1"), account("u2")}),
         false,
         {"acct:u2"}},
        {"current first account",
         stateOf("acct:u1", true, {account("u1"), account("u2")}),
         true,
         {"acct:u2", "library"}},
        {"no place current",
         stateOf(std::nullopt, true, {account("zz"), account("aa")}),
         true,
         {"acct:aa", "acct:zz", "library"}},
        {"library current", stateOf("library", true, {account("u1")}), true, {"acct:u1"}},
        {"library off", stateOf(std::nullopt, false, {account("u1")}), true, {"acct:u1"}},
    };
    savePlaces({}, "unset");
    start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Once set up, the library stays for the following cases, so the one that needs it absent
        // has to come first.
        if (c.configured && !places->libraryConfigured()) {
            setUpLibrary();
            places->libraryChanged();
            settle();
        }
        ASSERT_EQ(places->libraryConfigured(), c.configured);
        saved->saveState(c.state);
        EXPECT_EQ(places->wantedPlaces(), c.wanted);
    }
}

TEST_F(PlacesRunners, SwitchingToAPlaceReleasesItsRunner) {
    savePlaces(stateOf("library", true, {account("u1")}), "local");
    start();
    places->allowRunners();
    places->wakeRunner("acct:u1");
    const auto runner = places->runners().runner("acct:u1");
    ASSERT_TRUE(runner);
    // Unlike switchPlace this takes effect at once, so the checks follow without any time passing.
    // The place's window now does the work, and its runner is sent to a blank page.
    places->switchTo("acct:u1", "/documents", false);
    EXPECT_FALSE(places->hasRunner("acct:u1"));
    EXPECT_EQ(lastLoad(*runner), "about:blank");
    // u1 is current now and the library was not set up here, so the last announced list is empty
    // although the library flag is on.
    EXPECT_EQ(wanted.back(), std::vector<std::string>{});
}

TEST_F(PlacesRunners, NothingIsWantedBeforeRunnersAreAllowed) {
    savePlaces(stateOf("library", true, {account("u1")}), "local");
    start();
    // A switch normally announces the wanted places again. No window has been opened and the grace
    // period has not passed, so this one must stay silent.
    places->switchTo("acct:u1", "/documents", false);
    EXPECT_TRUE(wanted.empty());
}

} // namespace
