/*
 * Checks that a sign-in flow opens its page in a browser and then waits until a callback address
 * with its state arrives, the caller cancels, or the browser reports that it could not open.
 * start() puts the session's task into a Flow and runs the loop until idle, deliver() plays the
 * incoming address, and finishFlow() pumps the loop until the outcome is set. ScriptedBrowser
 * stands behind the session's opener, so a test can choose the order in which browser answer,
 * callback and cancel arrive. waiting() shows whether an ended flow left a wait behind.
 */
#include "platform/BrowserWebAuthSession.hpp"

#include "tests/platform/TaskTesting.hpp"
#include "tests/shell/LoopTesting.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace quorin;
using namespace quorin::testing;

namespace {

// A browser that the test opens pages in: it records each address and answers when told.
struct ScriptedBrowser {
    std::vector<std::string> opened;
    std::vector<std::function<void(bool)>> answers;
    // When false, the callbacks collect in answers in the order the pages were opened, so
    // answers.at(0) belongs to the first page. The test then passes the result itself and opens is
    // not read.
    bool answersAtOnce = true;
    bool opens = true;

    // The lambda keeps a pointer to this object, so the browser must stay in place for as long as
    // the session may call the opener.
    BrowserWebAuthSession::UriOpener opener() {
        return [this](const std::string& uri, std::function<void(bool)> done) {
            opened.push_back(uri);
            if (answersAtOnce)
                done(opens);
            else
                answers.push_back(std::move(done));
        };
    }
};

class BrowserWebAuthSessionTest : public ::testing::Test {
  protected:
    struct Flow {
        Outcome<std::optional<std::string>> outcome;
        std::optional<Held> task;
    };

    void start(Flow& flow, const std::string& state, CancelToken cancel = {}) {
        WebAuthRequest request{"https://accounts.example/connect?state=" + state, "quorin", state, nullptr};
        flow.task.emplace(hold(capture(session.start(std::move(request), std::move(cancel)), flow.outcome)));
        loop.runUntilIdle();
    }
    // A missing value and a present but empty one both come back as nullopt, while an error inside
    // the flow is thrown again in the test.
    std::optional<std::string> finishFlow(Flow& flow) {
        pumpUntil(loop, [&] { return flow.outcome.done; });
        if (flow.outcome.error) std::rethrow_exception(flow.outcome.error);
        return flow.outcome.value.value_or(std::nullopt);
    }

