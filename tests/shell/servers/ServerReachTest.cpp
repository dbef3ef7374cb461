/*
 * Checks how the app finds out which of a server's origins answers at the moment, and how it
 * stores the result as the account's active origin. A pass probes the candidates of an account
 * together, waits for all answers and takes the first candidate in order whose document fits.
 * ProbeDesk stands in for the network and holds each probe until the test answers it, so tests can
 * act in the middle of a pass. The usual sequence is to add accounts, start the reach, answer the
 * probes and run the loop until idle before looking at the stored places.
 */
#include "shell/servers/ServerReach.hpp"

#include "platform/Awaitables.hpp"
#include "platform/testing/ManualRunLoop.hpp"
#include "platform/testing/MemoryKeychain.hpp"
#include "platform/testing/ScriptedHttpClient.hpp"
#include "platform/testing/ScriptedNetworkMonitor.hpp"
#include "shell/places/SavedPlaces.hpp"
#include "shell/servers/ServerRecordForms.hpp"
#include "tests/platform/TaskTesting.hpp"
#include "tests/support/TempFolder.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quorin {
namespace {

using namespace std::chrono_literals;
using json::Json;

// The origin the record was added with, and the one that the hostname 10-0-0-5.example.net leads
// to. Records below have both as candidates, so one pass over such an account means two probes.
constexpr const char* ownOrigin = "https://notes.example.org";
constexpr const char* dashedOrigin = "https://10-0-0-5.example.net";

// The default identity is the same as in documentOf, so a record and a document made without
// arguments fit each other. No active origin is set.
ShellServer serverWith(std::vector<std::string> hostnames, std::optional<std::string> identity = "home42") {
    ShellServer server;
    server.origin = ownOrigin;
    server.name = "Attic";
    server.version = "1.2.0";
    server.serverId = std::move(identity);
    server.urls = {ownOrigin, std::string(ownOrigin) + "/convex", std::string(ownOrigin) + "/site"};
    server.hostnames = std::move(hostnames);
    return server;
}

// Holds just what decides whether a document fits. Without an identity the whole connect entry is
// left out.
Json documentOf(std::optional<std::string> identity = "home42") {
    Json document = {{"kind", "quorin-server"}};
    if (identity) document["connect"] = {{"serverId", *identity}};
    return document;
}

// Probes that wait until the test answers them, by origin.
class ProbeDesk {
  public:
    explicit ProbeDesk(RunLoop& loop) : loop(loop) {}

    // The probe keeps a pointer to this desk, so the desk must outlive whatever holds the probe.
    ServerReach::Probe probe() {
        return [this](std::string origin) { return ask(std::move(origin)); };
    }
    // Lists the open probes in the order they were asked, which lets a test check the candidates'
    // order too.
    std::vector<std::string> waitingOrigins() const {
        std::vector<std::string> origins;
        for (const auto& [origin, reply] : waiting)
            origins.push_back(origin);
        return origins;
    }
    // Passing no document means that the origin did not answer. The probe must be waiting already,
    // so the loop has to run between the start of a pass and this call.
    void answer(const std::string& origin, std::optional<Json> document) {
        const auto found = std::find_if(waiting.begin(), waiting.end(),
                                        [&](const auto& entry) { return entry.first == origin; });
        ASSERT_NE(found, waiting.end()) << origin << " was not probed";
        // The reply is copied and its entry removed before it is used, because the iterator is
        // invalid after the erase.
        const auto reply = found->second;
        waiting.erase(found);
        reply(std::move(document));
    }
    // Makes the probe throw in the waiting task, unlike an answer without a document, which
    // returns normally.
    void fail(const std::string& origin) {
        const auto found = std::find_if(waiting.begin(), waiting.end(),
                                        [&](const auto& entry) { return entry.first == origin; });
        ASSERT_NE(found, waiting.end()) << origin << " was not probed";
        const auto reply = found->second;
        waiting.erase(found);
        reply.fail(std::make_exception_ptr(std::runtime_error("probe broke")));
    }
    // Takes the first entry each time, since answering removes it. Probes of a following pass
    // appear only when the loop runs again, so such a pass needs another call.
    void answerAll() {
        while (!waiting.empty())
            answer(waiting.front().first, std::nullopt);
    }
    // Counts probes ever asked, also answered ones. With two candidates a pass adds two, so 4
    // stands for two passes.
    std::size_t asked = 0;

