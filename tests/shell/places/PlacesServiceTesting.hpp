/*
 * Builds the fixture that the places service tests run on and records what the service does to its
 * surroundings. A test prepares settings and the saved list, then start() makes the service and
 * window manager on first use and runs its startup task. From there every save calls back into the
 * service, and pages made by the service, the window manager or the test itself pass through
 * addView. Time moves only when a test calls pass or advances the loop, while library work runs in
 * real time and is waited for by settle.
 */
#pragma once
// The places service over a real library, saved places list, device keys and reminders, with
// the window manager on scripted windows and web views, the neighbouring services as
// recorders, and a manual main loop.
#include "platform/testing/ManualRunLoop.hpp"
#include "platform/testing/MemoryKeychain.hpp"
#include "platform/testing/ScriptedNotifications.hpp"
#include "platform/testing/ScriptedWebView.hpp"
#include "platform/testing/ScriptedWindow.hpp"
#include "shell/MainWindowController.hpp"
#include "shell/MessageRouter.hpp"
#include "shell/ViewEvents.hpp"
#include "shell/WindowManager.hpp"
#include "shell/places/PlaceIds.hpp"
#include "shell/places/Places.hpp"
#include "tests/platform/TaskTesting.hpp"
#include "tests/shell/LoopTesting.hpp"
#include "tests/shell/library/LibraryServiceFixture.hpp"
#include "tests/shell/places/PlacesTesting.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace quorin::places::testing {

using namespace std::chrono_literals;

// A page together with what it was created with, so a test can check the bootstrap data, which the
// page itself is not given here.
struct MadePage {
    std::shared_ptr<QuorinWebView> page;
    Bootstrap bootstrap;
    ViewFrame frame;
};

// A library file reader that is never asked anything here.
class UnusedFiles final : public LibraryFiles {
  public:
    std::optional<LibraryFileInfo> info(const std::string&) override { return std::nullopt; }
    Bytes read(const std::string&, std::uint64_t, std::uint64_t) override { return {}; }
};

// The members are built in the order they are declared and lean on earlier ones: targets needs
// defaults and tokens, and saved needs all of these. Places and the window manager stay empty
// until make() runs, so helpers that use the manager need placesService() or start() first.
class PlacesServiceTest : public quorin::testing::LibraryServiceTest {
  protected:
    using Json = json::Json;

    ~PlacesServiceTest() override {
        // Work the service left on the loop ends before the service goes.
        manager.reset();
        places.reset();
    }

    // Made on first use, so a test can prepare the settings and files first.
    Places& placesService() {
        if (!places) make();
        return *places;
    }

    // The two objects need each other: the manager takes the finished service, and only then can
    // the service be given the manager through useWindows. The attachments pointer is copied into
    // the neighbours here, so replacing it later has no effect.
    void make() {
        places = std::make_unique<Places>(Places::Parts{
            main, service, *saved, defaults, KeychainItems(keychain, std::nullopt), keys, reminders,
            environment, configuration, "https://quorin.example", web(), neighbours(), runningTests});
        manager = std::make_unique<WindowManager>(windowPlatform(), *places);
        places->useWindows(*manager);
        places->switched.push_back(
            [this](const std::optional<std::string>& place) { switches.push_back(place); });
    }

    // A failed ASSERT leaves only this function, and the calling test goes on. Startup must both
    // end without an error and answer true.
    void start() {
        quorin::testing::Outcome<bool> outcome;
        spawn(main, quorin::testing::capture(placesService().start(), outcome));
        quorin::testing::pumpUntil(main, [&] { return outcome.done; });
        ASSERT_FALSE(outcome.error);
        ASSERT_EQ(outcome.value, true);
    }

    // Runs a task of the service to its end.
    void run(Task<void> task) {
        quorin::testing::Outcome<void> outcome;
        spawn(main, quorin::testing::capture(std::move(task), outcome));
        quorin::testing::pumpUntil(main, [&] { return outcome.done; });
        // Errors of the task come out here as ordinary exceptions, so a test can expect them.
        if (outcome.error) std::rethrow_exception(outcome.error);
    }

    // Lets time pass on the main loop, waiting for library work it started.
    void pass(std::chrono::nanoseconds time) {
        main.advance(time);
        settle();
    }
    // Runs the main loop until it has had nothing to do for a while: library hops come back.
    void settle() {
        // Library work finishes on its own time, so one idle round proves little. Twenty idle
        // rounds in a row are needed, each followed by a millisecond of sleep, and any work in
        // between starts the count again. Each call therefore takes at least about 20 ms of real
        // time.
        for (int quiet = 0; quiet < 20;) {
            if (main.runUntilIdle() == 0) {
                ++quiet;
                std::this_thread::sleep_for(1ms);
            } else {
                quiet = 0;
            }
        }
    }

