#pragma once
// A window on the stand-in web bundle, made by the program's own host over a temporary data
// folder: the same object graph as the program, with an in-memory keychain, scripted
// notifications, audio capture, service discovery and download dialogs and, unless a test
// asks for the system's choosers, a scripted folder picker and file saver. The GLib main
// context runs while a test waits for the page.
#include "app/Host.hpp"
#include "platform/testing/MemoryKeychain.hpp"
#include "platform/testing/ScriptedAudioCapture.hpp"
#include "platform/testing/ScriptedNotifications.hpp"
#include "platform/testing/ScriptedOwnerCheck.hpp"
#include "platform/testing/ScriptedServiceBrowser.hpp"
#include "platform/testing/ScriptedSessionEvents.hpp"
#include "shell/MainWindowController.hpp"
#include "tests/support/ScriptedDownloadDesktop.hpp"
#include "tests/support/ScriptedFileSaver.hpp"
#include "tests/support/ScriptedFolderPicker.hpp"
#include "tests/support/ScriptedPrinter.hpp"
#include "tests/support/ScriptedShareChooser.hpp"
#include "tests/support/TempFolder.hpp"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <chrono>
#include <functional>
#include <map>

namespace quorin::testing {

// Stages files by token for "/_import/" addresses.
class StagingTable final : public StagedFiles {
  public:
    std::optional<std::filesystem::path> file(std::string_view encodedPath) override {
        auto found = files.find(std::string(encodedPath));
        if (found == files.end()) return std::nullopt;
        return found->second;
    }
    std::map<std::string, std::filesystem::path> files;
};

class BrowserTest : public ::testing::Test {
  protected:
    static constexpr std::string_view pagePolicy =
        "default-src 'self'; script-src 'self' 'unsafe-inline'; style-src 'self' 'unsafe-inline'; "
        "frame-src 'self' data:; connect-src 'self' http://127.0.0.1:*";

    static void SetUpTestSuite() { ASSERT_TRUE(gtk_init_check()) << "web view tests need a display"; }

    // Which folder picker and save panel the host gets: the scripted ones below, or the system's.
    enum class Picker { scripted, system };

    BrowserTest() : BrowserTest(Picker::scripted) {}
    // `variables` adds to the environment the configuration reads, or replaces its entries (an
    // empty value takes the variable out); `cloudHttp` takes the cloud drives' requests.
    // `providerEndpoints` points the assistant's providers at a stand-in.
    explicit BrowserTest(Picker picker, const std::map<std::string, std::string>& variables = {},
                         HttpClient* cloudHttp = nullptr,
                         std::optional<ai::ProviderEndpoints> providerEndpoints = std::nullopt)
        : config(environment(temp, variables)), picker(picker), cloudHttp(cloudHttp),
          providerEndpoints(std::move(providerEndpoints)) {
        application = gtk_application_new("com.quorin.BrowserTests", G_APPLICATION_NON_UNIQUE);
        g_application_register(G_APPLICATION(application), nullptr, nullptr);
        startHost();
    }

    // Makes the host, the way the program does, over this test's configuration and stand-ins; a
    // restart makes it again on the same data folder.
    void startHost() {
        host = std::make_unique<Host>(HostOptions{
            .config = config,
            .application = application,
            .keychain = &keychain,
            .staging = staging,
            .pagePolicy = [](const PagePolicyInputs&) { return std::string(pagePolicy); },
            .deviceName = "test-machine",
            .folderPicker = picker == Picker::scripted ? folderPicker : nullptr,
            .fileSaver = picker == Picker::scripted ? fileSaver : nullptr,
            .notifications = notifications,
            .serviceBrowser = serviceBrowser,
            .openInBrowser =
                [this](const std::string& page, std::function<void(bool)> done) {
                    browserPages.push_back(page);
                    done(true);
                },
            .cloudHttp = cloudHttp,
            .providerEndpoints = providerEndpoints,
            .downloadDesktop = downloadDesktop,
            .audioCapture = audioCapture,
            .shareChooser = shareChooser,
            .printer = printer,
            .sessionEvents = sessionEvents,
            .ownerCheck = ownerCheck,
        });
        host->library->iterations = 1000;
    }