  private:
    // The origin is taken by value so that it lives in the coroutine while it is suspended.
    // Counting comes first, so a probe is counted even before it is answered.
    Task<std::optional<Json>> ask(std::string origin) {
        ++asked;
        const auto start = [&](ReplyOnce<std::optional<Json>> reply) { waiting.emplace_back(origin, reply); };
        co_return co_await awaitReply<std::optional<Json>>(loop, start);
    }

    RunLoop& loop;
    std::vector<std::pair<std::string, ReplyOnce<std::optional<Json>>>> waiting;
};

// Sets up stored places in a temporary folder, a scripted network monitor and the desk. Place
// changes reported by the reach are collected in changed.
class ServerReachTest : public ::testing::Test {
  protected:
    // The members still exist while this body runs, so tasks resumed here can finish their work on
    // the places and the desk.
    ~ServerReachTest() override {
        // Nothing may be left waiting on the loop when it goes.
        desk.answerAll();
        main.runUntilIdle();
    }

    // An account without a server record stands for one on the hosted service, which has no
    // origins to choose from.
    void addAccount(const std::string& userId, const std::optional<ShellServer>& server) {
        places.addAccount(userId, userId, userId + "@example.org", std::nullopt,
                          server ? std::optional(serverJson(*server)) : std::nullopt);
    }
    // Reads the stored form and not the reach. Nothing is returned both for an account without a
    // server and for a server without an active origin.
    std::optional<std::string> activeOf(const std::string& userId) {
        const auto stored = places.serverForUser(userId);
        if (!stored) return std::nullopt;
        return json::optionalString(*stored, "active");
    }
    // The listener is set before start so that it hears the first pass. Running the loop
    // afterwards brings the pass to the point where its probes wait at the desk.
    std::shared_ptr<ServerReach> started() {
        auto reach = std::make_shared<ServerReach>(main, monitor, places, desk.probe());
        reach->onChange = [this](const std::string& place) { changed.push_back(place); };
        reach->start();
        main.runUntilIdle();
        return reach;
    }

