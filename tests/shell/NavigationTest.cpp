/*
 * Drives Navigation with scripted views and a window manager, and checks what its decisions do to
 * them. The tests look at the order of answer and effect, at steps that must happen once, and at
 * the crash count kept for each view. Views record their loads instead of fetching pages, so a
 * test sets the current address by hand before it reports a finished, failed or crashed page.
 */
#include "shell/Navigation.hpp"

#include "tests/shell/WindowTesting.hpp"

using namespace quorin;
using namespace std::chrono_literals;

namespace {

// The base fixture supplies the loop and the manager. It is constructed first, so the navigation
// member can take both in its initialiser.
class NavigationTest : public quorin::testing::WindowFixture {
  protected:
    NavigationTest() {
        navigation.openExternally = [this](const std::string& url) { external.push_back(url); };
    }

    Navigation navigation{loop, *manager, "https://app.example.test"};
    std::vector<std::string> external;
    std::shared_ptr<QuorinWebView> page = addView(ViewRole::main, std::string("library"));
    // The scripted view behind page. Tests report events on it and read its loads, while the
    // manager is given the page itself.
    std::shared_ptr<ScriptedWebView> view = scripted(*page);
};

TEST_F(NavigationTest, TheAnswerComesBeforeWhatFollowsIt) {
    std::vector<std::string> happened;
    // Replaces the fixture's callback so that the answer and the opened link land in one list,
    // which shows their order.
    navigation.openExternally = [&](const std::string& url) { happened.push_back("open " + url); };
    const NavigationRequest mail{"mailto:a@example.test", false, NavigationRequest::Target::mainFrame};
    navigation.decidePolicy(*view, mail, [&](NavigationDecision::Verdict verdict) {
        happened.push_back(verdict == NavigationDecision::Verdict::cancel ? "cancel" : "other");
    });
    // The web view must have its verdict before anything else happens, so "cancel" has to come
    // first.
    EXPECT_EQ(happened, (std::vector<std::string>{"cancel", "open mailto:a@example.test"}));

    const NavigationRequest service{"https://app.example.test/documents/x", false,
                                    NavigationRequest::Target::mainFrame};
    navigation.decidePolicy(*view, service, [](NavigationDecision::Verdict) {});
    // The service's address is loaded in the same view, rewritten to the application's own scheme.
    EXPECT_EQ(view->loads(), std::vector<std::string>{"app://quorin/documents/x"});

    const NavigationRequest newWindow{"https://app.example.test/documents/x", false,
                                      NavigationRequest::Target::newWindow};
    navigation.decidePolicy(*view, newWindow, [](NavigationDecision::Verdict) {});
    // For a new window the page goes through the manager to a main window. The check also protects
    // the index used in the next line.
    ASSERT_EQ(manager->mains().size(), 1u);
    EXPECT_EQ(viewOf(*manager->mains()[0]).loads(), std::vector<std::string>{"app://quorin/documents/x"});

    // An outside address is passed on to the system here as well.
    navigation.createWebView("https://elsewhere.example.test/");
    EXPECT_EQ(happened.back(), "open https://elsewhere.example.test/");
}

TEST_F(NavigationTest, OnlyTheFirstOwnPageThatFinishesMarksTheViewLoaded) {
    std::vector<QuorinWebView*> announced;
    manager->mainLoaded.push_back(
        [&](const std::shared_ptr<QuorinWebView>& loaded) { announced.push_back(loaded.get()); });
    // Asked for before the page has finished loading. The command is looked for at the end of the
    // test, once the view counts as loaded.
    manager->navigate(*page, "/tasks");

    // Neither about:blank nor an empty address is an own page, so finishing them must not mark the
    // view as loaded.
    view->setCurrentUri("about:blank");
    navigation.didFinish(*view);
    EXPECT_FALSE(view->loaded());
    view->setCurrentUri("");
    navigation.didFinish(*view);
    EXPECT_FALSE(view->loaded());

    view->setCurrentUri("app://quorin/");
    navigation.didFinish(*view);
    // The second finish must change nothing: the listener is told once and the navigate command is
    // sent once.
    navigation.didFinish(*view);
    EXPECT_TRUE(view->loaded());
    EXPECT_EQ(announced, std::vector<QuorinWebView*>{page.get()});
    EXPECT_EQ(commands(*view), std::vector<json::Json>{navigateTo("/tasks")});
}

TEST_F(NavigationTest, AFailedLoadShowsTheOfflinePageOnce) {
    view->setCurrentUri("app://quorin/tasks");
    // The error names no address, so the offline page is built from the current one.
    navigation.didFail(*view, {NavigationFailure::Kind::other, std::nullopt});
    EXPECT_EQ(view->loads(), std::vector<std::string>{"app://quorin/_quorin-offline?url=app://quorin/tasks"});
    // Puts the view on the offline page, as if that load had gone through. A failure there must
    // not load it again, or the two could repeat without end.
    view->setCurrentUri(view->loads().back());
    navigation.didFail(*view, {NavigationFailure::Kind::other, std::nullopt});
    EXPECT_EQ(view->loads().size(), 1u);
}

TEST_F(NavigationTest, APageThatKeepsCrashingEndsOnTheOfflinePage) {
    view->setCurrentUri("app://quorin/notes/1");
    // The ends come at 0, 10 and 20 s. The first two reload the current address; the third within
    // a minute leads to the offline page.
    navigation.processTerminated(*view);
    loop.advance(10s);
    navigation.processTerminated(*view);
    EXPECT_EQ(view->loads(), (std::vector<std::string>{"app://quorin/notes/1", "app://quorin/notes/1"}));
    loop.advance(10s);
    navigation.processTerminated(*view);
    EXPECT_EQ(view->loads().back(), "app://quorin/_quorin-offline?url=app://quorin/notes/1");

    // Another view keeps its own count.
    const auto other = scripted(*addView(ViewRole::main));
    navigation.processTerminated(*other);
    EXPECT_EQ(other->loads(), std::vector<std::string>{"app://quorin/"});
}

} // namespace
