// A page's desktop calls reach the program's desktop methods as the program wires them: the
// router's own methods, and the browser sign-in the places add when they start outside tests.
#include "shell/BridgeTexts.hpp"
#include "tests/browser/BrowserFixture.hpp"

using namespace quorin;
using json::Json;

namespace {

// The program as it runs for a person: without the test harness switch.
class DesktopCalls : public quorin::testing::BrowserTest {
  protected:
    DesktopCalls() : BrowserTest(Picker::scripted, {{std::string(testHarnessSwitch), ""}}) {}

    void openPage() {
        startPlaces();
        openWindow();
        ASSERT_TRUE(pageShows("document.body.dataset.host === 'ready'"));
    }

    // {"answer": ...} or {"error": {"code", "message"}}.
    Json desktopCall(const std::string& method, const Json& options) {
        return value(R"(
            try {
                return { answer: await quorinHost.desktop(method, options) };
            } catch (error) {
                return { error: { code: error.code, message: error.message } };
            })",
                     {{"method", method}, {"options", options}});
    }
    // Each name, called with empty options, answers something other than that it isn't in this build.
    void expectServed(const std::vector<std::string>& names) {
        for (const auto& name : names) {
            const auto answer = desktopCall(name, Json::object());
            ASSERT_TRUE(answer.is_object()) << name;
            if (!answer.contains("error")) continue;
            EXPECT_NE(answer["error"]["message"],
                      "quorinDesktop." + name + std::string(bridgeTexts::notInBuildSuffix))
                << name;
        }
    }
};

TEST_F(DesktopCalls, ThePageCallsTheRoutersOwnMethods) {
    openPage();
    EXPECT_EQ(desktopCall("setBadge", {{"count", 7.5}}), (Json{{"answer", Json::object()}}));
    EXPECT_EQ(host->desktopState.badgeCounts, (std::map<std::string, std::int64_t>{{"library", 7}}));
    EXPECT_EQ(desktopCall("setStatus", {{"text", "2 due today"}}), (Json{{"answer", Json::object()}}));
    EXPECT_EQ(host->desktopState.statusText, "2 due today");
    EXPECT_EQ(desktopCall("commandDone", {{"id", "nobody-asked"}}), (Json{{"answer", Json::object()}}));
    EXPECT_FALSE(desktopCall("clipboardRead", Json::object()).contains("error"));
    EXPECT_EQ(
        desktopCall("noSuchMethod", Json::object()),
        (Json{{"error",
               {{"code", "unavailable"},
                {"message", "quorinDesktop.noSuchMethod" + std::string(bridgeTexts::notInBuildSuffix)}}}}));
}

TEST_F(DesktopCalls, TheBootObjectListsOnlyTheFeaturesThisBuildServes) {
    openPage();
    EXPECT_EQ(
        value("return quorinHost.boot.desktop;"),
        (Json{"callCapture", "clipboard", "commandDone", "dragFile", "dragNotes", "floatNote", "floatOnTop",
              "indexSpotlight", "openSystemSettings", "print", "quickLook", "recognizeText", "recordCall",
              "screenAccess", "setShareTarget", "share", "signInInBrowser"}));
}

TEST_F(DesktopCalls, SignInInBrowserOpensTheBrowserAndAnswersTheCallback) {
    openPage();
    const auto page = config.appOrigin() + "/app-google?provider=google&state=s-123";
    const auto callback = std::string("quorin://auth/google?state=s-123&code=c9");
    ASSERT_TRUE(evaluate(R"(
        window.signedIn = quorinHost.desktop("signInInBrowser", { url: page });
        return true;)",
                         {{"page", page}})
                    .failure == Evaluation::Failure::none);
    ASSERT_TRUE(spinUntil([&] { return host->webAuth->waiting() > 0; }));
    EXPECT_EQ(browserPages, std::vector<std::string>{page});
    host->openURL(callback);
    EXPECT_EQ(value("return await window.signedIn;"), (Json{{"url", callback}}));

    EXPECT_EQ(desktopCall("signInInBrowser", {{"url", "https://elsewhere.example/app-google?state=s"}}),
              (Json{{"answer", {{"url", nullptr}}}}));
    EXPECT_EQ(browserPages.size(), 1u);
}

// Every method of the router's own and the floating-note calls is served by the program: none
// answers that it isn't in this build. The two that move the page away come last.
TEST_F(DesktopCalls, EveryBuiltInMethodIsServed) {
    openPage();
    const std::vector<std::string> names{
        "setBadge",           "notify",        "setRecent",     "setStatus",    "getSettings", "setSettings",
        "placeWindowButtons", "pauseShortcut", "closeQuickAdd", "sizeQuickAdd", "chromeHello", "dragRegions",
        "setMenuState",       "pageTheme",     "spelling",      "learnWord",    "ignoreWord",  "lookUp",
        "floatNote",          "floatOnTop",    "openInMain",    "closeWindow"};
    expectServed(names);
}

// Every method the program's services add to the desktop table is served: none answers that it
// isn't in this build. Empty options make most of them refuse with their own errors.
TEST_F(DesktopCalls, EveryServiceMethodIsServed) {
    openPage();
    const std::vector<std::string> names{"commandDone",        "signInInBrowser",
                                         "recognizeText",      "screenAccess",
                                         "openSystemSettings", "callStart",
                                         "callPause",          "callResume",
                                         "callStop",           "callCancel",
                                         "dragNotes",          "dragNoteReply",
                                         "dragFile",           "share",
                                         "setShareTarget",     "print",
                                         "quickLook",          "indexSpotlight",
                                         "spotlightState",     "clipboardRead",
                                         "clipboardWrite",     "clipboardPaste",
                                         "appleNotesAccess",   "appleNotesScan",
                                         "appleNotesRead",     "appleNotesSettings"};
    expectServed(names);
}

} // namespace