    ManualRunLoop main;
    testing::TempFolder folder;
    Defaults defaults{folder.path / "settings.json"};
    MemoryKeychain keychain;
    ServerRecordForms forms;
    places::SaveTargets targets{defaults, keychain, "com.quorin.device-token.test"};
    // Built from the members above it, so their order matters.
    places::SavedPlaces places{
        {folder.path / "data", defaults, forms, targets, [] { return std::nullopt; }, [] {}}};
    std::shared_ptr<ScriptedNetworkMonitor> monitor = std::make_shared<ScriptedNetworkMonitor>();
    ProbeDesk desk{main};
    std::vector<std::string> changed;
};

TEST_F(ServerReachTest, AllCandidatesAreProbedAtOnceAndTheFirstInOrderThatFitsWins) {
    addAccount("hosted", std::nullopt);
    // The name with a space gives no candidate and the other one equals the record's own origin,
    // which leaves a single candidate and nothing to choose.
    addAccount("single", serverWith({"notes.example.org", "has space"}));
    addAccount("multi", serverWith({"notes.example.org", "10-0-0-5.example.net"}));
    const auto reach = started();

    // Only the account with two candidates is probed, both at once.
    EXPECT_EQ(desk.waitingOrigins(), (std::vector<std::string>{dashedOrigin, ownOrigin}));
    // The origin that comes second answers first. It must not win for being faster, so nothing may
    // be reported until the other probe has answered as well.
    desk.answer(ownOrigin, documentOf());
    main.runUntilIdle();
    EXPECT_TRUE(changed.empty()) << "the pass went on before every probe had answered";
    desk.answer(dashedOrigin, documentOf());
    main.runUntilIdle();

    EXPECT_EQ(activeOf("multi"), dashedOrigin);
    EXPECT_EQ(activeOf("single"), std::nullopt);
    EXPECT_EQ(changed, std::vector<std::string>{"acct:multi"});
    EXPECT_EQ(desk.asked, 2u);
}

// If nothing fits, the active origin stays as it was. If the added origin wins, the stored value
// is cleared rather than set to that origin. The listener is told only when the stored value
// changes, so a row that ends where it began expects no report.
TEST_F(ServerReachTest, TheActiveOriginFollowsWhatAnswers) {
    const struct {
        const char* what;
        std::optional<std::string> activeBefore;
        std::optional<Json> dashedAnswer;
        std::optional<Json> ownAnswer;
        bool ownFails;
        std::optional<std::string> activeAfter;
        bool told;
    } cases[] = {
        {"nothing answers", dashedOrigin, std::nullopt, std::nullopt, false, dashedOrigin, false},
        {"a probe that breaks is no answer", std::nullopt, std::nullopt, std::nullopt, true, std::nullopt,
         false},
        {"the origin in use answers", dashedOrigin, documentOf(), documentOf(), false, dashedOrigin, false},
        {"only the added origin answers", dashedOrigin, std::nullopt, documentOf(), false, std::nullopt,
         true},
        {"another server answers at the name", std::nullopt, documentOf("other1"), documentOf(), false,
         std::nullopt, false},
        {"a document of another kind", std::nullopt, Json{{"kind", "quorin-cloud"}}, std::nullopt, false,
         std::nullopt, false},
        {"the name answers", std::nullopt, documentOf(), std::nullopt, false, dashedOrigin, true},
    };
    for (const auto& c : cases) {
        auto server = serverWith({"10-0-0-5.example.net"});
        // Adding, removing and adding again gives each row a new record, so an active origin from
        // the row before cannot carry over.
        addAccount("multi", std::nullopt);
        places.removeAccount(std::string("acct:multi"));
        addAccount("multi", server);
        if (c.activeBefore) places.setServerActive(std::string("acct:multi"), c.activeBefore);
        changed.clear();
        const auto reach = started();
        // Both probes need an outcome in each row, even when the first one already decides,
        // because the pass waits for all of them.
        desk.answer(dashedOrigin, c.dashedAnswer);
        if (c.ownFails)
            desk.fail(ownOrigin);
        else
            desk.answer(ownOrigin, c.ownAnswer);
        main.runUntilIdle();
        EXPECT_EQ(activeOf("multi"), c.activeAfter) << c.what;
        EXPECT_EQ(changed, c.told ? std::vector<std::string>{"acct:multi"} : std::vector<std::string>{})
            << c.what;
    }
}

// Storing the origin must not depend on onChange, which is left unset here.
TEST_F(ServerReachTest, WithoutAListenerTheOriginIsStillRecorded) {
    addAccount("multi", serverWith({"10-0-0-5.example.net"}));
    const auto reach = std::make_shared<ServerReach>(main, monitor, places, desk.probe());
    reach->start();
    main.runUntilIdle();
    desk.answer(dashedOrigin, documentOf());
    desk.answer(ownOrigin, std::nullopt);
    main.runUntilIdle();
    EXPECT_EQ(activeOf("multi"), dashedOrigin);
}

// A pass that wrote back the state it read at its start would lose the account and the setting
// changed meanwhile. It has to apply its result to the places as they are when the probes end.
TEST_F(ServerReachTest, ChangesMadeWhileProbesRunAreKept) {
    addAccount("multi", serverWith({"10-0-0-5.example.net"}));
    const auto reach = started();
    ASSERT_EQ(desk.waitingOrigins().size(), 2u);

    // The pages change the list while the probes are out.
    addAccount("later", std::nullopt);
    places.setLibrary(true);
    desk.answer(dashedOrigin, documentOf());
    desk.answer(ownOrigin, documentOf());
    main.runUntilIdle();

    // A second instance over the same folder and settings reads what was really stored, not what
    // the first one holds in memory.
    places::SavedPlaces reread{
        {folder.path / "data", defaults, forms, targets, [] { return std::nullopt; }, [] {}}};
    const auto state = reread.loadState();
    ASSERT_EQ(state.accounts.size(), 2u);
    EXPECT_EQ(state.accounts[1].userId, "later");
    EXPECT_TRUE(state.library);
    EXPECT_EQ(json::optionalString(*state.accounts[0].server, "active"), dashedOrigin);
}

TEST_F(ServerReachTest, UpdatesDuringAPassAskForExactlyOneMore) {
    addAccount("multi", serverWith({"10-0-0-5.example.net"}));
    // The network is unusable before the reach starts, so start alone must ask nothing.
    monitor->change(false);
    const auto reach = started();
    EXPECT_EQ(desk.asked, 0u) << "an unusable network started a pass";
    // A second start must not add a second watcher, or each network change would be handled twice.
    reach->start();
    main.runUntilIdle();
    EXPECT_EQ(monitor->watching(), 1u);

    monitor->change(true);
    main.runUntilIdle();
    EXPECT_EQ(desk.asked, 2u);
    // Three updates arrive while the first pass still waits. They are remembered as one request
    // for another pass, so the count goes from 2 to 4 and then stays there.
    monitor->change(true);
    monitor->change(false);
    monitor->change(true);
    main.runUntilIdle();
    EXPECT_EQ(desk.asked, 2u) << "a second pass ran alongside the first";

    desk.answerAll();
    main.runUntilIdle();
    EXPECT_EQ(desk.asked, 4u);
    desk.answerAll();
    main.runUntilIdle();
    EXPECT_EQ(desk.asked, 4u);

    // With no pass running, an update starts one at once, even though the network was usable
    // before.
    monitor->change(true);
    main.runUntilIdle();
    EXPECT_EQ(desk.asked, 6u);
}

// A record without identity accepts any document of the server kind, while a record with one needs
// the same text inside connect. An identity at the top level or of another type counts as missing.
TEST(ServerReachDocumentTest, ADocumentFitsByKindAndIdentity) {
    const auto identified = serverWith({}, "home42");
    const auto anonymous = serverWith({}, std::nullopt);
    const struct {
        const char* what;
        std::optional<Json> document;
        // A reference, so the two records above have to outlive the table.
        const ShellServer& server;
        bool fits;
    } cases[] = {
        {"no document", std::nullopt, anonymous, false},
        {"no kind", Json{{"connect", {{"serverId", "home42"}}}}, identified, false},
        {"the hosted service", Json{{"kind", "quorin-cloud"}}, anonymous, false},
        {"any server for a record without identity", documentOf("other1"), anonymous, true},
        {"the same identity", documentOf("home42"), identified, true},
        {"another identity", documentOf("other1"), identified, false},
        {"no identity", documentOf(std::nullopt), identified, false},
        {"an identity that is no text", Json{{"kind", "quorin-server"}, {"connect", {{"serverId", 42}}}},
         identified, false},
        {"an identity at the top level", Json{{"kind", "quorin-server"}, {"serverId", "home42"}}, identified,
         false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ServerReach::documentFits(c.document, c.server), c.fits) << c.what;
}

// The probe returns any JSON it gets with status 200, even of an unknown kind, since judging it is
// the task of documentFits. An error status and a time-out both become no document instead of an
// exception.
TEST(ServerReachDocumentTest, TheDefaultProbeFetchesTheDocumentWithinItsLimit) {
    ManualRunLoop main;
    ScriptedHttpClient client(main);
    const auto probe = ServerReach::defaultProbe(client);
    const auto run = [&](const std::string& origin) {
        testing::Outcome<std::optional<Json>> outcome;
        spawn(main, testing::capture(probe(origin), outcome));
        main.runUntilIdle();
        // This cannot be an ASSERT, which needs a function that returns nothing.
        EXPECT_TRUE(outcome.done);
        // Passes on an exception from the probe before the value is read, as there is no value in
        // that case.
        if (outcome.error) std::rethrow_exception(outcome.error);
        return *outcome.value;
    };
    client.reply("https://a.example.org/.well-known/quorin.json",
                 ScriptedHttpReply::text(200, R"({"kind": "x"})"));
    client.reply("https://b.example.org/.well-known/quorin.json",
                 ScriptedHttpReply::text(500, R"({"kind": "x"})"));
    ScriptedHttpReply late;
    late.failure = HttpError(HttpError::Kind::timeout, "timed out");
    client.reply("https://c.example.org/.well-known/quorin.json", late);

    EXPECT_EQ(run("https://a.example.org"), (Json{{"kind", "x"}}));
    EXPECT_EQ(run("https://b.example.org"), std::nullopt);
    EXPECT_EQ(run("https://c.example.org"), std::nullopt);
    ASSERT_EQ(client.requests().size(), 3u);
    for (const auto& request : client.requests())
        EXPECT_EQ(request.timeLimit, std::chrono::milliseconds(4s));
}

} // namespace
} // namespace quorin
