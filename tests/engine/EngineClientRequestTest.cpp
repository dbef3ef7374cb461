// The engine client's handshake, readiness and requests over a fake engine: protocol and
// contract checks, waiting for readiness and the gate, ids from one counter, the time limit,
// how every reply becomes a value or a failure, and a client released with requests in flight.
#include "tests/engine/FakeEngine.hpp"

using namespace quorin;
using namespace quorin::testing;
using namespace std::chrono_literals;
using contract::JSONValue;
using Kind = EngineClient::StateKind;

namespace {

// The answer for note.star in the form the fake engine returns: one note done, none skipped, not
// queued.
JSONValue bulkResult() {
    return JSONValue::from(contract::BulkResult{{"n1"}, 0, false});
}

auto noteStar() {
    return contract::commands::noteStar({"n1"}, true);
}

class EngineClientRequests : public EngineClientTest {};

} // namespace

// The client's first message takes number 1 of the id counter, hence "h1". The members checked for
// nullptr belong to other kinds of request and have to be absent from a hello, not sent as null.
TEST_F(EngineClientRequests, HelloCarriesThisBuildsProtocolAndSchemaHash) {
    startReady();
    auto hellos = engine.sentOfKind("hello");
    ASSERT_EQ(hellos.size(), 1u);
    const auto& hello = hellos[0];
    EXPECT_EQ(hello["id"]->string(), "h1");
    EXPECT_EQ(hello["v"]->number(), 1);
    const auto& app = *hello["app"];
    EXPECT_EQ(app["protocol"]->number(), 1);
    EXPECT_EQ(app["schemaHash"]->string(), "3f67f4dc");
    EXPECT_EQ(app["platform"]->string(), "macos");
    EXPECT_EQ(app["version"]->string(), "1.0");
    EXPECT_EQ(app["build"]->string(), "100");
    for (const char* key : {"sub", "place", "name", "args", "window"})
        EXPECT_EQ(hello[key], nullptr) << key;
    EXPECT_EQ(client->hello().current(), engine.hello);
    EXPECT_FALSE(client->contractWarning().current());
}

// The query starts the idle client and waits for readiness, so it is the caller that receives the
// mismatch when the hello reports protocol 2.
TEST_F(EngineClientRequests, ProtocolMismatchFailsWaitersAndStopsConnecting) {
    engine.hello = helloValue(2);
    auto waiting = run(client->query(contract::views::syncStatus()));
    settle();
    auto failure = failureOf(*waiting);
    EXPECT_EQ(failure, EngineFailure::protocolMismatch(1, 2));
    EXPECT_EQ(client->state().current(),
              (EngineClient::State{Kind::mismatch, "The app speaks protocol 1, the engine 2."}));
    // The refused hello is still published, so its protocol can be read. The contract warning
    // stays empty, since a mismatch is told through the state.
    EXPECT_EQ(client->hello().current()->protocol, 2);
    EXPECT_FALSE(client->contractWarning().current());

    // Two minutes is far beyond the longest back-off pause of 10 s, so a count of one hello shows
    // that retries have ended.
    advance(120s);
    EXPECT_EQ(engine.sentOfKind("hello").size(), 1u);
    EXPECT_EQ(engine.sentOfKind("query").size(), 0u);

    // A request made after the mismatch fails without the 5-second wait for readiness. It gets a
    // transport failure carrying the state's text, where the earlier waiter got protocolMismatch.
    auto later = run(client->command(noteStar()));
    settle();
    EXPECT_EQ(failureOf(*later), EngineFailure::transport("The app speaks protocol 1, the engine 2."));
}

