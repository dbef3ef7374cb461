/*
 * Checks how the app delegate launches, handles links and answers a request to quit, on a loop
 * whose time the tests advance by hand. Launch runs the services, the offline rules and the
 * migration check, then the steps in order, and afterwards opens a window and handles the links
 * queued so far. A step or migration that answers false ends it there. Quitting sends a script to
 * each loaded page and calls back once, when all have answered or two seconds have passed.
 */
#include "shell/AppDelegate.hpp"

#include "platform/Awaitables.hpp"
#include "shell/ApplicationId.hpp"
#include "tests/shell/WindowTesting.hpp"

using namespace quorin;
using namespace std::chrono_literals;

namespace {

// Adds a delegate and a quit counter to the window fixture. The delegate is built in a member
// initialiser from the base class's loop, manager and places, which exist by then. Tests fill its
// hooks before calling `launch`.
class AppDelegateTest : public quorin::testing::WindowFixture {
  protected:
    std::shared_ptr<AppDelegate> makeDelegate(bool runningTests = false) {
        return AppDelegate::make(
            {loop, *manager, places, nullptr, [this] { ++activations; }, "quorin", runningTests});
    }

    // A page of the given role that finished loading.
    std::shared_ptr<ScriptedWebView> loadedView(ViewRole role = ViewRole::main) {
        // `pages` shares ownership of the view, so it lives as long as the fixture.
        pages.push_back(addView(role, std::string("library")));
        pages.back()->markLoaded();
        return scripted(*pages.back());
    }

    // Runs what is ready but does not move time forward, so a launch that sleeps is still
    // unfinished on return and needs `loop.advance`.
    void launch(AppDelegate& delegate) {
        delegate.willFinishLaunching();
        delegate.didFinishLaunching();
        loop.runUntilIdle();
    }

    std::vector<std::string> firstLoads() const {
        std::vector<std::string> loads;
        // Each view must have loaded something by now, since `front` needs a list that is not
        // empty.
        for (const auto& each : made)
            loads.push_back(each.view->loads().front());
        return loads;
    }

