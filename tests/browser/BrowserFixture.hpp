#pragma once
// A window on the stand-in web bundle, made by the web view factory on WebKitGTK, with a real
// library service over a temporary folder behind the shell bridge. The GLib main context
// runs while a test waits for the page.
#include "platform/ActivityGuard.hpp"
#include "platform/Clock.hpp"
#include "platform/GLibRunLoop.hpp"
#include "platform/LocalCloudItems.hpp"
#include "platform/ManualRunLoop.hpp"
#include "platform/MemoryKeychain.hpp"
#include "platform/ScriptedAppActivity.hpp"
#include "platform/ScriptedDirWatch.hpp"
#include "platform/SerialQueue.hpp"
#include "platform/Sleeper.hpp"
#include "platform/WebKitEngine.hpp"
#include "platform/WorkQueue.hpp"
#include "shell/AppScheme.hpp"
#include "shell/WebViewFactory.hpp"
#include "shell/library/LibraryService.hpp"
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

    BrowserTest() {
        std::filesystem::create_directories(temp / "home" / "Documents");
        queue.sync([this] { libraryLoop = std::make_unique<ManualRunLoop>(clock); });
        library = LibraryService::make({
            .dataFolder = temp / "data",
            .documentsFolder = temp / "home" / "Documents",
            .homeFolder = temp / "home",
            .customDataFolder = std::nullopt,
            .keychain = keychain,
            .cloud = std::make_shared<LocalCloudItems>(),
            .clock = clock,
            .sleeper = sleeper,
            .activity = activity,
            .queue = queue,
            .watching = {*libraryLoop, folders, app},
        });
        library->iterations = 1000;
        WebBundle bundle{QUORIN_RESOURCES "/web", "https://app.quorin.com", {}, [](const PagePolicyInputs&) {
                             return std::string(pagePolicy);
                         }};
        scheme = AppScheme::make({bundle, bodies, staging}, loop, work);
        factory = std::make_unique<WebViewFactory>(WebViewFactory::Parts{
            loop,
            engine,
            scheme,
            bodies,
            ShellServices{loop, library, nullptr, nullptr},
            BootFacts{"0.0.0", "", "test-machine", {"print", "clipboard"}, nullptr},
            QUORIN_RESOURCES "/bridge",
            nullptr,
        });
    }

    ~BrowserTest() override {
        if (window) gtk_window_destroy(GTK_WINDOW(window));
        view.reset();
        factory.reset();
        spinFor(std::chrono::milliseconds(50));
        queue.sync([this] {
            library.reset();
            libraryLoop.reset();
        });
    }

    // A main window of the local library showing the stand-in page.
    void openWindow(const std::string& address = "app://quorin/") {
        Bootstrap boot;
        boot.mode = "local";
        boot.place = "library";
        view = factory->makeWebView("library", ViewRole::main, boot, nullptr, {0, 0, 800, 600});
        window = gtk_window_new();
        gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
        gtk_window_set_child(GTK_WINDOW(window), platformView().widget());
        gtk_window_present(GTK_WINDOW(window));
        view->view().load(address);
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
    // Waits until the page script answers true.
    bool pageShows(const std::string& condition) {
        return spinUntil([&] {
            auto outcome = evaluate("return Boolean(" + condition + ");");
            return outcome.failure == Evaluation::Failure::none && outcome.value == true;
        });
    }

    TempFolder tempFolder;
    const std::filesystem::path& temp = tempFolder.path;
    GLibRunLoop loop;
    WorkQueue work{"com.quorin.mac.app-scheme", 2};
    ManualClock clock;
    MemoryKeychain keychain;
    RecordingSleeper sleeper;
    ScriptedActivityGuard activity;
    ScriptedDirWatch folders;
    ScriptedAppActivity app;
    SerialQueue queue{"com.quorin.library"};
    std::unique_ptr<ManualRunLoop> libraryLoop;
    std::shared_ptr<LibraryService> library;
    std::shared_ptr<BridgeBodies> bodies = std::make_shared<BridgeBodies>();
    std::shared_ptr<StagingTable> staging = std::make_shared<StagingTable>();
    WebKitEngine engine{{temp / "web" / "data", temp / "web" / "cache", temp / "rules"}};
    std::shared_ptr<AppScheme> scheme;
    std::unique_ptr<WebViewFactory> factory;
    std::shared_ptr<QuorinWebView> view;
    GtkWidget* window = nullptr;
};

} // namespace quorin::testing