TEST_F(EngineClientRequests, ContractWarningNamesBothContractsAndNeverStopsReadiness) {
    struct Case {
        const char* hash;
        std::int64_t revision;
        std::optional<std::string> warning;
    };
    // The first case differs in revision alone (37 against this build's 38) and gives no warning,
    // so it is the hash that decides. The revision merely appears in the text.
    const Case cases[] = {
        {"3f67f4dc", 37, std::nullopt},
        {"abc", 12,
         "The engine's contract (abc, revision 12) differs from this build's (3f67f4dc, revision 38). Run "
         "pnpm "
         "engine:gen and rebuild."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hash);
        engine.hello = helloValue(1, c.hash, c.revision);
        // A new client for each case keeps the warning of one hello from reaching the next. The
        // hello is set first because the warning comes from the handshake.
        makeClient();
        startReady();
        EXPECT_EQ(client->contractWarning().current(), c.warning);
    }
}

TEST_F(EngineClientRequests, AMatchingHelloClearsAnEarlierWarning) {
    engine.hello = helloValue(1, "abc", 12);
    startReady();
    ASSERT_TRUE(client->contractWarning().current());
    int notified = 0;
    auto watching = client->contractWarning().subscribe([&](const auto&) { ++notified; });
    engine.hello = helloValue(1, "3f67f4dc", 37);
    // The reload makes the client shake hands again. The 100 ms allowed is shorter than the first
    // back-off pause of 0.15 s, so the new hello comes from the reload and not from a retry.
    engine.transport->simulate(PageLifecycle::reloading);
    advance(100ms);
    EXPECT_EQ(client->state().current().kind, Kind::ready);
    EXPECT_FALSE(client->contractWarning().current());
    EXPECT_EQ(notified, 1);
}

// A hello with ready false leaves the client in waiting: the engine has answered but takes no
// ordinary requests yet.
TEST_F(EngineClientRequests, WaitingEngineLetsOnlyTheGateCommandsThrough) {
    engine.hello = helloValue(1, "3f67f4dc", 38, false);
    client->start();
    settle();
    ASSERT_EQ(client->state().current().kind, Kind::waiting);

    engine.answers["gate.act"] = [](const JSONValue&) { return JSONValue::from(contract::OkResult{true}); };
    auto gate = run(client->command(contract::commands::gateAct("continue", std::nullopt)));
    auto star = run(client->command(noteStar()));
    settle();
    ASSERT_TRUE(gate->value);
    EXPECT_TRUE(gate->value->ok);
    // The star command is held back without an id, so the gate command takes number 2 although
    // both were made before anything was sent.
    EXPECT_EQ(engine.sentIds(), (std::vector<std::string>{"h1", "c2"}));
    EXPECT_FALSE(star->done);

    // The wait for readiness ends after 5 s. It fails that caller alone; the client itself stays
    // in waiting.
    advance(5s);
    EXPECT_EQ(failureOf(*star), EngineFailure::notReady());
    EXPECT_EQ(client->state().current().kind, Kind::waiting);
}

TEST_F(EngineClientRequests, EngineReadyEventReleasesWaitingRequests) {
    engine.hello = helloValue(1, "3f67f4dc", 38, false);
    engine.answers["note.star"] = [](const JSONValue&) { return bulkResult(); };
    auto star = run(client->command(noteStar()));
    settle();
    ASSERT_EQ(client->state().current().kind, Kind::waiting);

    // This has to change before the push. The event makes the client say hello again (h2), and a
    // second answer with ready false would keep the star command waiting.
    engine.hello.ready = true;
    push(R"([{"kind":"event","name":"engine.ready","data":{"protocol":1,"revision":38}}])");
    ASSERT_TRUE(star->value);
    EXPECT_EQ(star->value->done, std::vector<std::string>{"n1"});
    EXPECT_EQ(engine.sentIds(), (std::vector<std::string>{"h1", "h2", "c3"}));
}

