/*
 * Follows a page's call from its JSON text to its reply. The first tests use the parsing and reply
 * functions directly, with a BridgeBodies that holds payloads travelling apart from the call text.
 * The fixture tests send whole calls through a MessageRouter whose work runs on a manual loop, so
 * they post, then run the loop, then read the collected replies. Refused calls differ: they are
 * answered before the loop runs.
 */
#include "shell/MessageRouter.hpp"

#include "platform/Awaitables.hpp"
#include "platform/testing/ManualRunLoop.hpp"
#include "platform/testing/ScriptedWebView.hpp"
#include "tests/support/LogCapture.hpp"

#include <gtest/gtest.h>

#include <regex>

using namespace quorin;
using json::Json;
using namespace std::chrono_literals;

namespace {

// The sender that parseCall accepts: main frame, scheme app, host quorin, port 0. Tests that are
// not about the sender use it so that nothing else can cause a refusal.
const MessageSender ownPage{true, "app", "quorin", 0};

std::string callText(const Json& call) {
    return call.dump();
}

TEST(ParseCall, OnlyTheOwnPagesMainFrame) {
    BridgeBodies bodies;
    const auto body = callText({{"plugin", "QuorinHost"}, {"method", "ping"}});
    // Each entry changes one field of ownPage, so every part of the sender is shown to matter by
    // itself. The last one shows that the scheme is compared with case: APP is refused where app
    // passes.
    const MessageSender refused[] = {
        {false, "app", "quorin", 0},   {true, "https", "quorin", 0}, {true, "app", "evil", 0},
        {true, "app", "quorin", 8080}, {true, "APP", "quorin", 0},
    };
    for (const auto& sender : refused)
        EXPECT_EQ(parseCall(sender, body, bodies), ParsedCall(CallRefusal::notOwnPage)) << sender.host;
    // The call has no options member, yet the parsed call carries an empty object, so code behind
    // the parser can look up options without testing for null.
    EXPECT_EQ(parseCall(ownPage, body, bodies), ParsedCall(BridgeCall{"QuorinHost", "ping", Json::object()}));
}

TEST(ParseCall, UnreadableCalls) {
    BridgeBodies bodies;
    // Forty characters in 80 bytes, which tells a limit counted in characters from one counted in
    // bytes. With an x appended it has 41 characters and must be refused.
    std::string plugin40;
    for (int i = 0; i < 40; ++i)
        plugin40 += "\xc3\xa9"; // two bytes, one character
    // The entries go from text that is no JSON object, through missing and non-string members, to
    // names that are too long or badly formed. A method name may not be empty, start with a digit,
    // or contain a hyphen or a non-ASCII letter. The last entry is a valid object followed by more
    // text, so the parser has to consume the whole body.
    const std::string cases[] = {
        "not json",
        "[]",
        "\"text\"",
        callText({{"method", "ping"}}),
        callText({{"plugin", "QuorinHost"}}),
        callText({{"plugin", 1}, {"method", "ping"}}),
        callText({{"plugin", "QuorinHost"}, {"method", true}}),
        callText({{"plugin", std::string(41, 'P')}, {"method", "ping"}}),
        callText({{"plugin", plugin40 + "x"}, {"method", "ping"}}),
        callText({{"plugin", "QuorinHost"}, {"method", std::string(81, 'm')}}),
        callText({{"plugin", "QuorinHost"}, {"method", "1ping"}}),
        callText({{"plugin", "QuorinHost"}, {"method", "lib-info"}}),
        callText({{"plugin", "QuorinHost"}, {"method", ""}}),
        callText({{"plugin", "QuorinHost"}, {"method", "p\xc3\xa9ng"}}),
        "{\"plugin\":\"QuorinHost\",\"method\":\"ping\"} trailing",
    };
    for (const auto& body : cases)
        EXPECT_EQ(parseCall(ownPage, body, bodies), ParsedCall(CallRefusal::unreadable)) << body;

    // Both names sit exactly on their limits, 40 characters for the plugin and 80 for the method.
    // Together with the 41 and 81 character cases above, this fixes the limits as inclusive.
    const auto longest =
        parseCall(ownPage, callText({{"plugin", plugin40}, {"method", std::string(80, 'm')}}), bodies);
    EXPECT_TRUE(std::holds_alternative<BridgeCall>(longest));
}

// The fuzz program checks accepted calls with isPluginName, so both must give one answer.
TEST(ParseCall, PluginNamesAreOneToFortyCharactersWithoutControls) {
    BridgeBodies bodies;
    const auto repeated = [](std::string_view text, int times) {
        std::string out;
        for (int i = 0; i < times; ++i)
            out += text;
        return out;
    };
    // Three code points (4, 3 and 4 bytes) joined into one visible character. Forty of them take
    // 440 bytes and 120 code points and still pass, so the limit counts neither bytes nor code
    // points.
    const std::string coder = "\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB"; // one character, 11 bytes
    // A letter and a combining mark, two code points that count as one. Forty make 120 bytes and
    // are accepted; one more is refused.
    const std::string accent = "e\xCC\x81";                                   // one character, 3 bytes
    // Each name is paired with whether it is accepted. Names with a NUL are built with an explicit
    // length or by appending a char, because a string made from a plain literal would end at the
    // NUL. The last two names are exactly 40 characters long, so it is the control character and
    // not the length that gets them refused.
    const std::pair<std::string, bool> cases[] = {
        {"QuorinHost", true},
        {"", false},
        {repeated(coder, 40), true},
        {repeated(coder, 41), false},
        {repeated(accent, 40), true},
        {repeated(accent, 41), false},
        {std::string("Quorin\0", 7), false},
        {std::string(1, '\0'), false},
        {"Quo\trin", false},
        {"Quorin\n", false},
        {"\x1B[31mQuorin", false},
        {"Quorin\x7F", false},
        {"Quorin\xC2\x80", false}, // U+0080
        {"Quorin\xC2\x9F", false}, // U+009F
        {"Quorin\xC2\xA0", true},  // U+00A0, a no-break space, is no control
        {repeated(coder, 39) + "\t", false},
        {std::string(39, 'P') + '\0', false},
    };
    for (const auto& [name, accepted] : cases) {
        // Printed as JSON text, so that a tab, NUL or escape character shows as an escape sequence
        // in a failure message.
        const auto shown = Json(name).dump();
        EXPECT_EQ(isPluginName(name), accepted) << shown;
        // The method is a valid constant, so the plugin name alone decides whether the call is
        // accepted.
        const auto parsed = parseCall(ownPage, callText({{"plugin", name}, {"method", "ping"}}), bodies);
        EXPECT_EQ(parsed, accepted ? ParsedCall(BridgeCall{name, "ping", Json::object()})
                                   : ParsedCall(CallRefusal::unreadable))
            << shown;
    }

    const std::string fuzzFinding =
        R"({"plugin":"Quorin\u0000","method":"m0","options":[1,{"a":-0.0,"b":1e308,"c":"\ud83d\ude00"}]})";
    EXPECT_EQ(parseCall(ownPage, fuzzFinding, bodies), ParsedCall(CallRefusal::unreadable));
}

TEST(ParseCall, OptionsThatAreNoObjectAreEmpty) {
    BridgeBodies bodies;
    // Options of the wrong type do not refuse the call; an empty object takes their place.
    for (const Json& options : {Json::array({1}), Json("text"), Json(nullptr), Json(3)}) {
        const auto parsed =
            parseCall(ownPage, callText({{"plugin", "P"}, {"method", "m"}, {"options", options}}), bodies);
        EXPECT_EQ(parsed, ParsedCall(BridgeCall{"P", "m", Json::object()})) << options.dump();
    }
    // A bodyId that is not a string is ignored, and the inline options stand.
    const auto parsed = parseCall(
        ownPage, callText({{"plugin", "P"}, {"method", "m"}, {"options", {{"a", 1}}}, {"bodyId", 5}}),
        bodies);
    EXPECT_EQ(parsed, ParsedCall(BridgeCall{"P", "m", {{"a", 1}}}));
}

TEST(ParseCall, OptionsFromAPostedBodyAreTakenOnce) {
    BridgeBodies bodies;
    // The large options are stored under an id before the call that names this id is parsed.
    ASSERT_TRUE(bodies.storeCallBody("big-call-1", toBytes(R"({"passphrase":"s3cret"})")));
    // The call has both a bodyId and inline options. The stored body wins, so the value "ignored"
    // must not appear in the result.
    const auto call = callText({{"plugin", "QuorinShell"},
                                {"method", "libUnlock"},
                                {"bodyId", "big-call-1"},
                                {"options", {{"passphrase", "ignored"}}}});
    EXPECT_EQ(parseCall(ownPage, call, bodies),
              ParsedCall(BridgeCall{"QuorinShell", "libUnlock", {{"passphrase", "s3cret"}}}));
    // The first parse took the body out of the store. The same call again is refused and does not
    // fall back to its inline options.
    EXPECT_EQ(parseCall(ownPage, call, bodies), ParsedCall(CallRefusal::bodyMissing));

    // A stored body must be a JSON object. Unlike inline options of the wrong type, which become
    // empty, these refuse the call, with the same answer as a body that is absent.
    for (const char* stored : {"[1]", "not json", "", "\"text\""}) {
        ASSERT_TRUE(bodies.storeCallBody("bad-body-1", toBytes(stored)));
        EXPECT_EQ(parseCall(ownPage, callText({{"plugin", "P"}, {"method", "m"}, {"bodyId", "bad-body-1"}}),
                            bodies),
                  ParsedCall(CallRefusal::bodyMissing))
            << stored;
        // The body is used up even though it could not be read, so failed calls leave nothing
        // behind and the next round can store under the same id.
        EXPECT_EQ(bodies.callCount(), 0u) << stored;
    }
}

TEST(Replies, InlineUpToTheLimitThenAsABody) {
    BridgeBodies bodies;
    // {"t":"..."} is 8 bytes around the text.
    const Json exact = {{"t", std::string(inlineReplyLimit - 8, 'x')}};
    // Guards the arithmetic above: if the wrapper were not 8 bytes, the test would miss the
    // boundary.
    ASSERT_EQ(exact.dump().size(), inlineReplyLimit);
    const auto inlined = successReply(exact, bodies);
    // The result travels as a string of JSON text inside the reply, not as a nested object, so a
    // reader has to parse it a second time.
    EXPECT_EQ(inlined, (Json{{"ok", true}, {"json", exact.dump()}}));
    EXPECT_EQ(bodies.replyCount(), 0u);

    // One byte over the limit: limit - 7 characters plus the 8 bytes around them.
    const Json larger = {{"t", std::string(inlineReplyLimit - 7, 'x')}};
    const auto stored = successReply(larger, bodies);
    ASSERT_TRUE(stored.contains("bodyId"));
    // Just ok and bodyId: the reply must not carry the large text inline as well.
    EXPECT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored["ok"], true);
    const auto id = stored["bodyId"].get<std::string>();
    EXPECT_TRUE(std::regex_match(id, std::regex("^[0-9a-f]{32}$"))) << id;
    // The stored bytes equal the text that would have been sent inline, so a reader can parse
    // either form in the same way.
    EXPECT_EQ(bodies.takeReplyBody(id), toBytes(larger.dump()));
}