    ManualRunLoop loop;
    ScriptedBrowser browser;
    // Built from the loop and the browser, so both must be declared above it.
    BrowserWebAuthSession session{loop, browser.opener()};
};

TEST_F(BrowserWebAuthSessionTest, TheFlowOpensItsPageAndEndsWithTheCallbackOfItsState) {
    Flow flow;
    start(flow, "S1");
    EXPECT_EQ(browser.opened, std::vector<std::string>{"https://accounts.example/connect?state=S1"});
    EXPECT_EQ(session.waiting(), 1u);
    EXPECT_TRUE(session.deliver("quorin://auth/callback?code=abc&state=S1"));
    EXPECT_EQ(finishFlow(flow), "quorin://auth/callback?code=abc&state=S1");
    EXPECT_EQ(session.waiting(), 0u);
    EXPECT_FALSE(session.deliver("quorin://auth/callback?code=abc&state=S1"));
}

TEST_F(BrowserWebAuthSessionTest, AnAddressOfNoWaitingFlowIsIgnored) {
    Flow flow;
    start(flow, "S1");
    // Every address here fails to name S1: another state, other letter case, an extra character,
    // no state, S2 as the first state, a foreign scheme, and text that is no address.
    for (const auto* address : {
             "quorin://auth/callback?code=abc&state=S2",
             "quorin://auth/callback?code=abc&state=s1",
             "quorin://auth/callback?code=abc&state=S1x",
             "quorin://auth/callback?code=abc",
             "quorin://auth/callback?state=S2&state=S1",
             "other://auth/callback?state=S1",
             "not an address",
         })
        EXPECT_FALSE(session.deliver(address)) << address;
    EXPECT_FALSE(flow.outcome.done);
    // The scheme matches in any letter case, and of two state parameters the first counts: S1
    // before S2 is taken here, S2 before S1 was refused above. The address comes back in its own
    // spelling.
    EXPECT_TRUE(session.deliver("QUORIN://auth/callback?state=S1&state=S2"));
    EXPECT_EQ(finishFlow(flow), "QUORIN://auth/callback?state=S1&state=S2");
}

TEST_F(BrowserWebAuthSessionTest, EachAddressEndsOnlyItsOwnFlow) {
    Flow first, second;
    start(first, "A");
    start(second, "B");
    EXPECT_TRUE(session.deliver("quorin://auth/callback?state=B&code=2"));
    EXPECT_EQ(finishFlow(second), "quorin://auth/callback?state=B&code=2");
    EXPECT_FALSE(first.outcome.done);
    EXPECT_TRUE(session.deliver("quorin://auth/callback?state=A&code=1"));
    EXPECT_EQ(finishFlow(first), "quorin://auth/callback?state=A&code=1");
}

TEST_F(BrowserWebAuthSessionTest, CancellingAbandonsTheWait) {
    Flow flow;
    CancelToken cancel;
    start(flow, "S1", cancel);
    cancel.cancel();
    EXPECT_EQ(finishFlow(flow), std::nullopt);
    EXPECT_EQ(session.waiting(), 0u);
    EXPECT_FALSE(session.deliver("quorin://auth/callback?state=S1&code=abc"));
}

TEST_F(BrowserWebAuthSessionTest, APageThatCannotBeOpenedEndsTheFlowWithNothing) {
    browser.opens = false;
    Flow flow;
    start(flow, "S1");
    EXPECT_EQ(finishFlow(flow), std::nullopt);
    EXPECT_EQ(session.waiting(), 0u);
}

TEST_F(BrowserWebAuthSessionTest, ACancelWhileTheBrowserStartsOpensNoWait) {
    browser.answersAtOnce = false;
    Flow flow;
    CancelToken cancel;
    start(flow, "S1", cancel);
    cancel.cancel();
    EXPECT_EQ(finishFlow(flow), std::nullopt);
    // The browser's yes comes after the flow was cancelled and must not start a wait that no one
    // would end.
    browser.answers.at(0)(true);
    loop.runUntilIdle();
    EXPECT_EQ(session.waiting(), 0u);
}

// A quick provider can send the browser back before the desktop says the browser started.
TEST_F(BrowserWebAuthSessionTest, ACallbackBeforeTheBrowserSaysItStartedEndsTheFlow) {
    browser.answersAtOnce = false;
    Flow flow;
    start(flow, "S1");
    EXPECT_TRUE(session.deliver("quorin://auth/callback?code=abc&state=S1"));
    EXPECT_EQ(finishFlow(flow), "quorin://auth/callback?code=abc&state=S1");
    browser.answers.at(0)(true);
    loop.runUntilIdle();
    EXPECT_EQ(session.waiting(), 0u);
}

TEST_F(BrowserWebAuthSessionTest, ABrowserThatCannotStartEndsOnlyItsOwnFlow) {
    browser.answersAtOnce = false;
    Flow first, second;
    start(first, "S1");
    EXPECT_TRUE(session.deliver("quorin://auth/callback?code=abc&state=S1"));
    EXPECT_EQ(finishFlow(first), "quorin://auth/callback?code=abc&state=S1");
    start(second, "S1");
    // This late failure belongs to the first flow, which has already ended. The second flow waits
    // under the same state, so ending whatever waits for S1 would end the wrong one.
    browser.answers.at(0)(false);
    loop.runUntilIdle();
    EXPECT_EQ(session.waiting(), 1u) << "the later flow of the same state waits on";
    browser.answers.at(1)(false);
    EXPECT_EQ(finishFlow(second), std::nullopt);
    EXPECT_EQ(session.waiting(), 0u);
}

TEST_F(BrowserWebAuthSessionTest, ASecondFlowWithTheStateOfAWaitingOneIsRefused) {
    Flow first, second;
    start(first, "S1");
    start(second, "S1");
    EXPECT_EQ(finishFlow(second), std::nullopt);
    // One page for two starts: the second flow was turned away before it reached the browser.
    EXPECT_EQ(browser.opened.size(), 1u);
    EXPECT_TRUE(session.deliver("quorin://auth/callback?state=S1"));
    EXPECT_EQ(finishFlow(first), "quorin://auth/callback?state=S1");
}

} // namespace
