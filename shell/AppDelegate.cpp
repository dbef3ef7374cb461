/*
 * Runs the program from launch to quit. didFinishLaunching() starts the services and spawns the
 * launch sequence, which prepares the offline rules beside the migration, runs the launch steps,
 * opens the first window and then works off queued links and jobs. isLaunched marks the switch:
 * before it receiveURL() queues links, after it they go straight to handleLink(). At quit,
 * replyOnQuit() gives loaded pages a limited time to run a script.
 */
#include "shell/AppDelegate.hpp"

#include "platform/Awaitables.hpp"
#include "shell/AppLinks.hpp"
#include "shell/MainWindowController.hpp"
#include "shell/MessageRouter.hpp"
#include "shell/Url.hpp"

namespace quorin {
namespace {

// A piece of the launch that runs while the sequence waits on something else.
struct ChildRun {
    bool done = false;
    std::optional<ReplyOnce<void>> waiter;
};

// A cancelled run counts as done too, so a waitFor() after cancel() can return. The flag is set
// before the waiter is called.
Task<void> runChild(std::function<Task<void>(CancelToken)> work, CancelToken token,
                    std::shared_ptr<ChildRun> run) {
    try {
        co_await work(token);
    } catch (const Cancelled&) {
    }
    run->done = true;
    if (run->waiter) (*run->waiter)();
}

Task<void> waitFor(RunLoop& loop, std::shared_ptr<ChildRun> run) {
    // Once the run is done nothing would call a new waiter, so waiting then would never end.
    if (run->done) co_return;
    auto start = [run](ReplyOnce<void> reply) { run->waiter = reply; };
    co_await awaitReply<void>(loop, start);
}

} // namespace

AppDelegate::AppDelegate(Token, Platform platform) : parts(std::move(platform)) {}

std::shared_ptr<AppDelegate> AppDelegate::make(Platform platform) {
    return std::make_shared<AppDelegate>(Token{}, std::move(platform));
}

void AppDelegate::willFinishLaunching() {
    if (!parts.runningTests && installChrome) installChrome();
}

void AppDelegate::didFinishLaunching() {
    if (parts.runningTests) return;
    const auto services = startServices;
    for (const auto& start : services)
        start();
    // shared_from_this() needs an owning shared_ptr, which make() provides; the coroutine holds it
    // so the delegate outlives its waits.
    spawn(parts.loop, runLaunchSequence(shared_from_this()));
}

Task<void> AppDelegate::runLaunchSequence(std::shared_ptr<AppDelegate> self) {
    auto& loop = self->parts.loop;
    CancelToken rulesToken;
    auto rules = std::make_shared<ChildRun>();
    if (self->prepareOfflineRules)
        spawn(loop, runChild(self->prepareOfflineRules, rulesToken, rules));
    else
        rules->done = true;

    if (const auto& scheme = self->parts.scheme) {
        auto& windows = self->parts.windows;
        auto& places = self->parts.places;
        // A view that is not one of the application's counts as having no place.
        scheme->setModeOf([&windows](const WebView* view) {
            const auto known = windows.viewOf(view);
            return windows.modeOf(known ? known->place : std::nullopt);
        });
        scheme->setServerOf([&windows, &places](const WebView* view) -> std::shared_ptr<const ShellServer> {
            const auto known = windows.viewOf(view);
            if (!known) return nullptr;
            return places.serverForPlace(known->place);
        });
        // Sign-in applies to a known view without a place, while the mode for no place is
        // "account".
        scheme->setSignInOf([&windows](const WebView* view) {
            const auto known = windows.viewOf(view);
            return known && !known->place && windows.modeOf(std::nullopt) == "account";
        });
    }

    // A migration that returns false ends the launch before the first window is opened. The rules
    // run is cancelled and awaited first, and isLaunched stays false.
    if (self->runMigrationIfNeeded && !co_await self->runMigrationIfNeeded()) {
        rulesToken.cancel();
        co_await waitFor(loop, rules);
        co_return;
    }
    co_await waitFor(loop, rules);
    if (!co_await self->runSteps()) co_return;

    // Set before the queue is emptied, so a link that arrives while windows open is handled at
    // once and not left in the queue.
    self->isLaunched = true;
    const auto links = std::exchange(self->pending, {});
    auto& windows = self->parts.windows;
    // If the first link opens a path, the first window starts there and the loop goes on from link
    // 1. Otherwise the usual window opens first and link 0 is handled with the rest.
    const auto first = links.empty() ? std::nullopt : parseDeepLink(links.front(), self->parts.urlScheme);
    if (first && first->kind == DeepLink::Kind::open) {
        windows.openMain(first->path);
        for (std::size_t i = 1; i < links.size(); ++i)
            self->handleLink(links[i]);
    } else {
        if (windows.openFirst)
            windows.openFirst();
        else
            windows.openMain("/");
        for (const auto& link : links)
            self->handleLink(link);
    }
    const auto work = std::exchange(self->deferred, {});
    for (const auto& each : work)
        each();
    // The package manager updates the program: no updater starts here.
    self->parts.activate();
}

Task<bool> AppDelegate::runSteps() {
    const auto steps = launchSteps;
    // Steps run one after another, and the first that returns false keeps the later ones from
    // starting.
    for (const auto& step : steps)
        if (!co_await step()) co_return false;
    co_return true;
}

bool AppDelegate::shouldHandleReopen(bool hasVisibleWindows) {
    if (!hasVisibleWindows) parts.windows.showMain();
    return true;
}

void AppDelegate::receiveURL(const std::optional<std::string>& text) {
    if (!text || !parseUrl(*text)) return;
    if (isLaunched)
        handleLink(*text);
    else
        pending.push_back(*text);
}

void AppDelegate::handleLink(const std::string& link) {
    auto& windows = parts.windows;
    const auto deepLink = parseDeepLink(link, parts.urlScheme);
    if (!deepLink) return;
    switch (deepLink->kind) {
    case DeepLink::Kind::newNote:
        // A window is brought up first, since the new-note command goes to the page of the front
        // one.
        windows.showMain();
        if (const auto front = windows.frontMain())
            front->view()->events()->emit(std::string(desktopPlugin), "command", {{"type", "new-note"}});
        return;
    case DeepLink::Kind::quickAdd:
        if (windows.quickAdd)
            windows.quickAdd();
        else
            windows.showMain();
        return;
    case DeepLink::Kind::open:
        windows.showMain(deepLink->path);
        return;
    }
}

void AppDelegate::afterLaunch(std::function<void()> work) {
    deferred.push_back(std::move(work));
}

AppDelegate::TerminateReply AppDelegate::replyOnQuit(std::function<void()> terminate) {
    std::vector<std::shared_ptr<QuorinWebView>> loaded;
    for (auto& view : parts.windows.views())
        if (view->loaded()) loaded.push_back(std::move(view));
    // The flag makes a second call answer now, so quitting again after terminate() isn't held up.
    if (quitSaved || loaded.empty()) return TerminateReply::now;
    quitSaved = true;

    struct Answer {
        std::size_t remaining;
        bool replied = false;
        RunLoop::TimerId timer = 0;
        std::function<void()> terminate;
    };
    auto answer = std::make_shared<Answer>(Answer{loaded.size(), false, 0, std::move(terminate)});
    auto& loop = parts.loop;
    // Runs from the timer or from the last page's answer, whichever comes first; exchange() lets
    // terminate() happen once.
    auto answerOnce = [&loop, answer] {
        if (std::exchange(answer->replied, true)) return;
        loop.cancel(answer->timer);
        answer->terminate();
    };
    // The timer starts before the scripts so that its id is stored when an answer cancels it. It
    // also keeps a page that never answers from blocking the quit.
    answer->timer = loop.postAfter(quitGrace, answerOnce);
    for (const auto& view : loaded)
        view->view().evaluateFunction(std::string(pageHideScript), json::Json::object(), "",
                                      [answer, answerOnce](const Evaluation&) {
                                          // The result itself is ignored: with two pages the count
                                          // goes from 2 to 1 to 0, and the last answer ends the
                                          // wait.
                                          if (--answer->remaining == 0) answerOnce();
                                      });
    return TerminateReply::later;
}

} // namespace quorin
