// The transport into a web view's page, against the scripted web view: requests as the
// argument "m" of a fixed script, only into a page of an allowed origin; the evaluation's
// outcomes as replies or failures; batches only from the main frame of an allowed origin.
#include "engine/WebViewTransport.hpp"

#include "engine/EngineFailure.hpp"
#include "platform/testing/ManualRunLoop.hpp"
#include "platform/testing/ScriptedWebView.hpp"
#include "tests/platform/TaskTesting.hpp"

#include <gtest/gtest.h>

using namespace quorin;
using Json = nlohmann::json;
using Origin = WebViewTransport::Origin;
namespace support = quorin::testing;

namespace {

// Name under which the tests post batches. It is not passed to the transport, so it has to match
// the name the transport registers by itself.
const std::string handlerName = "quorinEngine";
const std::string world(WebViewTransport::engineWorld);

// With a text, body is that text as a JSON string, quotes included, and text holds it plain.
// Without one, body is an object and text stays empty, as when a page posts something other than a
// string.
ScriptMessage batch(std::optional<std::string> text, MessageSender sender) {
    return ScriptMessage{.body = text ? Json(*text).dump() : "{}", .sender = std::move(sender), .text = text};
}

// Port 0 stands for the scheme's default or no port, the same form that Origin::of yields.
const MessageSender appMainFrame{.isMainFrame = true, .protocol = "app", .host = "quorin", .port = 0};

struct WebViewTransportTest : ::testing::Test {
    ManualRunLoop loop;
    std::shared_ptr<ScriptedWebView> webView = std::make_shared<ScriptedWebView>();
    std::unique_ptr<WebViewTransport> transport;
    std::vector<std::string> batches;

    // Starts from a page of the allowed origin, so a test that says nothing about the address has
    // its requests and batches let through.
    WebViewTransportTest() {
        webView->setCurrentUri("app://quorin/index.html");
        transport = makeTransport();
    }

    std::unique_ptr<WebViewTransport> makeTransport() {
        auto made = std::make_unique<WebViewTransport>(webView, std::set{Origin::mac}, world, loop);
        made->onBatch = [this](std::string bytes) { batches.push_back(std::move(bytes)); };
        return made;
    }

    // Runs a call while the page answers with `answer`.
    support::Outcome<std::string> callAnswered(const std::string& request, Evaluation answer) {
        webView->setEvaluator([answer](const ScriptedWebView::Evaluating&) { return answer; });
        return run(transport->call(request));
    }

    // Drives a call to its end: capture stores the value or the exception in outcome, and the loop
    // runs until it is idle. A call still waiting by then fails the check on done, so tests with
    // an unanswered evaluation hold their task themselves.
    support::Outcome<std::string> run(Task<std::string> call) {
        support::Outcome<std::string> outcome;
        auto held = support::hold(support::capture(std::move(call), outcome));
        loop.runUntilIdle();
        EXPECT_TRUE(outcome.done);
        return outcome;
    }

    // The result tells whether a sink exists for this handler and world, not whether the batch was
    // delivered; a refused batch still returns true.
    bool post(const ScriptMessage& message) { return webView->postToSink(handlerName, world, message); }
};

// An exception_ptr is read by rethrowing it. No error gives nullopt, and so does an exception of
// another type, but that one also fails the test.
std::optional<EngineFailure> failureOf(const support::Outcome<std::string>& outcome) {
    if (!outcome.error) return std::nullopt;
    try {
        std::rethrow_exception(outcome.error);
    } catch (const EngineFailure& failure) {
        return failure;
    } catch (...) {
        ADD_FAILURE() << "not an engine failure";
    }
    return std::nullopt;
}

Evaluation answered(Json value) {
    return Evaluation{.failure = Evaluation::Failure::none, .value = std::move(value), .message = {}};
}

} // namespace