TEST(Replies, FailuresAndAnswersThatCannotBeSent) {
    BridgeBodies bodies;
    // Expected when a result cannot be turned into JSON text. The page then gets an ordinary error
    // reply, and no exception leaves successReply.
    const Json sendFailure = {{"ok", false},
                              {"error", {{"code", "io"}, {"message", "Quorin couldn't send that answer."}}}};
    // NaN has no form in JSON.
    EXPECT_EQ(successReply({{"level", std::nan("")}}, bodies), sendFailure);
    // A lone 0xC3 starts a two-byte UTF-8 sequence that never ends, so the string is not valid
    // text.
    EXPECT_EQ(successReply({{"text", std::string("\xc3")}}, bodies), sendFailure);
    // The path member appears when the error carries a path; the busy error below has none and its
    // reply omits the member.
    EXPECT_EQ(errorReply(std::make_exception_ptr(BridgeError("not_found", "No such file.", "a.qnote"))),
              (Json{{"ok", false},
                    {"error", {{"code", "not_found"}, {"message", "No such file."}, {"path", "a.qnote"}}}}));
    EXPECT_EQ(errorReply(std::make_exception_ptr(BridgeError("busy", "Busy."))),
              (Json{{"ok", false}, {"error", {{"code", "busy"}, {"message", "Busy."}}}}));
    // An exception that is no BridgeError is reported under the code io, with its own message.
    EXPECT_EQ(errorReply(std::make_exception_ptr(std::runtime_error("Disk gone."))),
              (Json{{"ok", false}, {"error", {{"code", "io"}, {"message", "Disk gone."}}}}));
}