    // A saved list as if earlier launches had made it; the stored mode is set afterwards.
    void savePlaces(State state, const std::string& storedMode) {
        saved->saveState(std::move(state));
        // Set after the save, because saving may store a mode of its own, and the test wants this
        // one to stand.
        defaults.set(std::string(shellModeKey), storedMode);
        // The preparing save was announced too; from here on only the test's own changes count.
        changes = 0;
    }
    static State stateOf(std::optional<std::string> current, bool library,
                         std::vector<Account> accounts = {}) {
        State state;
        state.current = std::move(current);
        state.library = library;
        state.accounts = std::move(accounts);
        return state;
    }
    static Account account(const std::string& userId) {
        Account made;
        made.userId = userId;
        made.name = "User " + userId;
        made.email = userId + "@example.com";
        return made;
    }
    void setUpLibrary() {
        on([&] { service->setUpLibrary("device", std::nullopt); });
    }

    // A main window open on the current place, whose first page has loaded.
    std::shared_ptr<MainWindowController> openWindow(const std::string& path = "/documents") {
        auto controller = manager->openMain(path);
        // Marks the first page as loaded, without which the manager would still be waiting for it.
        loaded(*controller->view());
        return controller;
    }
    // The page must have been asked to load something, since the last entry of its loads is taken
    // unchecked. The address and loaded state are set before the manager hears that the page is
    // ready, so that it finds them in place.
    void loaded(QuorinWebView& page) {
        auto& view = scripted(page);
        view.setCurrentUri(view.loads().back());
        view.markLoaded();
        manager->pageReady(page);
    }
    // A view of another role, as the web host makes one.
    std::shared_ptr<QuorinWebView> addView(ViewRole role, std::optional<std::string> place,
                                           ViewFrame frame = {}) {
        auto view = std::make_shared<ScriptedWebView>();
        // A page that goes away hears of it at once, as a live page does.
        view->setEvaluator([](const ScriptedWebView::Evaluating&) { return Evaluation{}; });
        auto page =
            std::make_shared<QuorinWebView>(std::move(place), role, frame, view, ViewEvents::make(main));
        // The events object is made before it has a view, so it is connected here, before the
        // manager gets to know the page.
        page->events()->setView(view);
        manager->addView(page);
        return page;
    }

    // The cast is unchecked. It holds because addView puts a ScriptedWebView under every page made
    // here; a page from elsewhere must not be passed in.
    static ScriptedWebView& scripted(const QuorinWebView& page) {
        return static_cast<ScriptedWebView&>(page.view());
    }
    // The data of the page's "QuorinShell" events of one name, in order.
    static std::vector<Json> events(const QuorinWebView& page, const std::string& name) {
        std::vector<Json> found;
        for (const auto& call : scripted(page).functionCalls())
            if (call.arguments.value("plugin", "") == shellPlugin &&
                call.arguments.value("event", "") == name)
                found.push_back(call.arguments["data"]);
        return found;
    }
    // An empty text means that the page has not been told to load anything.
    static std::string lastLoad(const QuorinWebView& page) {
        const auto& loads = scripted(page).loads();
        return loads.empty() ? "" : loads.back();
    }
    std::optional<std::string> current() { return saved->loadState().current; }

    ManualRunLoop main;
    Defaults defaults{temp / "settings.json"};
    RefusingKeychain tokens;
    TestServerForms servers;
    SaveTargets targets{defaults, tokens, tokenService};
    int changes = 0;
    std::unique_ptr<Places> places;
    // The callback runs on each announced save. It counts first and passes the change on only when
    // the service exists, because tests save a list before making it.
    std::unique_ptr<SavedPlaces> saved = std::make_unique<SavedPlaces>(
        SavedPlaces::Options{data, defaults, servers, targets, [] { return std::optional<std::string>(); },
                             [this] {
                                 ++changes;
                                 if (places) places->placesChanged();
                             }});
    // The encryption keys get a keychain of their own, so they can't mix with the account tokens.
    MemoryKeychain keysKeychain;
    E2eeKeys keys{main, KeychainItems(keysKeychain, std::nullopt),
                  [](const auto&...) { return std::optional<std::string>(); }};
    ScriptedNotifications notifications{main, clock};
    LocalReminders reminders{notifications, defaults, clock, [] { return false; }};
    std::map<std::string, std::string> environment;
    std::map<std::string, std::string> configuration;
    bool runningTests = false;