    ~BrowserTest() override {
        if (window) gtk_window_destroy(GTK_WINDOW(window));
        view.reset();
        spinFor(std::chrono::milliseconds(50));
        host.reset();
        g_object_unref(application);
    }

    // A custom data folder in the temporary folder, the repository's stand-in bundle and
    // resources, under the test harness.
    static HostEnvironment environment(const std::filesystem::path& temp,
                                       const std::map<std::string, std::string>& variables = {}) {
        HostEnvironment made;
        made.variables = {{"QUORIN_USER_DATA", (temp / "data").string()},
                          {"QUORIN_SHELL_DIR", QUORIN_RESOURCES "/web"},
                          {std::string(testHarnessSwitch), "1"}};
        for (const auto& [name, value] : variables)
            if (value.empty())
                made.variables.erase(name);
            else
                made.variables[name] = value;
        made.home = temp / "home";
        made.workingFolder = temp;
        made.userDataFolder = temp / "home" / ".local" / "share";
        made.resourcesFolder = QUORIN_RESOURCES;
        return made;
    }

    // The places' launch step, as the program runs it once launched.
    void startPlaces() {
        std::optional<bool> started;
        spawn(host->loop, [](places::Places& places, std::optional<bool>& started) -> Task<void> {
            started = co_await places.start();
        }(*host->places, started));
        ASSERT_TRUE(spinUntil([&] { return started.has_value(); }));
        ASSERT_TRUE(*started);
    }

    // Where the library of the device lives under the custom data folder.
    std::filesystem::path deviceLibrary() const { return temp / "data" / "Documents" / "Quorin Library"; }

    // A main window of the place (the local library unless told) showing the stand-in page.
    void openWindow(const std::string& address = "app://quorin/", const std::string& place = "library") {
        Bootstrap boot;
        boot.mode = place == "library" ? "local" : "account";
        boot.place = place;
        view = host->factory->makeWebView(place, ViewRole::main, boot, nullptr, {0, 0, 800, 600});
        window = gtk_window_new();
        gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
        gtk_window_set_child(GTK_WINDOW(window), platformView().widget());
        gtk_window_present(GTK_WINDOW(window));
        view->view().load(address);
    }

    // A main window on the stand-in page, made key, as File ▸ New Note opens it once the places
    // started; `took` is the page's sign that it has the window's first command.
    void openMainByNewNote(const std::string& took = "document.body.dataset.host === 'ready'") {
        startPlaces();
        g_action_activate(g_action_map_lookup_action(G_ACTION_MAP(application), "file.new-note"), nullptr);
        ASSERT_EQ(host->windows->mains().size(), 1u);
        view = host->windows->mains().front()->view();
        ASSERT_TRUE(pageShows(took));
        ASSERT_TRUE(spinUntil([&] { return host->windows->mains().front()->window()->isKey(); }));
    }

    WebKitWebView& platformView() { return static_cast<WebKitWebView&>(view->view()); }

    // Runs the main context until the condition holds; the bound turns a hang into a failure.
    bool spinUntil(const std::function<bool()>& done, std::chrono::seconds bound = std::chrono::seconds(30)) {
        const auto giveUp = std::chrono::steady_clock::now() + bound;
        while (!done()) {
            if (std::chrono::steady_clock::now() > giveUp) return false;
            if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(1000);
        }
        return true;
    }
    void spinFor(std::chrono::milliseconds time) {
        const auto until = std::chrono::steady_clock::now() + time;
        spinUntil([&] { return std::chrono::steady_clock::now() >= until; });
    }