// A desktop router whose calls wait on the loop's clock for as many seconds as they ask.
class SlowDesktop final : public DesktopCalls {
  public:
    explicit SlowDesktop(RunLoop& loop) : loop(loop) {}
    // A coroutine that takes its arguments by value. They then live in its frame across the wait,
    // where references to the caller's strings could dangle.
    Task<json::Json> routeDesktopCall(std::string method, json::Json options) override {
        // Without a "seconds" option the wait is zero. It comes before the test for "fail", so
        // failures arrive late too.
        co_await sleepFor(loop, std::chrono::seconds(options.value("seconds", 0)));
        if (method == "fail")
            throw BridgeError("busy", "Quorin is already recording a call in another window.");
        co_return Json{{"method", method}};
    }
    // Not owned. The loop has to outlive each call that is still waiting on it.
    RunLoop& loop;
};

// Gives each test a router over one manual loop and one body store that the test can also reach.
// Time stands still until a test advances the loop.
class MessageRouterTest : public ::testing::Test {
  protected:
    // Without a desktop router, QuorinDesktop calls are answered as unavailable. The version given
    // here is the one that ping reports.
    std::shared_ptr<MessageRouter> makeRouter(std::shared_ptr<DesktopCalls> desktop = nullptr) {
        // The callback counts its uses in the fixture, so a test can tell whether a call got far
        // enough to ask for the place. It captures this, so the router must not call it once the
        // fixture is gone.
        BridgeContext context{[this] {
                                  ++placeAsked;
                                  return std::optional<std::string>("library");
                              },
                              nullptr, nullptr};
        return MessageRouter::make(
            {context, bodies, ShellServices{loop, nullptr, nullptr, nullptr}, std::move(desktop), "1.2.3"});
    }