    // What the neighbours were told.
    std::vector<std::vector<std::string>> wanted;
    // The place and the waiting count of each report; the count is nullopt when the page gave none
    // that can be used.
    std::vector<std::pair<std::optional<std::string>, std::optional<std::int64_t>>> reports;
    int backgroundLibraryChanges = 0;
    int browserSignIns = 0;
    int emptied = 0;
    std::vector<std::string> signedOut;
    std::vector<std::string> forgotten;
    // This and pendingUser are answers, not records. They are read when the service asks, so a
    // test may change them even after start.
    bool legacySession = false;
    std::optional<SessionUser> pendingUser;
    int adoptions = 0;
    std::vector<CloudSettings> cloud;
    std::vector<std::string> compiledFor;
    // This hook and reachChanged are empty until the service registers them. A test calls them to
    // play the neighbour's part, and calling one too early throws.
    std::function<void(json::Json)> cloudStatus;
    std::function<void(std::string)> reachChanged;
    int appLockStarts = 0;
    int contentRuleInstalls = 0;
    int configurationHooks = 0;
    std::vector<std::shared_ptr<LibraryFiles>> schemeFiles;
    std::shared_ptr<LibraryFiles> attachments = std::make_shared<UnusedFiles>();
    // Holds only pages asked for by the service or the window manager; those a test adds with
    // addView are not listed.
    std::vector<MadePage> made;
    // Each switch of place as the service announced it, with nullopt for no place.
    std::vector<std::optional<std::string>> switches;
    std::unique_ptr<WindowManager> manager;
    std::vector<std::shared_ptr<ScriptedWindow>> windows;

  private:
    // Pages go through addView and so are already known to the window manager when the service
    // receives them. The content rule provider and configuration hook are only counted, not kept,
    // so they are not run.
    PlacesWebHost web() {
        return {[this](const std::optional<std::string>& place, ViewRole role, const Bootstrap& bootstrap,
                       ViewFrame frame) {
                    auto page = addView(role, place, frame);
                    made.push_back({page, bootstrap, frame});
                    return page;
                },
                [this](WebViewFactory::ContentRuleProvider) { ++contentRuleInstalls; },
                [this](WebViewFactory::ConfigurationHook) { ++configurationHooks; },
                [this](std::shared_ptr<LibraryFiles> files) { schemeFiles.push_back(std::move(files)); }};
    }

    // Every neighbour is a recorder or gives a fixed answer. The tasks finish without waiting for
    // anything, so their effect is visible as soon as the loop has run them.
    PlacesNeighbours neighbours() {
        PlacesNeighbours n;
        n.signOutAccount = [this](const std::string& userId) -> Task<void> {
            signedOut.push_back(userId);
            co_return;
        };
        n.adoptPendingSession = [this]() -> Task<std::optional<SessionUser>> {
            // Counts the attempt even when there is no pending user to hand over.
            ++adoptions;
            co_return pendingUser;
        };
        n.hasLegacySession = [this]() -> Task<bool> { co_return legacySession; };
        n.setCloudSettings = [this](const CloudSettings& settings) { cloud.push_back(settings); };
        n.addBrowserSignIn = [this] { ++browserSignIns; };
        n.setWanted = [this](std::vector<std::string> places) { wanted.push_back(std::move(places)); };
        n.libraryChanged = [this] { ++backgroundLibraryChanges; };
        n.report = [this](const std::optional<std::string>& place, std::optional<std::int64_t> waiting) {
            reports.emplace_back(place, waiting);
        };
        n.attachments = attachments;
        n.emptyAttachments = [this] { ++emptied; };
        n.compileRules = [this](const std::string& host) -> Task<void> {
            compiledFor.push_back(host);
            co_return;
        };
        n.ruleListsFor = [](const std::optional<std::string>&, ViewRole) {
            return std::vector<std::shared_ptr<ContentRuleList>>();
        };
        n.configureWebView = [](WebViewSetup&, const std::optional<std::string>&, ViewRole) {};
        n.onCloudStatus = [this](std::function<void(json::Json)> hook) { cloudStatus = std::move(hook); };
        n.watchReach = [this](std::function<void(std::string)> hook) { reachChanged = std::move(hook); };
        n.startAppLock = [this] { ++appLockStarts; };
        n.forgetSearchPlace = [this](const std::string& place) -> Task<void> {
            forgotten.push_back(place);
            co_return;
        };
        return n;
    }

    // Windows and their pages are scripted and recorded as the manager asks for them. The frame in
    // MadePage stays at its default here, since the manager's page factory passes none.
    WindowManager::Platform windowPlatform() {
        return {main,
                [this] {
                    auto window = std::make_shared<ScriptedWindow>(true);
                    windows.push_back(window);
                    return window;
                },
                [this](const std::optional<std::string>& place, ViewRole role, const Bootstrap& bootstrap,
                       std::function<std::shared_ptr<Window>()>) {
                    auto page = addView(role, place);
                    made.push_back({page, bootstrap, {}});
                    return page;
                },
                [] {}, defaults};
    }
};

} // namespace quorin::places::testing