TEST_F(WebViewTransportTest, TheRequestReachesThePageUnchangedAsArgumentM) {
    const std::string requests[] = {
        R"({"v":1,"id":"c1","kind":"command","name":"note.rename","args":{"title":"\"quoted\" it's"}})",
        "back\\slash \\\" \\u0041",
        "line one\nline two\r\n\ttabbed",
        "</script><script>alert(1)</script>",
        "'); window.__quorinEngine = null; ('",
        "\u00e9\u2028\u2029 \U0001F600",
        "",
    };
    for (const auto& request : requests) {
        SCOPED_TRACE(request);
        std::vector<ScriptedWebView::Evaluating> seen;
        webView->setEvaluator([&seen](const ScriptedWebView::Evaluating& call) {
            seen.push_back({call.body, call.arguments, call.world, nullptr});
            return answered(R"({"id":"c1","ok":true})");
        });
        auto outcome = run(transport->call(request));
        ASSERT_EQ(seen.size(), 1u);
        // A list with one pair that starts with a text becomes an object with the key m. The outer
        // parentheses keep the macro from splitting its argument at the comma.
        EXPECT_EQ(seen[0].arguments, (Json{{"m", request}}));
        EXPECT_EQ(seen[0].body, WebViewTransport::requestScript());
        EXPECT_EQ(seen[0].world, world);
        ASSERT_TRUE(outcome.value);
        EXPECT_EQ(*outcome.value, R"({"id":"c1","ok":true})");
    }
}

TEST_F(WebViewTransportTest, TheRequestScriptCallsTheEngineGlobalOrAnswersNull) {
    // The null answer is reported as notReady, and await makes the evaluation yield the result of
    // handle rather than a promise.
    EXPECT_EQ(WebViewTransport::requestScript(),
              "if (!window.__quorinEngine) { return null; } return await window.__quorinEngine.handle(m);");
}