    // Posts a call and collects its replies.
    std::shared_ptr<std::vector<Json>> post(MessageRouter& router, const Json& call,
                                            MessageSender sender = ownPage) {
        // Shared with the callback, because the reply may come long after post has returned or
        // after the caller has dropped the result. Collecting into a vector also reveals a call
        // that is answered twice.
        auto replies = std::make_shared<std::vector<Json>>();
        router.receiveCall({call.dump(), sender},
                           [replies](const Json& reply) { replies->push_back(reply); });
        return replies;
    }

    // Unpacks a successful inline reply by parsing its "json" text. A reply without that member,
    // such as one that carries a bodyId, yields JSON null.
    static Json result(const Json& reply) {
        EXPECT_EQ(reply.value("ok", false), true) << reply.dump();
        return json::parse(reply.value("json", "null"));
    }

    ManualRunLoop loop;
    // Shared with the router, so tests can store call bodies for it and take the reply bodies it
    // leaves.
    std::shared_ptr<BridgeBodies> bodies = std::make_shared<BridgeBodies>();
    int placeAsked = 0;
};

// The exact reply for an error without a path. Comparison covers the whole object, so an extra
// member would fail the test.
Json error(const char* code, const std::string& message) {
    return {{"ok", false}, {"error", {{"code", code}, {"message", message}}}};
}

TEST_F(MessageRouterTest, RefusedCallsAreAnsweredAtOnceAndNotDispatched) {
    auto router = makeRouter();
    // One call for each kind of refusal: a sender outside the main frame, a malformed method name,
    // and a body that was not stored.
    const auto foreign =
        post(*router, {{"plugin", "QuorinShell"}, {"method", "libInfo"}}, {false, "app", "quorin", 0});
    const auto unreadable = post(*router, {{"plugin", "QuorinShell"}, {"method", "lib-info"}});
    const auto missing =
        post(*router, {{"plugin", "QuorinShell"}, {"method", "libInfo"}, {"bodyId", "never-posted"}});
    EXPECT_EQ(*foreign, std::vector<Json>{error("not_allowed", "Only Quorin's own page may ask that.")});
    EXPECT_EQ(*unreadable, std::vector<Json>{error("invalid_argument", "Quorin couldn't read that call.")});
    EXPECT_EQ(*missing, std::vector<Json>{error("invalid_argument", "That call's body went missing.")});
    // Zero tasks run means the refusals queued no work, and placeAsked shows that the context was
    // not consulted either.
    EXPECT_EQ(loop.runUntilIdle(), 0u);
    EXPECT_EQ(placeAsked, 0);
}

