/*
 * Runs scripts in a real web view and checks what crosses between C++ and the page: arguments
 * going in, results and failures coming back, and messages from a separate script world. It also
 * compiles content rule lists into the engine's store and shows that the offline rules stop a
 * request before it reaches a local server. Much of this work finishes on the main loop, so a test
 * starts it, lets the callback or coroutine fill an optional, and spins until that optional holds
 * a value.
 */
#include "shell/ContentRules.hpp"
#include "tests/browser/BrowserFixture.hpp"
#include "tests/support/CountingServer.hpp"

using namespace quorin;
using json::Json;

namespace {

using WebKitView = quorin::testing::BrowserTest;

TEST_F(WebKitView, ArgumentsArriveAsTheValuesTheyAre) {
    openWindow();
    ASSERT_TRUE(pageShows("document.body.dataset.host === 'ready'"));
    // The text holds quotes, a closing script tag and a backslash, which would break a script that
    // had its arguments pasted in as source. The list mixes types and nests an empty array, so a
    // lossy conversion shows up in the comparison.
    const Json arguments{{"text", "a \"quoted\" </script> \\ text"},
                         {"list", {1, nullptr, true, "x", {{"deep", Json::array()}}}},
                         {"nothing", nullptr},
                         {"number", 2.5}};
    EXPECT_EQ(value("return {text, list, nothing, number};", arguments), arguments);
    // What the function throws is a script failure with its message.
    const auto thrown = evaluate("throw new Error('broken ' + word);", {{"word", "here"}});
    EXPECT_EQ(thrown.failure, Evaluation::Failure::script);
    EXPECT_NE(thrown.message.find("broken here"), std::string::npos) << thrown.message;
    // Names that are not identifiers are never written into the script.
    EXPECT_EQ(evaluate("return 1;", {{"a); alert(1); (", 1}}).failure, Evaluation::Failure::script);
}

TEST_F(WebKitView, AWorldOfOurOwnIsApartFromThePage) {
    openWindow();
    ASSERT_TRUE(pageShows("document.body.dataset.host === 'ready'"));
    std::vector<ScriptMessage> heard;
    view->view().addMessageSink("quorinProbe", "quorin-probe",
                                [&](const ScriptMessage& message) { heard.push_back(message); });
    EXPECT_EQ(value("return typeof quorinHost;"), "object");
    std::optional<Evaluation> inWorld;
    // The callback's result and the posted message come by separate routes, so the wait below
    // needs both and assumes no order between them.
    view->view().evaluateFunction(
        "window.webkit.messageHandlers.quorinProbe.postMessage(word); return typeof quorinHost;",
        {{"word", "hello"}}, "quorin-probe", [&](Evaluation done) { inWorld = std::move(done); });
    ASSERT_TRUE(spinUntil([&] { return inWorld.has_value() && heard.size() == 1; }));
    EXPECT_EQ(inWorld->value, "undefined");
    EXPECT_EQ(heard[0].text, "hello");
    EXPECT_EQ(heard[0].body, "\"hello\"");
    EXPECT_EQ(heard[0].sender, (MessageSender{true, "app", "quorin", 0}));
    // The page's world has no way to that sink.
    EXPECT_EQ(value("return typeof window.webkit.messageHandlers.quorinProbe;"), "undefined");

    view->view().removeMessageSink("quorinProbe", "quorin-probe");
    // With the sink gone the handler is undefined, so calling postMessage on it throws, and that
    // surfaces as a script failure.
    const auto after = evaluate("window.webkit.messageHandlers.quorinProbe.postMessage('again');", {});
    EXPECT_EQ(after.failure, Evaluation::Failure::script);
    // Gives a message that was still delivered time to arrive; checking the count at once could
    // pass too early.
    spinFor(std::chrono::milliseconds(100));
    EXPECT_EQ(heard.size(), 1u);
}

TEST_F(WebKitView, RuleListsAreCompiledOnceAndOldVersionsCleared) {
    auto* store = host->engine.ruleStore();
    ASSERT_NE(store, nullptr);
    // The coroutine lambda captures nothing and takes all it needs as parameters, because captures
    // would die with the temporary lambda while the coroutine is suspended. `made` is passed by
    // reference, so this function waits for it to be filled before returning. An empty optional
    // means unfinished; a null list inside it means the compile failed.
    auto compile = [&](const std::string& base, const std::string& rules) {
        std::optional<std::shared_ptr<ContentRuleList>> made;
        spawn(host->loop,
              [](RunLoop& loop, std::string base, std::string rules, ContentRuleStore* store,
                 std::optional<std::shared_ptr<ContentRuleList>>& made) -> Task<void> {
                  made = co_await compileContentRuleList(loop, std::move(base), std::move(rules), store);
              }(host->loop, base, rules, store, made));
        EXPECT_TRUE(spinUntil([&] { return made.has_value(); }));
        return made.value_or(nullptr);
    };
    // Sorted, so the comparisons below don't depend on the order in which the store reports its
    // names.
    auto identifiers = [&] {
        std::optional<std::vector<std::string>> names;
        store->identifiers([&](std::vector<std::string> found) { names = std::move(found); });
        EXPECT_TRUE(spinUntil([&] { return names.has_value(); }));
        auto sorted = names.value_or(std::vector<std::string>{});
        std::ranges::sort(sorted);
        return sorted;
    };

    const std::string older = R"([{"trigger":{"url-filter":"^https?://"},"action":{"type":"block"}}])";
    ASSERT_TRUE(compile("quorin-offline", older));
    ASSERT_TRUE(compile("quorin-library", older));
    // Same base as the first compile but different rules, so the identifier changes and the older
    // offline list must go. The library list has another base and stays.
    const auto offline = compile("quorin-offline", std::string(offlineRules));
    ASSERT_TRUE(offline);
    EXPECT_EQ(offline->identifier(), contentRuleListIdentifier(offlineRulesBase, offlineRules));
    EXPECT_EQ(identifiers(), (std::vector<std::string>{contentRuleListIdentifier("quorin-library", older),
                                                       offline->identifier()}));
    // A failed compile returns null and still clears the offline list compiled before it, leaving
    // only the library entry.
    EXPECT_EQ(compile("quorin-offline", "this is not JSON"), nullptr);
    EXPECT_EQ(identifiers(), (std::vector<std::string>{contentRuleListIdentifier("quorin-library", older)}));
}

TEST_F(WebKitView, OfflineRulesKeepThePageOffTheNetwork) {
    quorin::testing::CountingServer server;
    ASSERT_TRUE(server.listening());
    const auto address = server.address();

    // The no-cors mode lets a cross-origin fetch resolve without CORS headers, and the rejection
    // handler turns a blocked request into text, so both outcomes come back as ordinary values.
    const std::string ask =
        "return await fetch(address, {mode: \"no-cors\"}).then(() => 'reached', (error) => String(error));";
    openWindow();
    ASSERT_TRUE(pageShows("document.body.dataset.host === 'ready'"));
    EXPECT_EQ(value(ask, {{"address", address}}), "reached");
    EXPECT_EQ(server.hits, 1);

    std::optional<bool> installed;
    spawn(host->loop, [](WebViewFactory& factory, std::optional<bool>& installed) -> Task<void> {
        co_await factory.installOfflineRules(true);
        installed = true;
    }(*host->factory, installed));
    ASSERT_TRUE(spinUntil([&] { return installed.has_value(); }));
    gtk_window_destroy(GTK_WINDOW(window));
    window = nullptr;
    openWindow();
    ASSERT_TRUE(pageShows("document.body.dataset.host === 'ready'"));
    EXPECT_NE(value(ask, {{"address", address}}), "reached");
    // The count is still 1 from the first fetch, so the second was stopped before reaching the
    // server and did not merely fail on the way back.
    EXPECT_EQ(server.hits, 1);
    // The application's own scheme is untouched.
    EXPECT_EQ(value("return (await fetch('/app.css')).status;"), 200);
}

} // namespace