// Gate commands pass a waiting engine but not an unanswered handshake: until the hello is
// answered, the protocol is unknown.
TEST_F(EngineClientRequests, GateCommandsWaitWhileConnecting) {
    engine.holding = {"hello"};
    engine.answers["gate.act"] = [](const JSONValue&) { return JSONValue::from(contract::OkResult{true}); };
    client->start();
    settle();
    ASSERT_EQ(client->state().current().kind, Kind::connecting);
    auto gate = run(client->command(contract::commands::gateAct("continue", std::nullopt)));
    settle();
    EXPECT_EQ(engine.sentIds(), std::vector<std::string>{"h1"});

    // The index counts the held requests in order of arrival, so 0 is the first hello.
    engine.answerHeld(0, JSONValue::from(engine.hello));
    settle();
    ASSERT_TRUE(gate->value);
    EXPECT_EQ(engine.sentIds(), (std::vector<std::string>{"h1", "c2"}));
}

// The letter tells the kind and the number comes from the shared counter. The subscription name
// takes 1 as soon as watch is called, before the client connects, so the hello is h2 and the watch
// request w3.
TEST_F(EngineClientRequests, IdsShareOneCounterAcrossKinds) {
    engine.answers["sync.status"] = [](const JSONValue&) {
        return JSONValue::from(
            contract::SyncStatusValue{contract::SyncState::saved, "Saved", 0, 0, true, false, {}});
    };
    engine.answers["note.star"] = [](const JSONValue&) { return bulkResult(); };
    engine.answers["scrollToTop"] = [](const JSONValue&) {
        return JSONValue::from(contract::OkResult{true});
    };
    auto store = client->watch(contract::views::syncStatus());
    EXPECT_EQ(store->sub(), "v1");
    settle();
    auto query = run(client->query(contract::views::syncStatus()));
    settle();
    auto command = run(client->command(noteStar()));
    settle();
    auto editor = run(client->editor(contract::editorCommands::scrollToTop()));
    settle();
    EXPECT_TRUE(query->value && command->value && editor->value);
    EXPECT_EQ(engine.sentIds(), (std::vector<std::string>{"h2", "w3", "q4", "c5", "e6"}));

    // Positions follow the ids above: sent[3] is the command c5 and sent[4] the editor request e6.
    const auto& sent = engine.sent();
    EXPECT_EQ(sent[3]["place"]->string(), "local");
    EXPECT_EQ(sent[3]["name"]->string(), "note.star");
    EXPECT_EQ((*sent[3]["args"])["starred"]->boolean(), true);
    EXPECT_EQ(sent[4]["place"], nullptr) << "editor requests carry no place";
    EXPECT_EQ(sent[4]["name"]->string(), "scrollToTop");
}

// Nothing calls start() here. An id taken at the time of the call would make the command c1 and
// the hello h2; the order h1, c2 shows that it is taken on sending.
TEST_F(EngineClientRequests, ARequestOnAnIdleClientStartsItAndTakesItsIdAfterReadiness) {
    engine.answers["note.star"] = [](const JSONValue&) { return bulkResult(); };
    auto star = run(client->command(noteStar()));
    settle();
    ASSERT_TRUE(star->value);
    EXPECT_EQ(engine.sentIds(), (std::vector<std::string>{"h1", "c2"}));
}

// The default limit is 10 s. Checking at 9999 ms and again 1 ms later pins it from both sides.
TEST_F(EngineClientRequests, TimeLimitFailsTheCallerOnceAndALateReplyIsDropped) {
    startReady();
    engine.holding = {"note.star"};
    auto star = run(client->command(noteStar()));
    advance(9999ms);
    EXPECT_FALSE(star->done);
    advance(1ms);
    auto failure = failureOf(*star);
    EXPECT_EQ(failure, EngineFailure::timeout("command note.star"));
    EXPECT_TRUE(failure.isRetryable());

    // The reply arrives a second after the limit. The caller must keep its timeout failure and not
    // be resumed a second time.
    advance(1s);
    engine.answerHeld(0, bulkResult());
    settle();
    EXPECT_EQ(failureOf(*star), EngineFailure::timeout("command note.star"));
}

