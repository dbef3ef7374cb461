/*
 * Checks how a server is added from a typed address, first through the document rules alone and
 * then through a whole connect. A document goes through validateDocument, which gives either a
 * record or a problem, and outcomeCode turns both into one string that the tables compare, with ""
 * for success. When the document names an application at another origin, connect fetches a second
 * document there and holds it against the record with documentMatches. The loopback tests run this
 * over real HTTP, while the scripted ones look at the requests themselves and at addresses that
 * must not cause one.
 */
#include "shell/servers/ShellServer.hpp"

#include "platform/GLibRunLoop.hpp"
#include "platform/SoupHttpClient.hpp"
#include "platform/testing/ManualRunLoop.hpp"
#include "platform/testing/ScriptedHttpClient.hpp"
#include "tests/platform/HttpTesting.hpp"
#include "tests/support/LoopbackHttpServer.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <variant>

namespace quorin {
namespace {

using namespace std::chrono_literals;
using json::Json;
using testing::LoopbackHttpServer;
using testing::LoopbackReply;

constexpr const char* cloudService = "https://app.quorin.com";

// Gives the smallest document these tests start from, with the three urls built on one origin so
// that they agree. It has no connect entry, so a record made from it has neither identity nor
// hostnames unless a test adds them. The slash after the application's origin is deliberate input:
// the record is expected to hold the origin without it.
Json documentFor(const std::string& origin) {
    return {
        {"kind", "quorin-server"},
        {"apiVersion", 1},
        {"needsSetup", false},
        {"version", "1.2.0"},
        {"urls", {{"app", origin + "/"}, {"convex", origin + "/convex"}, {"convexSite", origin + "/site"}}},
        {"name", "Attic"}};
}

// The problem's code, or "" for a record.
std::string outcomeCode(const std::variant<ShellServer, ShellServer::Problem>& outcome) {
    if (const auto* problem = std::get_if<ShellServer::Problem>(&outcome)) return problem->code;
    return "";
}

// Each row makes one change to a usable document, so the code it gets points to a single rule.
// Rows that break two rules at once show the order: a missing version alone gives server_outdated,
// but together with needsSetup it gives needs_setup.
TEST(ServerConnectTest, DocumentRulesGiveTheirProblemsInOrder) {
    const std::string origin = "https://notes.example.org";
    const struct {
        const char* what;
        std::function<void(Json&)> change;
        std::string code;
    } cases[] = {
        {"a usable document", [](Json&) {}, ""},
        {"the hosted service, whatever else",
         [](Json& d) {
             // Replaces the whole document, leaving no urls and an interface version that alone
             // would give app_outdated. The kind must therefore be judged before the rest.
             d = {{"kind", "quorin-cloud"}, {"apiVersion", 9}};
         },
         "quorin_cloud"},
        {"no kind", [](Json& d) { d.erase("kind"); }, "not_quorin"},
        {"a kind that is no text", [](Json& d) { d["kind"] = 1; }, "not_quorin"},
        {"another kind", [](Json& d) { d["kind"] = "quorin-relay"; }, "not_quorin"},
        {"interface version 2", [](Json& d) { d["apiVersion"] = 2; }, "app_outdated"},
        {"interface version 2.5", [](Json& d) { d["apiVersion"] = 2.5; }, "app_outdated"},
        {"interface version 1.9 reads as 1", [](Json& d) { d["apiVersion"] = 1.9; }, ""},
        {"interface version 0", [](Json& d) { d["apiVersion"] = 0; }, "server_outdated"},
        {"interface version as text", [](Json& d) { d["apiVersion"] = "1"; }, "server_outdated"},
        {"interface version as a boolean", [](Json& d) { d["apiVersion"] = true; }, "server_outdated"},
        {"no interface version", [](Json& d) { d.erase("apiVersion"); }, "server_outdated"},
        {"setup before the version", [](Json& d) { d["needsSetup"] = true, d.erase("version"); },
         "needs_setup"},
        {"setup as text is not set", [](Json& d) { d["needsSetup"] = "true"; }, ""},
        {"version 0.9", [](Json& d) { d["version"] = "0.9"; }, "server_outdated"},
        {"no version", [](Json& d) { d.erase("version"); }, "server_outdated"},
        {"a version that is no text", [](Json& d) { d["version"] = 3; }, "server_outdated"},
        {"a pre-release of 1.0.0", [](Json& d) { d["version"] = "1.0.0-beta"; }, ""},
        {"a newer minimum application", [](Json& d) { d["minAppVersion"] = "1.0.1"; }, "app_outdated"},
        {"the minimum application", [](Json& d) { d["minAppVersion"] = "1.0"; }, ""},
        {"a minimum that is no text", [](Json& d) { d["minAppVersion"] = 5; }, ""},
        {"no urls", [](Json& d) { d.erase("urls"); }, "not_quorin"},
        {"a url that is no text", [](Json& d) { d["urls"]["convex"] = 1; }, "not_quorin"},
        {"a missing url", [](Json& d) { d["urls"].erase("convexSite"); }, "not_quorin"},
        {"a url with a query", [](Json& d) { d["urls"]["app"] = "https://notes.example.org/?x=1"; },
         "not_quorin"},
        {"urls on two origins", [](Json& d) { d["urls"]["convexSite"] = "https://site.example.org"; },
         "not_quorin"},
        {"an http url off the home network",
         [](Json& d) {
             // The three urls share one origin, so the rule against two origins cannot be what
             // refuses them. What remains is plain http on a public name.
             d["urls"] = {{"app", "http://notes.example.org"},
                          {"convex", "http://notes.example.org"},
                          {"convexSite", "http://notes.example.org"}};
         },
         "not_quorin"},
        {"urls in a hosted domain",
         [](Json& d) {
             // One https origin for the three urls again, so only the domain can be the reason for
             // refusal.
             d["urls"] = {{"app", "https://x.convex.cloud"},
                          {"convex", "https://x.convex.cloud/a"},
                          {"convexSite", "https://x.convex.cloud/b"}};
         },
         "not_quorin"},
        {"urls on the hosted service's own origin",
         [](Json& d) {
             // This row depends on the cloud address passed to validateDocument below, since
             // nothing else about these urls breaks a rule.
             d["urls"] = {{"app", cloudService}, {"convex", cloudService}, {"convexSite", cloudService}};
         },
         "not_quorin"},
    };
    for (const auto& c : cases) {
        // A fresh document for each row, because the changes edit it in place and would otherwise
        // pile up.
        auto document = documentFor(origin);
        c.change(document);
        // The application's version is fixed at "1.0.0" here, which gives the minAppVersion rows
        // their meaning: "1.0.1" is newer and refused, while "1.0" counts as equal and passes.
        EXPECT_EQ(outcomeCode(ShellServer::validateDocument(document, origin, "1.0.0", cloudService)), c.code)
            << c.what;
    }
}

// Feeds values that are too long, badly spaced or repeated, none of which may fail the document.
// The record must come out trimmed, shortened and filtered instead.
TEST(ServerConnectTest, TheRecordTakesWhatTheDocumentSaysWithinItsLimits) {
    auto document = documentFor("https://notes.example.org");
    document["urls"]["convex"] = "https://notes.example.org/convex/";
    // Two spaces, 200 letters and a line break. The expected name is 120 letters, so the white
    // space goes before the length is cut; the other way round only 118 letters would be left.
    document["name"] = "  " + std::string(200, 'n') + "\n";
    // This is 66 characters long. The record keeps the first 40, which are "1.2.3-" and 34 of the
    // letters.
    document["version"] = "1.2.3-" + std::string(60, 'r');
    // A decoy: the identity must come from inside connect, so "home42" is expected and this value
    // is ignored.
    document["serverId"] = "toplevel";
    // Of these six entries two survive. The first is lowered to nas.example.net, the second adds
    // no further entry for that host, the two in hosted domains and the number are dropped, and
    // the last keeps its port.
    auto hostnames = Json::array({"NAS.Example.net", "nas.example.net/path", "x.quorin.com",
                                  "box.convex.site:8443", 7, "10-0-0-5.example.net:8443"});
    // Twelve more names push the list past its limit of ten. The limit counts accepted names: two
    // from above and h0 to h7 make ten. Cutting the raw list at ten instead would have stopped at
    // h3.
    for (int index = 0; index < 12; ++index)
        hostnames.push_back("h" + std::to_string(index) + ".example.net");
    document["connect"] = {{"hostnames", hostnames}, {"serverId", "home42"}};

    // The typed origin differs from the one in the urls. validateDocument accepts that and keeps
    // both apart; comparing the two places is left to the confirmation in connect.
    const auto outcome =
        ShellServer::validateDocument(document, "https://typed.example.org", "1.0.0", cloudService);
    ASSERT_EQ(outcomeCode(outcome), "");
    const auto& server = std::get<ShellServer>(outcome);
    EXPECT_EQ(server.origin, "https://typed.example.org");
    EXPECT_EQ(server.name, std::string(120, 'n'));
    EXPECT_EQ(server.version, ("1.2.3-" + std::string(60, 'r')).substr(0, 40));
    EXPECT_EQ(server.serverId, "home42");
    EXPECT_EQ(server.urls, (ShellServer::Urls{"https://notes.example.org", "https://notes.example.org/convex",
                                              "https://notes.example.org/site"}));
    EXPECT_EQ(server.hostnames, (std::vector<std::string>{
                                    "nas.example.net", "10-0-0-5.example.net:8443", "h0.example.net",
                                    "h1.example.net", "h2.example.net", "h3.example.net", "h4.example.net",
                                    "h5.example.net", "h6.example.net", "h7.example.net"}));
    // A new record has no active origin yet, as validation does not choose among the hostnames.
    EXPECT_FALSE(server.active);
}

// A bad name falls back to "Quorin Server" and a bad identity becomes no identity, but neither is
// a problem that stops the server from being added. The rows set the identity's bounds: 32
// lower-case letters pass, 33 do not, and upper case or a number is refused.
TEST(ServerConnectTest, NamesAndIdentitiesThatBreakTheirRulesAreLeftOut) {
    const struct {
        Json name;
        Json identity;
        std::string expectedName;
        std::optional<std::string> expectedIdentity;
    } cases[] = {
        {"   \t\n", "abc", "Quorin Server", "abc"},
        {nullptr, "ABC", "Quorin Server", std::nullopt},
        {12, std::string(33, 'a'), "Quorin Server", std::nullopt},
        {" Büro ", std::string(32, 'a'), "Büro", std::string(32, 'a')},
        {"Attic", 42, "Attic", std::nullopt},
    };
    for (const auto& c : cases) {
        auto document = documentFor("https://notes.example.org");
        document["name"] = c.name;
        document["connect"] = {{"serverId", c.identity}};
        const auto outcome =
            ShellServer::validateDocument(document, "https://notes.example.org", "1.0.0", std::nullopt);
        ASSERT_EQ(outcomeCode(outcome), "") << c.name;
        EXPECT_EQ(std::get<ShellServer>(outcome).name, c.expectedName) << c.name;
        EXPECT_EQ(std::get<ShellServer>(outcome).serverId, c.expectedIdentity) << c.identity;
    }
}

// Identity has to agree in both directions: a record with one needs the same one in the document,
// and a record without one is not matched by a document that has one. The document must also be of
// the server kind and name the asked origin as its application.
TEST(ServerConnectTest, AnApplicationOriginConfirmsTheServerByIdentity) {
    ShellServer withIdentity;
    withIdentity.serverId = "home42";
    const ShellServer withoutIdentity;
    const std::string app = "https://app.example.org";
    // Starts from a document that matches the record with identity and applies one change, so each
    // expectation below rests on a single difference.
    const auto confirming = [&](std::function<void(Json&)> change) {
        auto document = documentFor(app);
        document["connect"] = {{"serverId", "home42"}};
        change(document);
        return document;
    };
    EXPECT_TRUE(ShellServer::documentMatches(confirming([](Json&) {}), app, withIdentity));
    EXPECT_FALSE(ShellServer::documentMatches(confirming([](Json&) {}), app, withoutIdentity));
    EXPECT_FALSE(ShellServer::documentMatches(
        confirming([](Json& d) { d["connect"]["serverId"] = "other1"; }), app, withIdentity));
    EXPECT_TRUE(
        ShellServer::documentMatches(confirming([](Json& d) { d.erase("connect"); }), app, withoutIdentity));
    // An identity in upper case breaks the rules and counts as none, which is why it matches the
    // record that has none either.
    EXPECT_TRUE(ShellServer::documentMatches(confirming([](Json& d) { d["connect"]["serverId"] = "BAD"; }),
                                             app, withoutIdentity));
    EXPECT_FALSE(ShellServer::documentMatches(confirming([](Json& d) { d["kind"] = "quorin-cloud"; }), app,
                                              withIdentity));
    EXPECT_FALSE(ShellServer::documentMatches(
        confirming([](Json& d) { d["urls"]["app"] = "https://elsewhere.example.org"; }), app, withIdentity));
    EXPECT_FALSE(
        ShellServer::documentMatches(confirming([](Json& d) { d["urls"].erase("app"); }), app, withIdentity));
}

// Runs connect against a real HTTP server on a loopback address. A test first sets the document to
// be served and then calls connect with the address a user would type.
class ServerConnectHttpTest : public ::testing::Test {
  protected:
    // Finishes the task before returning, so a test can read the outcome and the server's recorded
    // requests straight after the call.
    std::variant<ShellServer, ShellServer::Problem> connect(const std::string& address) {
        return testing::finish(ShellServer::connect(client, address, "1.0.0", std::string(cloudService)));
    }
    // Used both as the typed address and for the urls in the served document. When the two are
    // equal, connect has no second origin to confirm.
    std::string origin() const { return server.url(""); }
    void serve(LoopbackReply reply) { server.answer("/.well-known/quorin.json", std::move(reply)); }
    void serveDocument(const Json& document) { serve(LoopbackReply::text(200, document.dump())); }

