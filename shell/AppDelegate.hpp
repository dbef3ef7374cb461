#pragma once
// The application's outer frame: start-up in two phases, the launch sequence that runs the
// registered launch steps and opens the first window, links that reach the application before
// and after launch, the reopen rule, and the quit handshake that lets every loaded page hear
// a page-hide event before the process ends. Main thread only.
#include "platform/CancelToken.hpp"
#include "platform/RunLoop.hpp"
#include "platform/Task.hpp"
#include "shell/AppScheme.hpp"
#include "shell/ShellPlaces.hpp"
#include "shell/WindowManager.hpp"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quorin {

// How long quitting waits for the pages to hear the page-hide event.
inline constexpr std::chrono::milliseconds quitGrace{2000};

class AppDelegate : public std::enable_shared_from_this<AppDelegate> {
  public:
    struct Platform {
        RunLoop& loop;
        WindowManager& windows;
        ShellPlaces& places;
        // Its questions about a view's place are pointed at the window manager at launch.
        std::shared_ptr<AppScheme> scheme;
        // Brings the application to the front.
        std::function<void()> activate;
        // The application's own URL scheme, for deep links.
        std::string urlScheme;
        // Under the test harness nothing of the launch runs.
        bool runningTests = false;
    };
    using LaunchStep = std::function<Task<bool>()>;

    static std::shared_ptr<AppDelegate> make(Platform platform);

    // Hooks other parts fill before launching finishes.
    std::vector<LaunchStep> launchSteps;
    // Runs while the migration is awaited; cancelled when the launch ends there.
    std::function<Task<void>(CancelToken)> prepareOfflineRules;
    // The migration from the earlier edition: false ends the launch.
    std::function<Task<bool>()> runMigrationIfNeeded;
    // Installs the shell's hooks before launching finishes; not under the test harness.
    std::function<void()> installChrome;
    // Services started when launching has finished, in this order.
    std::vector<std::function<void()>> startServices;

    void willFinishLaunching();
    // Starts the launch sequence and returns at once.
    void didFinishLaunching();
    // Answers whether the application handled it (always).
    bool shouldHandleReopen(bool hasVisibleWindows);
    // A link of the application's scheme (or any text) that reached the application.
    void receiveURL(const std::optional<std::string>& text);
    void handleLink(const std::string& link);

    // Other parts defer work until after launch while launched() is false.
    bool launched() const { return isLaunched; }
    void afterLaunch(std::function<void()> work);
    const std::vector<std::string>& pendingLinks() const { return pending; }

    enum class TerminateReply { now, later };
    // The answer to a quit request. With `later`, `terminate` is called exactly once: when
    // every loaded page has heard the page-hide event, or after the grace period.
    TerminateReply replyOnQuit(std::function<void()> terminate);
    bool savedForQuit() const { return quitSaved; }

  private:
    struct Token {};

  public:
    AppDelegate(Token, Platform platform);

  private:
    static Task<void> runLaunchSequence(std::shared_ptr<AppDelegate> self);
    Task<bool> runSteps();

    Platform parts;
    bool isLaunched = false;
    std::vector<std::string> pending;
    std::vector<std::function<void()>> deferred;
    bool quitSaved = false;
};

} // namespace quorin