TEST_F(MessageRouterTest, AViewHandsItsPagesMessagesToTheRouter) {
    auto router = makeRouter();
    ScriptedWebView view;
    // The handler holds the router by shared_ptr, so the view keeps it alive for as long as the
    // handler is registered.
    view.addMessageHandler("quorin", [router](const ScriptMessage& message, ScriptReply reply) {
        router->receiveCall(message, std::move(reply));
    });
    std::vector<Json> replies;
    const auto collect = [&](const Json& reply) { replies.push_back(reply); };
    const auto ping = Json{{"plugin", "QuorinHost"}, {"method", "ping"}}.dump();
    ASSERT_TRUE(view.post("quorin", {ping, ownPage}, collect));
    ASSERT_TRUE(view.post("quorin", {ping, {true, "https", "evil.example", 0}}, collect));
    // No handler has this name, so post reports false and collect is not called.
    EXPECT_FALSE(view.post("other", {ping, ownPage}, collect));
    // The refused call was posted second but is answered first. The accepted ping has to wait for
    // the loop, so its reply lands at index 1.
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0], error("not_allowed", "Only Quorin's own page may ask that."));
    loop.runUntilIdle();
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(result(replies[1])["pong"], true);
}

TEST_F(MessageRouterTest, PingAnswersWithTheVersionAndTheEcho) {
    auto router = makeRouter();
    const auto plain = post(*router, {{"plugin", "QuorinHost"}, {"method", "ping"}});
    // Even a ping, which has nothing to wait for, is not answered inside receiveCall.
    EXPECT_TRUE(plain->empty());
    const auto echoed =
        post(*router, {{"plugin", "QuorinHost"}, {"method", "ping"}, {"options", {{"echo", 5}}}});
    const auto nested = post(
        *router, {{"plugin", "QuorinHost"}, {"method", "ping"}, {"options", {{"echo", {{"a", {1, 2}}}}}}});
    loop.runUntilIdle();
    ASSERT_EQ(plain->size(), 1u);
    // Without an echo option the reply still has the member, set to null.
    EXPECT_EQ(result(plain->front()), (Json{{"pong", true}, {"version", "1.2.3"}, {"echo", nullptr}}));
    EXPECT_EQ(result(echoed->front())["echo"], 5);
    EXPECT_EQ(result(nested->front())["echo"], (Json{{"a", {1, 2}}}));
}

TEST_F(MessageRouterTest, UnknownMethodsAndPlugins) {
    auto router = makeRouter();
    // Plugin and method names are matched with case, so quorinhost and LibInfo are unknown. The
    // wording differs by plugin: shell messages put the method in parentheses, the others join it
    // with a dot.
    const std::pair<Json, Json> cases[] = {
        {{{"plugin", "QuorinHost"}, {"method", "pong"}},
         error("unavailable", "QuorinHost.pong isn't in this build of Quorin for Mac yet.")},
        {{{"plugin", "QuorinOther"}, {"method", "ping"}},
         error("unavailable", "Quorin for Mac doesn't know QuorinOther.")},
        {{{"plugin", "quorinhost"}, {"method", "ping"}},
         error("unavailable", "Quorin for Mac doesn't know quorinhost.")},
        {{{"plugin", "QuorinDesktop"}, {"method", "print"}},
         error("unavailable", "quorinDesktop.print isn't in this build of Quorin for Mac yet.")},
        {{{"plugin", "QuorinShell"}, {"method", "LibInfo"}},
         error("unavailable", "quorinShell (LibInfo) isn't in this build of Quorin for Mac yet.")},
        {{{"plugin", "QuorinShell"}, {"method", "lockGet"}},
         error("unavailable", "quorinShell (lockGet) isn't in this build of Quorin for Mac yet.")},
    };
    // All calls are posted before the loop runs, so this also checks that each reply reaches the
    // callback of its own call.
    std::vector<std::shared_ptr<std::vector<Json>>> replies;
    for (const auto& [call, expected] : cases)
        replies.push_back(post(*router, call));
    loop.runUntilIdle();
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(*replies[i], std::vector<Json>{cases[i].second}) << cases[i].first.dump();
}