    // The loop has to be declared ahead of the client, which is built from it and is destroyed
    // before it.
    GLibRunLoop loop;
    LoopbackHttpServer server;
    SoupHttpClient client{loop, [] { return false; }, "Quorin (+https://quorin.example)"};
};

TEST_F(ServerConnectHttpTest, AServerIsAddedFromItsDocument) {
    serveDocument(documentFor(origin()));
    // The spaces and the closing slash must be gone from the record's origin, which is compared
    // with the plain one below.
    const auto outcome = connect("  " + origin() + "/ ");
    ASSERT_EQ(outcomeCode(outcome), "");
    const auto& added = std::get<ShellServer>(outcome);
    EXPECT_EQ(added.origin, origin());
    EXPECT_EQ(added.name, "Attic");
    EXPECT_EQ(added.urls.app, origin());
    // Exactly one request, because the application's origin is the typed one and needs no
    // confirmation.
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].method, "GET");
    EXPECT_EQ(server.requests()[0].path, "/.well-known/quorin.json");
    EXPECT_EQ(server.requests()[0].headers.get("Accept"), "application/json");
}

TEST_F(ServerConnectHttpTest, AnswersThatAreNoDocumentAreNoServer) {
    // Fills the document up with spaces, which JSON allows after the value. The text stays valid
    // at both sizes, so only the length decides: 65536 bytes pass and 65537 are refused. The size
    // must not be below the document's own length, or the subtraction wraps around.
    const auto padded = [&](std::size_t size) {
        auto text = documentFor(origin()).dump();
        return text + std::string(size - text.size(), ' ');
    };
    const struct {
        const char* what;
        LoopbackReply reply;
        std::string code;
    } cases[] = {
        {"a body of exactly the limit", LoopbackReply::text(200, padded(65536)), ""},
        {"a body one byte over", LoopbackReply::text(200, padded(65537)), "not_quorin"},
        {"a redirect", LoopbackReply::redirect(302, server.url("/elsewhere")), "not_quorin"},
        {"no content", LoopbackReply::text(204, ""), "not_quorin"},
        {"not found", LoopbackReply::text(404, documentFor(origin()).dump()), "not_quorin"},
        {"an array", LoopbackReply::text(200, "[1, 2]"), "not_quorin"},
        {"no JSON", LoopbackReply::text(200, "<html>Welcome</html>"), "not_quorin"},
    };
    // The redirect's target holds a usable document. Following the redirect would add the server,
    // so that row would fail instead of passing by accident. The 404 row carries a usable document
    // for the same reason.
    server.answer("/elsewhere", LoopbackReply::text(200, documentFor(origin()).dump()));
    for (const auto& c : cases) {
        serve(c.reply);
        EXPECT_EQ(outcomeCode(connect(origin())), c.code) << c.what;
    }
    // Looks at the requests of all rows together, since the server keeps them from one connect to
    // the next.
    for (const auto& request : server.requests())
        EXPECT_NE(request.path, "/elsewhere") << "a redirect was followed";
}