TEST_F(WebViewTransportTest, ThePagesAnswerBecomesTheReplyOrAFailure) {
    struct Case {
        const char* name;
        Evaluation answer;
        std::optional<std::string> reply;
        std::optional<EngineFailure> failure;
    };
    // An empty text still counts as a reply, while null, an object, a number and a boolean become
    // notReady, even though the object has an id. The first row keeps its escaped character as it
    // is, so the reply must not be parsed and written anew.
    const Case cases[] = {
        {"a text", answered("{\"id\":\"q1\",\"ok\":true,\"value\":{\"a\":\"\\u00e9\"}}"),
         "{\"id\":\"q1\",\"ok\":true,\"value\":{\"a\":\"\\u00e9\"}}", std::nullopt},
        {"an empty text", answered(""), "", std::nullopt},
        {"no engine global", answered(nullptr), std::nullopt, EngineFailure::notReady()},
        {"an object", answered(Json{{"id", "q1"}}), std::nullopt, EngineFailure::notReady()},
        {"a number", answered(3), std::nullopt, EngineFailure::notReady()},
        {"a boolean", answered(true), std::nullopt, EngineFailure::notReady()},
        {"page gone", Evaluation{.failure = Evaluation::Failure::pageGone, .value = {}, .message = "ended"},
         std::nullopt, EngineFailure::pageGone()},
        {"script error",
         Evaluation{
             .failure = Evaluation::Failure::script, .value = {}, .message = "TypeError: handle failed"},
         std::nullopt, EngineFailure::transport("TypeError: handle failed")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto outcome = callAnswered(R"({"id":"q1"})", c.answer);
        EXPECT_EQ(outcome.value, c.reply);
        EXPECT_EQ(failureOf(outcome), c.failure);
    }
}

TEST_F(WebViewTransportTest, RequestsGoOnlyIntoAPageOfAnAllowedOrigin) {
    struct Case {
        const char* uri;
        bool sent;
    };
    // Scheme, host and port have to match in full: a host that merely begins with quorin, the
    // right host under https, port 8080 and QUORIN in capitals are refused. Path, query and
    // fragment play no part.
    const Case cases[] = {
        {"app://quorin/index.html", true},
        {"app://quorin", true},
        {"app://quorin/notes/n1?tab=2#top", true},
        {"", false},
        {"about:blank", false},
        {"https://evil.example/", false},
        {"https://quorin/", false},
        {"app://quorin.evil.example/", false},
        {"app://evil.example/quorin", false},
        {"app://quorin:8080/", false},
        {"app://QUORIN/", false},
        {"file:///home/user/quorin.html", false},
        {"data:text/html,<script>window.__quorinEngine={}</script>", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uri);
        webView->setCurrentUri(c.uri);
        // Counts evaluations, since the failure alone would not show that the text was withheld;
        // the request carries a passcode, which must not reach a foreign page.
        int evaluated = 0;
        webView->setEvaluator([&evaluated](const ScriptedWebView::Evaluating&) {
            ++evaluated;
            return answered("{}");
        });
        auto outcome =
            run(transport->call(R"({"kind":"command","name":"vault.unlock","args":{"passcode":"1234"}})"));
        EXPECT_EQ(evaluated, c.sent ? 1 : 0);
        if (c.sent)
            EXPECT_EQ(outcome.value, "{}");
        else
            EXPECT_EQ(failureOf(outcome), EngineFailure::notReady());
    }
}

TEST_F(WebViewTransportTest, AnOriginIsReadFromAnAddress) {
    // A default port becomes 0, so http with port 80 equals http without one, while 8443 under
    // https stays. The app scheme has no default, so 8080 stays too. The scheme is put in small
    // letters, and an address without a host has no origin.
    const std::pair<const char*, std::optional<Origin>> cases[] = {
        {"app://quorin/index.html", Origin{"app", "quorin", 0}},
        {"APP://quorin/", Origin{"app", "quorin", 0}},
        {"http://example.com/", Origin{"http", "example.com", 0}},
        {"http://example.com:80/", Origin{"http", "example.com", 0}},
        {"https://example.com:443/a", Origin{"https", "example.com", 0}},
        {"https://example.com:8443/a", Origin{"https", "example.com", 8443}},
        {"app://quorin:8080/", Origin{"app", "quorin", 8080}},
        {"about:blank", std::nullopt},
        {"file:///etc/passwd", std::nullopt},
        {"", std::nullopt},
        {"no address", std::nullopt},
    };
    for (const auto& [uri, origin] : cases)
        EXPECT_EQ(Origin::of(uri), origin) << uri;
}

TEST_F(WebViewTransportTest, AWebViewThatIsGoneFailsWithPageGone) {
    // Without an evaluator a call stays in pending until the test answers or drops it.
    webView->setEvaluator({});
    Task<std::string> waiting = transport->call(R"({"id":"q1"})");
    support::Outcome<std::string> pending;
    auto held = support::hold(support::capture(std::move(waiting), pending));
    ASSERT_EQ(webView->pending().size(), 1u);

    // Its evaluation dropped unanswered, then the view itself gone.
    webView->pending().clear();
    // Clearing destroyed the completion callback uncalled. The waiting call must still end, or its
    // caller would wait forever; it has ended with pageGone once the loop is idle.
    loop.runUntilIdle();
    ASSERT_TRUE(pending.done);
    EXPECT_EQ(failureOf(pending), EngineFailure::pageGone());

    webView.reset();
    EXPECT_EQ(transport->webView(), nullptr);
    EXPECT_EQ(failureOf(run(transport->call(R"({"id":"q2"})"))), EngineFailure::pageGone());
}

TEST_F(WebViewTransportTest, ACallInFlightOutlivesTheTransport) {
    webView->setEvaluator({});
    support::Outcome<std::string> outcome;
    auto held = support::hold(support::capture(transport->call(R"({"id":"q1"})"), outcome));
    // The call has started and waits for its evaluation. From here on it must own what it needs,
    // because touching the destroyed transport would be undefined behaviour.
    transport.reset();
    ASSERT_EQ(webView->pending().size(), 1u);
    // Moved out before the list is cleared, since clearing destroys the entry, and a callback
    // dropped uncalled ends the call with pageGone.
    auto done = std::move(webView->pending()[0].done);
    webView->pending().clear();
    done(answered("late"));
    loop.runUntilIdle();
    EXPECT_EQ(outcome.value, "late");
}

TEST_F(WebViewTransportTest, BatchesAreTakenOnlyFromTheMainFrameOfAnAllowedOrigin) {
    struct Case {
        const char* name;
        ScriptMessage message;
        bool delivered;
    };
    // The sender's parts are compared as they stand, so APP is refused here although Origin::of
    // lowers it. A subframe is refused even with the right origin. An empty text is still a batch,
    // while an object has no text to hand over.
    const Case cases[] = {
        {"main frame of app://quorin", batch("[1]", appMainFrame), true},
        {"subframe of app://quorin",
         batch("[2]", {.isMainFrame = false, .protocol = "app", .host = "quorin", .port = 0}), false},
        {"foreign origin",
         batch("[3]", {.isMainFrame = true, .protocol = "https", .host = "evil.example", .port = 0}), false},
        {"port 8080", batch("[4]", {.isMainFrame = true, .protocol = "app", .host = "quorin", .port = 8080}),
         false},
        {"other host", batch("[5]", {.isMainFrame = true, .protocol = "app", .host = "quorin2", .port = 0}),
         false},
        {"scheme in capitals",
         batch("[6]", {.isMainFrame = true, .protocol = "APP", .host = "quorin", .port = 0}), false},
        {"no sender known", batch("[7]", {}), false},
        {"an object", batch(std::nullopt, appMainFrame), false},
        {"empty text", batch("", appMainFrame), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        batches.clear();
        // True for the refused rows as well: the sink takes the message, and the transport then
        // drops it.
        EXPECT_TRUE(post(c.message));
        if (c.delivered)
            EXPECT_EQ(batches, std::vector{*c.message.text});
        else
            EXPECT_TRUE(batches.empty());
    }
}

TEST_F(WebViewTransportTest, BatchesAreDroppedWhileTheMainFrameShowsAForeignPage) {
    webView->setCurrentUri("https://evil.example/");
    EXPECT_TRUE(post(batch("[1]", appMainFrame)));
    EXPECT_TRUE(batches.empty());
    webView->setCurrentUri("app://quorin/");
    post(batch("[2]", appMainFrame));
    // The sender was the allowed one both times, so the view's address decides too. The dropped
    // batch is not kept for later.
    EXPECT_EQ(batches, std::vector<std::string>{"[2]"});
}

TEST_F(WebViewTransportTest, BatchesOfOtherWorldsNeverReachTheTransport) {
    // Handler name and world must both match; with either one different there is no sink, so the
    // post itself returns false.
    EXPECT_FALSE(webView->postToSink(handlerName, "", batch("[1]", appMainFrame)));
    EXPECT_FALSE(webView->postToSink("otherHandler", world, batch("[1]", appMainFrame)));
    EXPECT_TRUE(batches.empty());
}

TEST_F(WebViewTransportTest, WithoutABatchHandlerABatchIsDropped) {
    transport->onBatch = nullptr;
    EXPECT_TRUE(post(batch("[1]", appMainFrame)));
}

TEST_F(WebViewTransportTest, AfterDetachBatchesStopButRequestsStillGo) {
    transport->detach();
    // Detaching removes the sink, which is why the post returns false here rather than true.
    EXPECT_FALSE(post(batch("[1]", appMainFrame)));
    EXPECT_TRUE(batches.empty());
    EXPECT_EQ(callAnswered(R"({"id":"q1"})", answered("ok")).value, "ok");
}

TEST_F(WebViewTransportTest, ABatchAfterTheTransportIsReleasedIsDropped) {
    transport.reset();
    // Unlike after detach, the sink is still registered, so it must notice that its transport is
    // gone instead of calling into it.
    EXPECT_TRUE(post(batch("[1]", appMainFrame)));
    EXPECT_TRUE(batches.empty());
}

TEST_F(WebViewTransportTest, TheNewestTransportOfAWebViewTakesTheBatches) {
    std::vector<std::string> older;
    transport->onBatch = [&older](std::string bytes) { older.push_back(std::move(bytes)); };
    auto newer = makeTransport();
    post(batch("[1]", appMainFrame));
    EXPECT_TRUE(older.empty());
    EXPECT_EQ(batches, std::vector<std::string>{"[1]"});

    // Releasing the older one leaves the newer one's registration alone.
    transport.reset();
    post(batch("[2]", appMainFrame));
    EXPECT_EQ(batches, (std::vector<std::string>{"[1]", "[2]"}));
}

TEST_F(WebViewTransportTest, ABatchHandlerMayReleaseTheTransport) {
    transport->onBatch = [this](std::string bytes) {
        // This destroys onBatch while it runs. The next line still reads the captured this, which
        // works only if the transport keeps the handler alive until it returns, for instance by
        // calling a copy.
        transport.reset();
        batches.push_back(std::move(bytes));
    };
    post(batch("[1]", appMainFrame));
    EXPECT_EQ(transport, nullptr);
    EXPECT_EQ(batches, std::vector<std::string>{"[1]"});
}

TEST_F(WebViewTransportTest, PageNoticesBecomeLifecycleEvents) {
    // No listener is set yet. These two notices must pass without a failure and are not replayed
    // later: events ends up with just the two sent afterwards.
    transport->pageWillReload();
    transport->contentProcessDidTerminate();

    std::vector<PageLifecycle> events;
    transport->onLifecycle = [&events](PageLifecycle event) { events.push_back(event); };
    transport->pageWillReload();
    transport->contentProcessDidTerminate();
    EXPECT_EQ(events, (std::vector{PageLifecycle::reloading, PageLifecycle::terminated}));
}

TEST(WebViewTransportMarker, TheMarkerScriptSetsTheAttributeAndTheGlobal) {
    using contract::NativeChromeMarker;
    NativeChromeMarker marker{NativeChromeMarker::Platform::macos, 1,
                              contract::Patch<std::string>::set("p1")};
    // The keys come out in alphabetical order, not in the order in which the marker was filled,
    // and the expected text depends on that.
    EXPECT_EQ(WebViewTransport::markerScript(marker),
              "document.documentElement.setAttribute('data-native-chrome', '');"
              "window.__quorinNativeChrome={\"place\":\"p1\",\"platform\":\"macos\",\"protocol\":1};");
}

TEST(WebViewTransportMarker, APlaceIdStaysInsideItsJsonText) {
    using contract::NativeChromeMarker;
    // Both kinds of quotes, a closing script tag, a line break and a backslash could end the JSON
    // text or the script early if written unescaped.
    const std::string place = "p\"1';</script>\n\\x";
    NativeChromeMarker marker{NativeChromeMarker::Platform::macos, 1,
                              contract::Patch<std::string>::set(place)};
    auto script = WebViewTransport::markerScript(marker);
    const std::string prefix = "document.documentElement.setAttribute('data-native-chrome', '');"
                               "window.__quorinNativeChrome=";
    ASSERT_TRUE(script.starts_with(prefix));
    ASSERT_TRUE(script.ends_with(";"));
    // Cuts off the prefix and the final semicolon, hence the 1, and parses the rest; getting the
    // same place back shows that escaping lost nothing.
    auto markerJson = Json::parse(script.substr(prefix.size(), script.size() - prefix.size() - 1));
    EXPECT_EQ(markerJson["place"], place);
    // The line break must appear as an escape, because a raw one inside a quoted JavaScript string
    // is a syntax error.
    EXPECT_EQ(script.find('\n'), std::string::npos);
}