TEST_F(MessageRouterTest, DesktopCallsGoToTheDesktopRouterAndMayAnswerOutOfOrder) {
    auto router = makeRouter(std::make_shared<SlowDesktop>(loop));
    const auto slow =
        post(*router, {{"plugin", "QuorinDesktop"}, {"method", "share"}, {"options", {{"seconds", 2}}}});
    const auto failing =
        post(*router, {{"plugin", "QuorinDesktop"}, {"method", "fail"}, {"options", {{"seconds", 1}}}});
    const auto quick = post(*router, {{"plugin", "QuorinHost"}, {"method", "ping"}});
    // Runs what is ready without moving the clock. The ping finishes, while the desktop calls
    // still wait for 2 s and 1 s.
    loop.runUntilIdle();
    EXPECT_EQ(quick->size(), 1u);
    EXPECT_TRUE(slow->empty());
    // At 1 s the failing call is due, though it was posted after the slow one. Its exception
    // becomes an error reply and does not disturb the call that is still waiting.
    loop.advance(1s);
    EXPECT_EQ(*failing,
              std::vector<Json>{error("busy", "Quorin is already recording a call in another window.")});
    EXPECT_TRUE(slow->empty());
    loop.advance(1s);
    ASSERT_EQ(slow->size(), 1u);
    EXPECT_EQ(result(slow->front()), (Json{{"method", "share"}}));
}

TEST_F(MessageRouterTest, LargeResultsTravelAsReplyBodies) {
    class Large final : public DesktopCalls {
      public:
        Task<json::Json> routeDesktopCall(std::string, json::Json) override {
            // Larger than an inline reply may be, so the router has to store the result and answer
            // with its id.
            co_return Json{{"data", std::string(300'000, 'x')}};
        }
    };
    auto router = makeRouter(std::make_shared<Large>());
    const auto replies = post(*router, {{"plugin", "QuorinDesktop"}, {"method", "recordCall"}});
    loop.runUntilIdle();
    ASSERT_EQ(replies->size(), 1u);
    const auto id = replies->front().at("bodyId").get<std::string>();
    const auto body = bodies->takeReplyBody(id);
    // Stops the test before an absent body is dereferenced below.
    ASSERT_TRUE(body);
    EXPECT_EQ(json::parse(*body)["data"].get<std::string>().size(), 300'000u);
}

TEST_F(MessageRouterTest, TheLogNamesTheCallButNeverItsOptionsOrAnswer) {
    // Returns its options as the answer, so a secret in the call passes through the reply as well
    // and either route into the log would be noticed.
    class Echo final : public DesktopCalls {
      public:
        Task<json::Json> routeDesktopCall(std::string, json::Json options) override { co_return options; }
    };
    auto router = makeRouter(std::make_shared<Echo>());
    // The setting is shared by the whole process, so it is saved here and put back before the
    // checks.
    const bool showed = Log::showsPrivate();
    // With private values shown, masking cannot hide a leak: if a secret were handed to the log,
    // its text would appear in the captured entries.
    Log::setShowPrivate(true);
    quorin::testing::LogCapture logs;
    post(*router,
         {{"plugin", "QuorinDesktop"}, {"method", "clipboard"}, {"options", {{"token", "tok-SECRET-1"}}}});
    post(
        *router,
        {{"plugin", "QuorinShell"}, {"method", "libUnlock"}, {"options", {{"passphrase", "pass-SECRET-2"}}}});
    post(*router, {{"plugin", "Secret-Plugin-3"}, {"method", "x"}});
    // This secret arrives as a stored body, a route that the call text does not show.
    ASSERT_TRUE(bodies->storeCallBody("posted-body", toBytes(R"({"key":"key-SECRET-4"})")));
    post(*router, {{"plugin", "QuorinDesktop"}, {"method", "share"}, {"bodyId", "posted-body"}});
    loop.runUntilIdle();
    Log::setShowPrivate(showed);
    std::string all;
    for (const auto& entry : logs.entries())
        all += entry.message + "\n";
    EXPECT_EQ(all.find("SECRET"), std::string::npos) << all;
    EXPECT_NE(all.find("QuorinDesktop.clipboard answered ok"), std::string::npos) << all;
    EXPECT_NE(all.find("QuorinShell.libUnlock answered unavailable"), std::string::npos) << all;
    // An unknown plugin is logged as "other", because its name is text chosen by the page.
    EXPECT_NE(all.find("other.x answered unavailable"), std::string::npos) << all;
}

} // namespace