TEST_F(ServerConnectHttpTest, AServerThatIsNotThereIsUnreachable) {
    std::string gone;
    {
        // The inner scope ends this server before connect runs, so its address is well formed but
        // nothing listens there any more.
        LoopbackHttpServer closed;
        gone = closed.url("");
    }
    EXPECT_EQ(outcomeCode(connect(gone)), "unreachable");
}

// The typed origin and the application's origin are two servers here, so connect needs both
// documents. The first gives the record, and the second must confirm that it speaks for the same
// server.
TEST_F(ServerConnectHttpTest, ATypedNameIsConfirmedAtTheApplicationOrigin) {
    LoopbackHttpServer app("127.0.0.2");
    const auto appOrigin = app.url("");
    auto typed = documentFor(appOrigin);
    // The identity is what the confirmation is compared by. The hostname appears only in documents
    // made from this one, which lets the checks below tell where the record's list came from.
    typed["connect"] = {{"serverId", "home42"}, {"hostnames", {"nas.example.net"}}};
    serveDocument(typed);

    const struct {
        const char* what;
        std::optional<Json> confirmation;
        std::string code;
    } cases[] = {
        {"the same server", typed, ""},
        {"another identity",
         [&] {
             auto other = typed;
             other["connect"]["serverId"] = "other1";
             return other;
         }(),
         "not_quorin"},
        {"an application at yet another origin",
         [&] {
             auto other = typed;
             // Served by the expected application server but naming another one, so the identity
             // matches and the origin does not.
             other["urls"]["app"] = "http://127.0.0.3";
             return other;
         }(),
         "not_quorin"},
        // Only matched, never validated again.
        {"a document naming the origin and identity alone",
         Json{{"kind", "quorin-server"},
              {"urls", {{"app", appOrigin + "/"}}},
              {"connect", {{"serverId", "home42"}}}},
         ""},
        {"nothing there", std::nullopt, "not_quorin"},
    };
    for (const auto& c : cases) {
        if (c.confirmation)
            app.answer("/.well-known/quorin.json", LoopbackReply::text(200, c.confirmation->dump()));
        else
            app.answer("/.well-known/quorin.json", LoopbackReply::text(404, ""));
        // A 404 from the application gives not_quorin: something answered, but not with a
        // document. Only an origin where nothing listens gives unreachable, as at the end of this
        // test.
        const auto outcome = connect(origin());
        EXPECT_EQ(outcomeCode(outcome), c.code) << c.what;
        if (const auto* added = std::get_if<ShellServer>(&outcome)) {
            // The record keeps the typed origin and takes the rest from the first document. The
            // row whose confirmation has no hostnames proves it, as the list is still filled
            // there.
            EXPECT_EQ(added->origin, origin());
            EXPECT_EQ(added->urls.app, appOrigin);
            EXPECT_EQ(added->hostnames, std::vector<std::string>{"nas.example.net"});
        }
    }
    std::string gone;
    {
        LoopbackHttpServer closed("127.0.0.2");
        gone = closed.url("");
    }
    // The typed server still answers with a usable document, so the unreachable result can only
    // come from the second fetch.
    serveDocument(documentFor(gone));
    EXPECT_EQ(outcomeCode(connect(origin())), "unreachable");
}