    std::vector<std::shared_ptr<QuorinWebView>> pages;
    std::shared_ptr<AppDelegate> delegate = makeDelegate();
    int terminations = 0;
    std::function<void()> terminate = [this] { ++terminations; };
};

TEST_F(AppDelegateTest, QuittingWithoutALoadedPageTerminatesNow) {
    // This page is never marked as loaded, so it gets no script and there is nothing to wait for.
    const auto page = addView(ViewRole::main);
    const auto loading = scripted(*page);
    EXPECT_EQ(delegate->replyOnQuit(terminate), AppDelegate::TerminateReply::now);
    EXPECT_FALSE(delegate->savedForQuit());
    EXPECT_TRUE(loading->pending().empty());
}

TEST_F(AppDelegateTest, QuittingWaitsForEveryLoadedPageToHearPageHide) {
    const std::vector<std::shared_ptr<ScriptedWebView>> loaded = {loadedView(), loadedView(ViewRole::runner),
                                                                  loadedView(ViewRole::floating)};
    const auto page = addView(ViewRole::main);
    const auto loading = scripted(*page);

    EXPECT_EQ(delegate->replyOnQuit(terminate), AppDelegate::TerminateReply::later);
    EXPECT_TRUE(delegate->savedForQuit());
    EXPECT_TRUE(loading->pending().empty());
    for (const auto& page : loaded) {
        ASSERT_EQ(page->pending().size(), 1u);
        EXPECT_EQ(page->pending()[0].body, pageHideScript);
        EXPECT_EQ(page->pending()[0].world, "");
        EXPECT_EQ(page->pending()[0].arguments, json::Json::object());
    }
    // Each page answers after its 250 ms; the last answer terminates.
    loop.advance(250ms);
    loaded[0]->pending()[0].done({});
    // A page that is gone or whose script threw counts as answered, otherwise one broken page
    // would hold up quitting until the fallback.
    loaded[1]->pending()[0].done({Evaluation::Failure::pageGone, nullptr, "gone"});
    EXPECT_EQ(terminations, 0);
    loaded[2]->pending()[0].done({Evaluation::Failure::script, nullptr, "threw"});
    EXPECT_EQ(terminations, 1);
    loop.advance(5s);
    EXPECT_EQ(terminations, 1) << "the fallback does not answer a second time";
    EXPECT_EQ(loop.pendingTimers(), 0u);
}

TEST_F(AppDelegateTest, APageThatNeverAnswersHoldsQuittingForTwoSeconds) {
    const auto silent = loadedView();
    const auto answering = loadedView();
    EXPECT_EQ(delegate->replyOnQuit(terminate), AppDelegate::TerminateReply::later);
    // One answer of two is not enough. The wait ends at exactly 2000 ms, so nothing has happened
    // at 1999, and the answer that comes after it must not terminate twice.
    answering->pending()[0].done({});
    loop.advance(1999ms);
    EXPECT_EQ(terminations, 0);
    loop.advance(1ms);
    EXPECT_EQ(terminations, 1);
    silent->pending()[0].done({});
    EXPECT_EQ(terminations, 1) << "a late answer does not answer again";
}

TEST_F(AppDelegateTest, ASecondQuitRequestWhileTheFirstWaitsTerminatesNow) {
    const auto page = loadedView();
    EXPECT_EQ(delegate->replyOnQuit(terminate), AppDelegate::TerminateReply::later);
    int second = 0;
    // The second request does not wait: it is answered at once, its callback is never called and
    // the page gets no second script. The first request still ends by its own callback.
    EXPECT_EQ(delegate->replyOnQuit([&] { ++second; }), AppDelegate::TerminateReply::now);
    EXPECT_EQ(page->pending().size(), 1u);
    loop.advance(2s);
    EXPECT_EQ(terminations, 1);
    EXPECT_EQ(second, 0);
}

TEST_F(AppDelegateTest, LaunchRunsTheStepsInOrderAndOpensTheFirstWindowAtTheStart) {
    std::vector<std::string> ran;
    // The service adds its step while the launch is already under way, and the step still runs. It
    // goes to the end of the list, behind the chrome step that was inserted at the front
    // beforehand, which gives the order services, chrome, places.
    delegate->startServices.push_back([&] {
        ran.push_back("services");
        delegate->launchSteps.push_back([this, &ran]() -> Task<bool> {
            ran.push_back("places");
            co_return co_await places.start();
        });
    });
    delegate->launchSteps.insert(delegate->launchSteps.begin(), [&]() -> Task<bool> {
        co_await sleepFor(loop, 10ms);
        ran.push_back("chrome");
        co_return true;
    });
    delegate->afterLaunch([&] { ran.push_back("deferred"); });
    delegate->receiveURL("quorin://new");
    delegate->willFinishLaunching();
    delegate->didFinishLaunching();
    loop.runUntilIdle();
    // The chrome step sleeps for 10 ms and an idle loop does not pass that time, so the launch is
    // held here.
    EXPECT_FALSE(delegate->launched());
    loop.advance(10ms);
    EXPECT_TRUE(delegate->launched());
    EXPECT_EQ(ran, (std::vector<std::string>{"services", "chrome", "places", "deferred"}));
    EXPECT_EQ(firstLoads(), std::vector<std::string>{"app://quorin/"});
    EXPECT_GE(activations, 1);
    EXPECT_TRUE(delegate->pendingLinks().empty());

    // The queued new-note link reached the front window once it was open.
    finishLoading(*made[0].page);
    const json::Json newNote = {{"type", "new-note"}};
    EXPECT_EQ(commands(*made[0].view), std::vector<json::Json>{newNote});
}

TEST_F(AppDelegateTest, AnOpenLinkQueuedBeforeLaunchOpensTheFirstWindowInsteadOfRestoring) {
    int restored = 0;
    manager->openFirst = [&] { ++restored; };
    // The first open link decides the route of the first window, so `openFirst` is not called. The
    // second reaches that window as a navigate command once its page has loaded. The unreadable
    // text and the missing link are not queued, which leaves two.
    delegate->receiveURL("quorin://tasks");
    delegate->receiveURL("quorin://documents");
    delegate->receiveURL("not a link at all");
    delegate->receiveURL(std::nullopt);
    EXPECT_EQ(delegate->pendingLinks().size(), 2u);
    launch(*delegate);
    EXPECT_EQ(restored, 0);
    ASSERT_EQ(manager->mains().size(), 1u);
    EXPECT_EQ(firstLoads(), std::vector<std::string>{"app://quorin/tasks"});
    finishLoading(*made[0].page);
    EXPECT_EQ(commands(*made[0].view), std::vector<json::Json>{navigateTo("/documents")});
}

TEST_F(AppDelegateTest, WithoutAnOpenLinkTheWindowsAreRestoredFirst) {
    manager->openFirst = [&] { manager->openMain("/calendar"); };
    // This link opens no window route, so `openFirst` still runs, and the link is handled as well.
    delegate->receiveURL("quorin://quick-add");
    int quickAdds = 0;
    manager->quickAdd = [&] { ++quickAdds; };
    launch(*delegate);
    EXPECT_EQ(firstLoads(), std::vector<std::string>{"app://quorin/calendar"});
    EXPECT_EQ(quickAdds, 1);
}

TEST_F(AppDelegateTest, AStepThatAnswersFalseEndsTheLaunchThere) {
    int later = 0;
    delegate->launchSteps.push_back([]() -> Task<bool> { co_return false; });
    delegate->launchSteps.push_back([&]() -> Task<bool> {
        ++later;
        co_return true;
    });
    delegate->afterLaunch([&] { ++later; });
    // The link stays queued after the failed launch, because links are handled only once the steps
    // have succeeded.
    delegate->receiveURL("quorin://tasks");
    launch(*delegate);
    EXPECT_FALSE(delegate->launched());
    EXPECT_EQ(later, 0);
    EXPECT_TRUE(manager->mains().empty());
    EXPECT_EQ(delegate->pendingLinks().size(), 1u);
    EXPECT_EQ(activations, 0);
}

TEST_F(AppDelegateTest, AMigrationThatAnswersFalseCancelsTheOfflineRulesAndEndsTheLaunch) {
    bool rulesCancelled = false;
    delegate->prepareOfflineRules = [&](CancelToken token) -> Task<void> {
        try {
            // `launch` does not advance time, so the hour cannot pass; the sleep can end only by
            // the token being cancelled, which throws `Cancelled` into this coroutine.
            co_await sleepFor(loop, 1h, token);
        } catch (const Cancelled&) {
            rulesCancelled = true;
        }
    };
    delegate->runMigrationIfNeeded = []() -> Task<bool> { co_return false; };
    launch(*delegate);
    EXPECT_TRUE(rulesCancelled);
    EXPECT_FALSE(delegate->launched());
    EXPECT_TRUE(manager->mains().empty());
}

TEST_F(AppDelegateTest, TheStepsWaitForTheOfflineRules) {
    bool rulesDone = false;
    bool stepSawRules = false;
    delegate->prepareOfflineRules = [&](CancelToken token) -> Task<void> {
        co_await sleepFor(loop, 50ms, token);
        rulesDone = true;
    };
    delegate->launchSteps.push_back([&]() -> Task<bool> {
        // Copies the flag at the moment the step runs, which shows the order and not just that
        // both finished.
        stepSawRules = rulesDone;
        co_return true;
    });
    launch(*delegate);
    EXPECT_FALSE(delegate->launched());
    loop.advance(50ms);
    EXPECT_TRUE(stepSawRules);
    EXPECT_TRUE(delegate->launched());
}

TEST_F(AppDelegateTest, LinksAfterLaunchAreHandledAtOnce) {
    launch(*delegate);
    const auto controller = manager->mains().at(0);
    // The page has to finish loading before commands reach it. The link then turns the open window
    // to /tasks and opens no second one.
    finishLoading(*controller->view());
    delegate->receiveURL("quorin://tasks");
    EXPECT_TRUE(delegate->pendingLinks().empty());
    EXPECT_EQ(commands(viewOf(*controller)).back(), navigateTo("/tasks"));
    EXPECT_EQ(manager->mains().size(), 1u);
}

TEST_F(AppDelegateTest, ReopeningShowsAWindowOnlyWhenNoneIsVisible) {
    launch(*delegate);
    EXPECT_TRUE(delegate->shouldHandleReopen(true));
    EXPECT_EQ(manager->mains().size(), 1u);
    // With the only window closed, reopening makes a new one, which is `windows[1]`.
    windows[0]->userCloses();
    EXPECT_TRUE(delegate->shouldHandleReopen(false));
    EXPECT_EQ(manager->mains().size(), 1u);
    EXPECT_TRUE(windows[1]->isVisible());
}

TEST_F(AppDelegateTest, UnderTheTestHarnessNothingOfTheLaunchRuns) {
    const auto harnessed = makeDelegate(true);
    int chrome = 0;
    int steps = 0;
    harnessed->installChrome = [&] { ++chrome; };
    harnessed->launchSteps.push_back([&]() -> Task<bool> {
        ++steps;
        co_return true;
    });
    // The launch is driven on the harnessed delegate, not on the fixture's own, so the counters
    // and the window list must stay empty.
    launch(*harnessed);
    EXPECT_EQ(chrome, 0);
    EXPECT_EQ(steps, 0);
    EXPECT_FALSE(harnessed->launched());
    EXPECT_TRUE(windows.empty());
}

// The id of a custom data folder is appended as a suffix, so different folders give different
// application ids.
TEST(ApplicationId, ACustomDataFolderMakesAnInstanceOfItsOwn) {
    EXPECT_EQ(applicationId(std::nullopt), "com.quorin.Quorin");
    EXPECT_EQ(applicationId(std::string("0a1b2c3d")), "com.quorin.Quorin.run-0a1b2c3d");
    EXPECT_NE(applicationId(std::string("0a1b2c3d")), applicationId(std::string("ffee0011")));
}

} // namespace