    // Runs an async function in the page's own world and answers what it resolved to.
    Evaluation evaluate(const std::string& body, const json::Json& arguments = json::Json::object()) {
        std::optional<Evaluation> outcome;
        view->view().evaluateFunction(body, arguments, "",
                                      [&](Evaluation done) { outcome = std::move(done); });
        EXPECT_TRUE(spinUntil([&] { return outcome.has_value(); })) << body;
        return outcome.value_or(Evaluation{Evaluation::Failure::script, nullptr, "no answer"});
    }
    json::Json value(const std::string& body, const json::Json& arguments = json::Json::object()) {
        auto outcome = evaluate(body, arguments);
        EXPECT_EQ(outcome.failure, Evaluation::Failure::none) << body << ": " << outcome.message;
        return outcome.value;
    }
    // Fills the fields given (by element id), clicks the control and answers what the page then
    // shows in `output`: {"method", "answer"} or {"method", "error": {"code", "message"}}.
    json::Json clickAndRead(const std::string& output, const std::string& button,
                            const json::Json& fields = json::Json::object()) {
        return value(R"(
            const shown = document.getElementById(output);
            const before = Number(shown.dataset.calls);
            for (const [id, text] of Object.entries(fields)) document.getElementById(id).value = text;
            document.getElementById(button).click();
            while (Number(shown.dataset.calls) === before) await new Promise((done) => setTimeout(done, 10));
            return JSON.parse(shown.textContent);)",
                     {{"output", output}, {"button", button}, {"fields", fields}});
    }
    // Waits until the page script answers true.
    bool pageShows(const std::string& condition) {
        return spinUntil([&] {
            auto outcome = evaluate("return Boolean(" + condition + ");");
            return outcome.failure == Evaluation::Failure::none && outcome.value == true;
        });
    }

    TempFolder tempFolder;
    const std::filesystem::path& temp = tempFolder.path;
    HostConfiguration config;
    Picker picker;
    HttpClient* cloudHttp;
    std::optional<ai::ProviderEndpoints> providerEndpoints;
    MemoryKeychain keychain;
    std::shared_ptr<StagingTable> staging = std::make_shared<StagingTable>();
    std::shared_ptr<ScriptedFolderPicker> folderPicker = std::make_shared<ScriptedFolderPicker>();
    std::shared_ptr<ScriptedFileSaver> fileSaver = std::make_shared<ScriptedFileSaver>();
    // Nothing pops up over the tests: shares and print jobs are recorded.
    std::shared_ptr<ScriptedShareChooser> shareChooser = std::make_shared<ScriptedShareChooser>();
    std::shared_ptr<ScriptedPrinter> printer = std::make_shared<ScriptedPrinter>();
    // The notifications are made before the host, so they run on a loop of their own over the
    // same main context.
    GLibRunLoop notificationLoop;
    SystemClock clock;
    std::shared_ptr<ScriptedNotifications> notifications =
        std::make_shared<ScriptedNotifications>(notificationLoop, clock);
    std::shared_ptr<ScriptedServiceBrowser> serviceBrowser = std::make_shared<ScriptedServiceBrowser>();
    // The desktop's buses stay out of the tests: the session says what the test tells it, and
    // the owner's confirmation waits for the test's answer.
    std::shared_ptr<SessionEvents> sessionEvents = std::make_shared<ScriptedSessionEvents>();
    std::shared_ptr<ScriptedOwnerCheck> ownerCheck = std::make_shared<ScriptedOwnerCheck>(notificationLoop);
    std::shared_ptr<ScriptedDownloadDesktop> downloadDesktop = std::make_shared<ScriptedDownloadDesktop>();
    // Call recordings hear what the test pushes, never a microphone.
    std::shared_ptr<ScriptedAudioCapture> audioCapture = std::make_shared<ScriptedAudioCapture>();
    // The pages the host asked a browser to show, in order.
    std::vector<std::string> browserPages;
    GtkApplication* application = nullptr;
    std::unique_ptr<Host> host;
    std::shared_ptr<QuorinWebView> view;
    GtkWidget* window = nullptr;
};

} // namespace quorin::testing