TEST_F(EngineClientRequests, AShorterTimeLimitCountsForLaterRequests) {
    startReady();
    engine.holding = {"note.star"};
    // Set after the handshake, the new limit applies to the command made next, which now fails at
    // 2 s and not at 10 s.
    client->timeout = 2s;
    auto star = run(client->command(noteStar()));
    advance(2s);
    EXPECT_EQ(failureOf(*star), EngineFailure::timeout("command note.star"));
}

TEST_F(EngineClientRequests, AReplyBeforeTheLimitCancelsTheLimit) {
    startReady();
    engine.holding = {"note.star"};
    auto star = run(client->command(noteStar()));
    advance(3s);
    engine.answerHeld(0, bulkResult());
    settle();
    ASSERT_TRUE(star->value);
    // The reply came at 3 s, so these 20 s run well past the 10-second limit. A limit left running
    // would show here as an error on a finished request.
    advance(20s);
    EXPECT_TRUE(star->value);
    EXPECT_FALSE(star->error);
}

// Two limits run at once: the caller gives up after 5 s, while the hello it waits for has 10 s.
// Failing the caller does not end the attempts to connect.
TEST_F(EngineClientRequests, ASilentEngineFailsCallersAfterReadyWaitAndRetriesWithBackOff) {
    engine.holding = {"hello"};
    auto star = run(client->command(noteStar()));
    advance(4999ms);
    EXPECT_FALSE(star->done);
    advance(1ms);
    EXPECT_EQ(failureOf(*star), EngineFailure::notReady());

    advance(200s);
    std::vector<std::chrono::milliseconds> gaps;
    // Gaps are measured between neighbouring hellos, so the first gap is the 10 s limit plus the
    // 0.15 s pause, 10150 ms. The seventh pause is 9.6 s; doubling it would give 19.2 s, so the
    // cap makes the next gaps 20 s.
    for (std::size_t i = 1; i < engine.held.size(); ++i)
        gaps.push_back(
            std::chrono::duration_cast<std::chrono::milliseconds>(engine.held[i].at - engine.held[i - 1].at));
    // Each hello fails at its 10-second limit, then the pause doubles from 0.15 s up to 10 s.
    std::vector<std::chrono::milliseconds> expected{10150ms, 10300ms, 10600ms, 11200ms, 12400ms,
                                                    14800ms, 19600ms, 20000ms, 20000ms};
    // The 200 s leave room for more 20-second gaps than are listed, so the surplus is cut. Taking
    // the smaller size also keeps a list that is too short from being padded with zeros.
    gaps.resize(std::min(gaps.size(), expected.size()));
    EXPECT_EQ(gaps, expected);
    EXPECT_EQ(client->state().current().kind, Kind::connecting);
}

TEST_F(EngineClientRequests, BackOffCountsTimeTheMachineSpendsAsleep) {
    engine.holding = {"hello"};
    // The same limit bounds the hello, so it fails after 1 s. It has to be set before start()
    // sends the first one.
    client->timeout = 1s;
    client->start();
    settle();
    advance(1s); // the first hello fails; a 0.15 s pause begins
    ASSERT_EQ(engine.held.size(), 1u);
    loop.clock().sleep(5s);
    advance(1s);
    EXPECT_EQ(engine.held.size(), 2u);
}

