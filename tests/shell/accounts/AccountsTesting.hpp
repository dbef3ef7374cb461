#pragma once
// The sign-in service over the fake account server, a private places list and keychain, and a
// web sign-in that the test completes through the server's own sign-in pages.
#include "platform/GLibRunLoop.hpp"
#include "platform/SoupHttpClient.hpp"
#include "platform/testing/ManualClock.hpp"
#include "platform/testing/ScriptedWebAuthSession.hpp"
#include "shell/accounts/ShellAuth.hpp"
#include "shell/places/SavedPlaces.hpp"
#include "shell/servers/ServerRecordForms.hpp"
#include "shell/servers/ShellServer.hpp"
#include "tests/platform/HttpTesting.hpp"
#include "tests/shell/places/PlacesTesting.hpp"
#include "tests/support/FakeAccountServer.hpp"
#include "tests/support/TempFolder.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

namespace quorin::testing {

// The record of a self-hosted server at the fake server's address.
inline ShellServer selfHosted(const FakeAccountServer& server) {
    ShellServer record;
    record.origin = server.baseUrl();
    record.name = "Fake Server";
    record.version = "1.0.0";
    record.serverId = "fakeserver";
    record.urls = {server.baseUrl(), server.baseUrl(), server.baseUrl()};
    return record;
}

struct AccountsFixture {
    GLibRunLoop loop;
    FakeAccountServer hosted;
    SoupHttpClient http{loop, [] { return false; }, "Quorin test"};
    TempFolder folder;
    Defaults defaults{folder.path / "settings.json"};
    places::testing::RefusingKeychain keychain;
    ServerRecordForms servers;
    places::SaveTargets targets{defaults, keychain, "com.quorin.device-token.test"};
    places::SavedPlaces places{{folder.path / "data", defaults, servers, targets, nullptr, nullptr}};
    ScriptedWebAuthSession webAuth{loop};
    ManualClock clock;
    ShellAuth auth{{loop, http, KeychainItems(keychain, std::nullopt), places, webAuth, clock,
                    hosted.baseUrl(), "Test Desk"}};

    AccountsFixture() {
        hosted.addUser({"u1", "Ada", "ada@example.com", "https://img.example/ada.png"});
        hosted.addUser({"u2", "Bo", "bo@example.com", std::nullopt});
    }

    std::optional<std::string> item(const std::string& account) {
        const auto data = keychain.read("com.quorin.shell-auth", account);
        if (!data) return std::nullopt;
        return toString(*data);
    }
    void setItem(const std::string& account, const std::string& token) {
        keychain.write("com.quorin.shell-auth", account, asBytes(token));
    }
    void saveAccount(const std::string& userId, const std::optional<ShellServer>& server = std::nullopt) {
        places.addAccount(userId, userId, userId + "@example.com", std::nullopt,
                          server ? std::optional(serverJson(*server)) : std::nullopt);
    }

    // Starts a sign-in and waits until it shows its page; the sign-in goes on in the background.
    struct Running {
        Outcome<std::optional<SessionUser>> outcome;
        std::optional<Held> task;
    };
    void start(Running& running, const CallerPlace& caller,
               std::optional<std::string> provider = std::nullopt) {
        const auto before = webAuth.flowsStarted();
        running.task.emplace(
            hold(capture(auth.signIn(caller, nullptr, std::move(provider)), running.outcome)));
        iterateUntil([&] { return running.outcome.done || webAuth.flowsStarted() > before; });
    }
    std::optional<SessionUser> finishRunning(Running& running) {
        iterateUntil([&] { return running.outcome.done; });
        if (running.outcome.error) std::rethrow_exception(running.outcome.error);
        return *running.outcome.value;
    }
    // The page the sign-in opened; the test fails when none is open.
    std::string openPage() {
        const auto waiting = webAuth.waiting();
        if (waiting.empty()) {
            ADD_FAILURE() << "no sign-in page is open";
            return {};
        }
        return waiting.back().url;
    }
    // A whole sign-in in which the browser comes back with the callback made from the page.
    std::optional<SessionUser>
    signIn(const CallerPlace& caller,
           const std::function<std::optional<std::string>(const std::string&)>& browser,
           std::optional<std::string> provider = std::nullopt) {
        Running running;
        start(running, caller, std::move(provider));
        if (!running.outcome.done) webAuth.answer(browser(openPage()));
        return finishRunning(running);
    }
    std::optional<SessionUser> signInAs(const CallerPlace& caller, const std::string& userId) {
        return signIn(caller, [&](const std::string& page) { return hosted.completeSignIn(page, userId); });
    }
};

} // namespace quorin::testing
