#pragma once
// A cloud service whose drives are the loopback fakes: the real HTTP client sending the drives'
// addresses to the fake, a keychain and settings of the test's own, a sign-in the test answers and a manual
// wall clock. Every status the service tells is kept.
#include "platform/GLibRunLoop.hpp"
#include "platform/SoupHttpClient.hpp"
#include "platform/testing/ManualClock.hpp"
#include "platform/testing/MemoryKeychain.hpp"
#include "platform/testing/ScriptedWebAuthSession.hpp"
#include "shell/CloudError.hpp"
#include "shell/ShellCloud.hpp"
#include "shell/Url.hpp"
#include "tests/platform/HttpTesting.hpp"
#include "tests/support/FakeCloudDrive.hpp"
#include "tests/support/RehostingHttpClient.hpp"
#include "tests/support/TempFolder.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace quorin {

// Found by argument lookup, for comparing failures in expectations.
inline bool operator==(const CloudError& a, const CloudError& b) {
    return a.code == b.code && a.message == b.message;
}

inline std::ostream& operator<<(std::ostream& out, const CloudError& error) {
    return out << error.code << ": " << error.message;
}

} // namespace quorin

namespace quorin::testing {

inline constexpr std::string_view dropboxKey = "abcd1234efgh";
inline constexpr std::string_view googleId = "1234-abc.apps.googleusercontent.com";

// The code and message a task fails with; a task that answers is a test failure.
template <class T> CloudError cloudFailure(Task<T> task) {
    try {
        finish(std::move(task));
        ADD_FAILURE() << "the task did not fail";
    } catch (const CloudError& error) {
        return error;
    }
    return CloudError("", "");
}

// The value of a query item of an address.
inline std::optional<std::string> queryValue(const std::string& url, std::string_view name) {
    const auto parsed = parseUrl(url);
    if (!parsed || !parsed->query) return std::nullopt;
    std::string_view rest = *parsed->query;
    while (!rest.empty()) {
        const auto end = rest.find('&');
        const auto item = rest.substr(0, end);
        const auto equals = item.find('=');
        if (item.substr(0, equals) == name)
            return percentDecode(equals == std::string_view::npos ? "" : item.substr(equals + 1));
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    return std::nullopt;
}

class ShellCloudTest : public ::testing::Test {
  protected:
    ShellCloudTest() { make({std::string(dropboxKey), std::string(googleId)}); }

    void make(cloud::CloudClientIds ids) {
        cloud = std::make_shared<ShellCloud>(
            folder.path, ShellCloud::Drives{loop, defaults, KeychainItems(keychain, std::nullopt), http,
                                            webAuth, clock, std::move(ids)});
        cloud->onStatus = [this](const json::Json& status) { told.push_back(status); };
    }

    // Starts a connect and waits until its sign-in page is open.
    Outcome<json::Json>& startConnect(const std::string& provider) {
        auto& outcome = connects.emplace_back();
        const auto before = webAuth.flowsStarted();
        running.push_back(hold(capture(cloud->connect(provider, nullptr), outcome)));
        iterateUntil([&] { return outcome.done || webAuth.flowsStarted() > before; });
        return outcome;
    }

    // The newest waiting sign-in comes back to its redirect with these query items.
    std::string callbackFor(const WebAuthRequest& request, const std::string& query) const {
        const auto redirect = queryValue(request.url, "redirect_uri").value_or("");
        return redirect + "?" + query;
    }

    json::Json wait(Outcome<json::Json>& outcome) {
        iterateUntil([&] { return outcome.done; });
        if (outcome.error) std::rethrow_exception(outcome.error);
        return *outcome.value;
    }

    // Connects through the whole flow; the answer is the status.
    json::Json connected(const std::string& provider) {
        auto& outcome = startConnect(provider);
        const auto request = webAuth.waiting().back();
        webAuth.answer(callbackFor(request, "state=" + request.state + "&code=the-code"));
        return wait(outcome);
    }

    std::optional<std::string> stored(const std::string& key) {
        const auto value = defaults.value(key);
        return value && value->is_string() ? std::optional(value->get<std::string>()) : std::nullopt;
    }

    std::optional<cloud::Tokens> tokens(const std::string& provider) { return cloud->readTokens(provider); }

    TempFolder folder;
    GLibRunLoop loop;
    FakeCloudDrive drive;
    SoupHttpClient soup{loop, [] { return false; }, "Quorin-tests"};
    RehostingHttpClient http{soup, drive.origin()};
    MemoryKeychain keychain;
    Defaults defaults{folder.path / "defaults.json"};
    ScriptedWebAuthSession webAuth{loop};
    ManualClock clock;
    std::shared_ptr<ShellCloud> cloud;
    std::vector<json::Json> told;
    std::deque<Outcome<json::Json>> connects;
    std::vector<Held> running;
};

} // namespace quorin::testing