TEST_F(EngineClientRequests, ThreeWaitersResumeInOrderAndATimedOutOneOnlyOnce) {
    engine.holding = {"hello"};
    std::vector<int> order;
    // The captures live in the lambda object and not in the coroutine's frame, so waitFor must
    // outlive the tasks it starts. The number is a parameter and is copied into the frame.
    auto waitFor = [&](int n) -> Task<void> {
        co_await client->whenReady();
        order.push_back(n);
    };
    auto first = run(waitFor(1));
    advance(2s);
    auto second = run(waitFor(2));
    auto third = run(waitFor(3));
    // The clock now stands at 5 s: the first waiter has used up its time, while the other two
    // joined at 2 s and have until 7 s. The hello is still within its own 10 s and can be
    // answered.
    advance(3s); // the first waiter's limit passes
    EXPECT_EQ(failureOf(*first), EngineFailure::notReady());
    engine.answerHeld(0, JSONValue::from(engine.hello));
    settle();
    // The first waiter is missing because whenReady threw in it before the push_back.
    EXPECT_EQ(order, (std::vector<int>{2, 3}));
    EXPECT_TRUE(second->value && third->value);
    // This passes the limits the other two had, and would show a first waiter resumed again.
    advance(10s);
    EXPECT_EQ(failureOf(*first), EngineFailure::notReady());
}

// Stopping resumes those already waiting at once with pageGone, without waiting for their limit,
// and publishes no new state.
TEST_F(EngineClientRequests, StopFailsWaitersWithPageGoneAndLeavesTheState) {
    engine.holding = {"hello"};
    auto first = run(client->whenReady());
    auto second = run(client->whenReady());
    settle();
    client->stop();
    settle();
    EXPECT_EQ(failureOf(*first), EngineFailure::pageGone());
    EXPECT_EQ(failureOf(*second), EngineFailure::pageGone());
    EXPECT_EQ(client->state().current().kind, Kind::connecting);

    // A wait begun after the stop does not start the client again. It runs its full 5 s and ends
    // with notReady, not pageGone.
    auto later = run(client->whenReady());
    advance(5s);
    EXPECT_EQ(failureOf(*later), EngineFailure::notReady());
    // The held hello reaches its 10-second limit within this minute, which in a running client
    // would lead to a retry.
    advance(60s);
    EXPECT_EQ(engine.sentOfKind("hello").size(), 1u) << "a stopped client does not connect again";
}

// The result's one checked field stays empty and the call still succeeds. The reply table further
// down has the opposite case: a bare ok for note.star, whose result has required fields, fails
// with the code "failed".
TEST_F(EngineClientRequests, ABareOkBuildsAResultWhoseFieldsAreAllOptional) {
    startReady();
    engine.answers["support.send"] = [](const JSONValue&) { return JSONValue(nullptr); };
    auto sent = run(client->command(contract::commands::supportSend("topic", "text", std::nullopt)));
    settle();
    ASSERT_TRUE(sent->value);
    EXPECT_FALSE(sent->value->number);
}

TEST_F(EngineClientRequests, AReleasedClientStaysAliveForItsCallersAndThenGoes) {
    startReady();
    engine.holding = {"note.star"};
    auto star = run(client->command(noteStar()));
    settle();
    // The weak pointer watches the client's lifetime without extending it. After the reset, what
    // keeps the client alive is the suspended command.
    std::weak_ptr<EngineClient> weak = client;
    client.reset();
    settle();
    EXPECT_FALSE(weak.expired()) << "a suspended caller keeps its client";
    // The time limit ends the command, and with it goes the last hold on the client. The limit
    // must therefore still fire after the owner has let go.
    advance(10s);
    EXPECT_EQ(failureOf(*star), EngineFailure::timeout("command note.star"));
    EXPECT_TRUE(weak.expired());
    // The same event made a living client say hello again in an earlier test. Here the transport
    // has outlived its client, and the push must reach nobody.
    engine.transport->pushJson(
        R"([{"kind":"event","name":"engine.ready","data":{"protocol":1,"revision":38}}])");
    settle();
    EXPECT_EQ(engine.sentOfKind("hello").size(), 1u);
}

// No caller waits here, just the handshake. The client has to be gone once the held hello reaches
// its 10-second limit, and the minute after that would give a living client time for several
// retries.
TEST_F(EngineClientRequests, AClientReleasedWhileConnectingSaysHelloNoMore) {
    engine.holding = {"hello"};
    client->start();
    settle();
    std::weak_ptr<EngineClient> weak = client;
    client.reset();
    advance(10s);
    EXPECT_TRUE(weak.expired());
    advance(60s);
    EXPECT_EQ(engine.sentOfKind("hello").size(), 1u);
}