TEST(ServerConnectScriptedTest, BadAddressesAreRefusedBeforeAnyRequest) {
    ManualRunLoop main;
    ScriptedHttpClient client(main);
    // Empty, blank, plain http on a public name, and an address with a path. Each is refused by
    // its form alone, so the scripted client has no replies prepared.
    for (const auto* address : {"", "   ", "http://notes.example.org", "https://notes.example.org/app"}) {
        testing::Outcome<std::variant<ShellServer, ShellServer::Problem>> outcome;
        spawn(main, testing::capture(ShellServer::connect(client, address, "1.0.0", std::nullopt), outcome));
        main.runUntilIdle();
        // The value may be read only once the task has finished, so this has to stop the test
        // rather than merely note a failure.
        ASSERT_TRUE(outcome.done);
        EXPECT_EQ(outcomeCode(*outcome.value), "bad_address") << address;
        EXPECT_EQ(std::get<ShellServer::Problem>(*outcome.value), ShellServer::Problem::badAddress());
    }
    EXPECT_TRUE(client.requests().empty());
}

TEST(ServerConnectScriptedTest, TheFetchIsBoundedAndATimeOutIsUnreachable) {
    ManualRunLoop main;
    ScriptedHttpClient client(main);
    ScriptedHttpReply late;
    late.failure = HttpError(HttpError::Kind::timeout, "timed out");
    // The reply is registered under https although the typed address below has no scheme, so this
    // also shows that a bare host name is taken as https.
    client.reply("https://notes.example.org/.well-known/quorin.json", late);
    testing::Outcome<std::variant<ShellServer, ShellServer::Problem>> outcome;
    spawn(main, testing::capture(ShellServer::connect(client, "notes.example.org", "1.0.0", std::nullopt),
                                 outcome));
    main.runUntilIdle();
    ASSERT_TRUE(outcome.done);
    EXPECT_EQ(std::get<ShellServer::Problem>(*outcome.value), ShellServer::Problem::unreachable());
    ASSERT_EQ(client.requests().size(), 1u);
    const auto& request = client.requests()[0];
    // The limits are read from the request itself, as the scripted client does not need to wait
    // ten seconds. No redirect may be followed, which is what the loopback test sees from the
    // outside.
    EXPECT_EQ(request.timeLimit, std::chrono::milliseconds(10s));
    EXPECT_EQ(request.redirects.maxFollowed, 0);
    EXPECT_EQ(request.maxBodyBytes, ShellServer::maxDocumentBytes);
}

} // namespace
} // namespace quorin
