// The stand-in page's place controls, answered by the program's own wiring against a loopback
// account server that stands in for the hosted service: the places list and switching, adding a
// self-hosted server, and signing in through the browser and out again.
#include "shell/library/KeychainItems.hpp"
#include "shell/places/PlaceIds.hpp"
#include "tests/browser/BrowserFixture.hpp"
#include "tests/support/FakeAccountServer.hpp"

using namespace quorin;
using json::Json;

namespace {

// Made before the host, whose configuration names its address.
struct AccountServerFirst {
    quorin::testing::FakeAccountServer accounts;
};

class PlacesPage : protected AccountServerFirst, public quorin::testing::BrowserTest {
  protected:
    PlacesPage() : BrowserTest(Picker::scripted, {{"QUORIN_URL", accounts.baseUrl()}}) {
        accounts.addUser({"u1", "Ada Lovelace", "ada@example.org", std::nullopt});
    }

    void SetUp() override {
        startPlaces();
        show("library");
    }

    void show(const std::string& place) {
        if (window) gtk_window_destroy(GTK_WINDOW(window));
        openWindow("app://quorin/", place);
        ASSERT_TRUE(pageShows("document.body.dataset.host === 'ready'"));
    }

    Json click(const std::string& button, const Json& fields = Json::object()) {
        return clickAndRead("places-answer", button, fields);
    }
    std::vector<std::string> listedPlaces() {
        return value("return [...document.getElementById('place-list').children].map((item) => "
                     "item.dataset.place);");
    }
    std::optional<std::string> session(const std::string& account) {
        const auto stored = keychain.read(config.keychainServiceName(keychainServices::shellAuth), account);
        return stored ? std::optional(toString(*stored)) : std::nullopt;
    }

    // Signs in from the page; the browser is sent back to the program with the callback
    // `finish` makes of the sign-in page.
    Json signIn(const std::function<std::string(const std::string& page)>& finish) {
        const auto before = browserPages.size();
        value("document.getElementById('sign-in').click(); return true;");
        // The flow waits for its callback only once the browser has taken the page.
        EXPECT_TRUE(spinUntil([&] { return browserPages.size() > before && host->webAuth->waiting() > 0; }));
        if (browserPages.size() == before) return nullptr;
        host->openURL(finish(browserPages.back()));
        return value(R"(
            const shown = document.getElementById("places-answer");
            while (Number(shown.dataset.calls) === 0) await new Promise((done) => setTimeout(done, 10));
            return JSON.parse(shown.textContent);)");
    }
};

TEST_F(PlacesPage, ListsThePlacesAndSwitchesEveryWindowToOne) {
    value("document.getElementById('setup').click(); return true;");
    ASSERT_TRUE(pageShows("document.querySelector('[data-place=\"library\"]')"));
    ASSERT_TRUE(host->savedPlaces->addAccount("u1", "Ada Lovelace", "ada@example.org", std::nullopt));
    // The list reaches the page by itself, once the saved list changed.
    ASSERT_TRUE(pageShows("document.querySelector('[data-place=\"acct:u1\"]')"));
    EXPECT_EQ(listedPlaces(), (std::vector<std::string>{"library", "acct:u1"}));

    EXPECT_EQ(click("open-acct:u1"), (Json{{"method", "placesSwitch"}, {"answer", Json::object()}}));
    EXPECT_TRUE(spinUntil([&] { return host->savedPlaces->loadState().current == "acct:u1"; }));
    EXPECT_EQ(click("open-library")["answer"], Json::object());
    EXPECT_TRUE(spinUntil([&] { return host->savedPlaces->loadState().current == "library"; }));
}

TEST_F(PlacesPage, AddsASelfHostedServerByItsAddressOrSaysWhyNot) {
    quorin::testing::FakeAccountServer selfHosted;
    const auto added = click("server-add", {{"server-origin", selfHosted.baseUrl()}});
    ASSERT_EQ(added["method"], "placesAddServer") << added.dump();
    ASSERT_TRUE(added.contains("answer")) << added.dump();
    EXPECT_EQ(added["answer"]["value"]["name"], "Fake Server") << added.dump();
    EXPECT_FALSE(selfHosted.requestsTo("/.well-known/quorin.json").empty());
    // The next sign-in goes to that server.
    EXPECT_TRUE(spinUntil([&] { return host->savedPlaces->pendingServer.has_value(); }));

    // The hosted service is no self-hosted server.
    const auto hosted = click("server-add", {{"server-origin", accounts.baseUrl()}});
    EXPECT_EQ(hosted["error"]["code"], "not_quorin") << hosted.dump();
    const auto refused = click("server-add", {{"server-origin", "ftp://notes.example.org"}});
    ASSERT_TRUE(refused.contains("error")) << refused.dump();
    EXPECT_FALSE(refused["error"]["message"].get<std::string>().empty());
}

TEST_F(PlacesPage, SignsInThroughTheBrowserAndOutOfTheAccountsOwnPage) {
    // A callback of another flow is not this sign-in's end.
    const auto answer = signIn([&](const std::string& page) {
        host->openURL("quorin://auth?code=forged&state=not-the-flows");
        spinFor(std::chrono::milliseconds(100));
        EXPECT_EQ(value("return document.getElementById('places-answer').dataset.calls;"), "0");
        return accounts.completeSignIn(page, "u1");
    });
    EXPECT_EQ(answer, (Json{{"method", "authSignIn"}, {"answer", {{"value", true}}}}));
    const auto state = host->savedPlaces->loadState();
    ASSERT_EQ(state.accounts.size(), 1u);
    EXPECT_EQ(state.accounts[0].email, "ada@example.org");
    const auto token = session("session.u1");
    ASSERT_TRUE(token);
    EXPECT_TRUE(accounts.isLive(*token));
    ASSERT_TRUE(pageShows("document.querySelector('[data-place=\"acct:u1\"]')"));

    show("acct:u1");
    EXPECT_EQ(click("sign-out"), (Json{{"method", "authSignOut"}, {"answer", Json::object()}}));
    EXPECT_FALSE(accounts.isLive(*token));
    EXPECT_FALSE(session("session.u1"));
    EXPECT_TRUE(host->savedPlaces->loadState().accounts.empty());
}

TEST_F(PlacesPage, ADeclinedSignInAddsNoAccount) {
    const auto answer = signIn([&](const std::string& page) { return accounts.declineSignIn(page); });
    EXPECT_EQ(answer, (Json{{"method", "authSignIn"}, {"answer", {{"value", false}}}}));
    EXPECT_TRUE(host->savedPlaces->loadState().accounts.empty());
}

} // namespace