// A transport whose replies are whatever text the test gives, or a thrown failure.
namespace {

// Hellos get a valid answer here, so a client over this transport becomes ready and the test's own
// reply is met by the request after it. Set reply before that request: calling an empty
// std::function throws.
class RawTransport final : public EngineTransport {
  public:
    std::function<std::string(const std::string& request)> reply;
    // The request is taken by value so that the coroutine's frame owns the text even if it is
    // suspended.
    Task<std::string> call(std::string request) override {
        // The id "h" differs from the id the client sent. The handshake still succeeds, because a
        // reply is not matched by its id.
        auto hello = contract::encode(JSONValue(JSONValue::Object{
            {"id", JSONValue("h")}, {"ok", JSONValue(true)}, {"value", JSONValue::from(helloValue())}}));
        if (request.find("\"hello\"") != std::string::npos) co_return hello;
        co_return reply(request);
    }
};

class EngineClientReplies : public EngineClientTest {};

} // namespace

TEST_F(EngineClientReplies, EveryReplyShapeBecomesItsValueOrFailure) {
    struct Case {
        const char* name;
        std::function<std::string(const std::string&)> reply;
        EngineFailure::Case kind;
        std::string code;
        std::string message;
        bool retryable;
        // Whether bridgeCode() holds a value. An unlisted code such as "made_up" keeps its text in
        // code() but has no bridge code, and neither do decoding and transport failures.
        bool knownCode;
    };
    // The inner lambda copies the body, since the parameter is gone by the time the reply is asked
    // for.
    auto text = [](std::string body) { return [body](const std::string&) { return body; }; };
    // For engine_not_ready and page_gone the engine's message "x" gives way to the client's own
    // wording, and these two are the retryable ones. Other codes keep the engine's message. A
    // value sent along with ok false is ignored, and a missing error becomes "failed".
    const Case cases[] = {
        {"engine not ready",
         text(R"({"id":"c","ok":false,"error":{"code":"engine_not_ready","message":"x"}})"),
         EngineFailure::Case::notReady, "engine_not_ready", "Quorin is still starting.", true, true},
        {"page gone", text(R"({"id":"c","ok":false,"error":{"code":"page_gone","message":"x"}})"),
         EngineFailure::Case::pageGone, "page_gone", "Quorin is reloading.", true, true},
        {"listed code",
         text(R"({"id":"c","ok":false,"error":{"code":"unknown_command","message":"No such."}})"),
         EngineFailure::Case::engine, "unknown_command", "No such.", false, true},
        {"read only with a value",
         text(R"({"id":"c","ok":false,"value":[1],"error":{"code":"read_only","message":"Read only."}})"),
         EngineFailure::Case::engine, "read_only", "Read only.", false, true},
        {"unlisted code", text(R"({"id":"c","ok":false,"error":{"code":"made_up","message":"Odd."}})"),
         EngineFailure::Case::engine, "made_up", "Odd.", false, false},
        {"error without an error", text(R"({"id":"c","ok":false})"), EngineFailure::Case::engine, "failed",
         "Something went wrong.", false, true},
        {"bare ok, required fields", text(R"({"id":"c","ok":true})"), EngineFailure::Case::engine, "failed",
         "Something went wrong.", false, true},
        {"not JSON", text("secret recovery key"), EngineFailure::Case::decoding, "decoding",
         "Something went wrong. Try again.", false, false},
        {"no id", text(R"({"ok":true,"value":{}})"), EngineFailure::Case::decoding, "decoding",
         "Something went wrong. Try again.", false, false},
        {"value of the wrong shape", text(R"({"id":"c","ok":true,"value":{"done":"n1"}})"),
         EngineFailure::Case::decoding, "decoding", "Something went wrong. Try again.", false, false},
        {"transport failure",
         [](const std::string&) -> std::string { throw EngineFailure::transport("The page said no."); },
         EngineFailure::Case::transport, "transport", "Something went wrong. Try again.", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto transport = std::make_shared<RawTransport>();
        transport->reply = c.reply;
        // The client shares the fixture's loop, clock and decode queue, so settle() drives it too.
        // A new one per case means that each starts with its own handshake.
        auto raw = EngineClient::create(transport, "local", appInfo(), {loop, loop.clock(), decodeQueue});
        auto star = run(raw->command(noteStar()));
        settle();
        auto failure = failureOf(*star);
        EXPECT_EQ(failure.kind(), c.kind);
        EXPECT_EQ(failure.code(), c.code);
        EXPECT_EQ(failure.message(), c.message);
        EXPECT_EQ(failure.isRetryable(), c.retryable);
        EXPECT_EQ(failure.bridgeCode().has_value(), c.knownCode);
        EXPECT_EQ(failure.description(), c.code + ": " + c.message);
        // The text must begin with the request's name and must not quote the reply. The "not JSON"
        // case checks this: its body contains "secret", which may not turn up in the failure.
        if (c.kind == EngineFailure::Case::decoding) {
            EXPECT_EQ(failure.text()->rfind("command note.star: ", 0), 0u) << *failure.text();
            EXPECT_EQ(failure.text()->find("secret"), std::string::npos);
        }
        if (c.kind == EngineFailure::Case::transport) {
            EXPECT_EQ(*failure.text(), "The page said no.");
        }
    }
}

// The command was sent under another id than "zzz". The answer belongs to the request because it
// is what that call returned, so its id is required but not compared.
TEST_F(EngineClientReplies, AReplyWithAnotherIdIsStillTheReply) {
    auto transport = std::make_shared<RawTransport>();
    transport->reply = [](const std::string&) {
        return std::string(
            R"({"kind":"reply","id":"zzz","ok":true,"value":{"done":["n1"],"skipped":0,"queued":true}})");
    };
    auto raw = EngineClient::create(transport, "local", appInfo(), {loop, loop.clock(), decodeQueue});
    auto star = run(raw->command(noteStar()));
    settle();
    ASSERT_TRUE(star->value);
    EXPECT_TRUE(star->value->queued);
}

TEST_F(EngineClientRequests, AListQueryCarriesItsWindowAndReadsADiff) {
    startReady();
    // These checks run while the fake engine answers. Start and count differ, so swapping them
    // would be noticed.
    engine.answers["notes.list"] = [](const JSONValue& request) {
        EXPECT_EQ((*request["window"])["start"]->number(), 40);
        EXPECT_EQ((*request["window"])["count"]->number(), 20);
        // The answer leaves out "upsert", and a diff without it still decodes. The numbers are
        // built as doubles and read as integers.
        return JSONValue(JSONValue::Object{{"total", JSONValue(90.0)},
                                           {"complete", JSONValue(true)},
                                           {"start", JSONValue(40.0)},
                                           {"order", JSONValue(JSONValue::Array{JSONValue("n1")})}});
    };
    auto list = contract::listViews::notesList(std::nullopt, contract::NotesListView::all, std::nullopt,
                                               std::nullopt, std::nullopt, std::nullopt);
    auto diff = run(client->queryList(list, contract::ListWindow{40, 20}));
    settle();
    ASSERT_TRUE(diff->value);
    EXPECT_EQ(diff->value->total, 90);
    EXPECT_EQ(diff->value->start, 40);
    EXPECT_EQ(diff->value->order, std::vector<std::string>{"n1"});
    // The hello took number 1, so a list query draws from the same counter, with the letter of a
    // plain query.
    EXPECT_EQ(engine.sent().back()["id"]->string(), "q2");
}
