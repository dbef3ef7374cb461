#pragma once
// Polling of the unread notification counts of the accounts that sync in the background. Each
// count goes into the saved places list; a count that grew since the last poll wakes the
// account's runner. Runs while some wanted place is an account: every poll interval while the
// application is active, less often while it is not. Main thread only.
#include "platform/AppActivity.hpp"
#include "platform/CancelToken.hpp"
#include "platform/Clock.hpp"
#include "platform/HttpClient.hpp"
#include "platform/Json.hpp"
#include "platform/RunLoop.hpp"
#include "platform/Task.hpp"
#include "shell/background/BackgroundPlan.hpp"
#include "shell/background/LoopTimers.hpp"
#include "shell/places/SavedPlaces.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace quorin::background {

class BackgroundSync;

struct PollingServices {
    AppActivity& activity;
    HttpClient& http;
    places::SavedPlaces& places;
    // The sign-in service's backend token of an account, by user id: nothing when the account has
    // no stored sign-in or its server gives none. It may throw.
    std::function<Task<std::optional<std::string>>(const std::string& userId)> accountBackendToken;
    // Offline mode: no poll goes out.
    std::function<bool()> offline;
    // The web bundle's build file, whose "convexUrl" is the hosted backend's address.
    std::function<std::optional<json::Json>()> buildFile;
};

class AccountPolling {
  public:
    struct CachedToken {
        std::string jwt;
        // The token is not used again after this.
        WallMoment until;
    };

    AccountPolling(RunLoop& loop, const Clock& clock, PollingServices services, Seconds pollInterval,
                   BackgroundSync& sync);
    // A poll under way stops at its next step.
    ~AccountPolling();
    AccountPolling(const AccountPolling&) = delete;
    AccountPolling& operator=(const AccountPolling&) = delete;

    // Schedules polling, and one poll after the first-poll delay.
    void start();
    // Stops the poll timer; a poll under way finishes its accounts.
    void stop();
    bool isOn() const { return poll != nullptr; }

    // Sets the poll timer for the application's activity, and polls at once when the application
    // is active and a poll is overdue.
    void schedulePolling();
    // Starts one poll of the wanted account places, unless one is under way.
    void pollAccounts();
    // Drops the counts of places that are not wanted any more.
    void keepOnly(const std::set<std::string>& wanted);

    Task<std::optional<std::int64_t>> fetchUnread(std::string userId, std::string place, std::string backend);
    Task<std::optional<std::string>> backendToken(std::string userId, std::string place);
    std::optional<std::string> defaultBackendURL() const;

    std::optional<Seconds> timerInterval() const;
    bool isPolling() const { return polling; }
    std::optional<Moment> lastPoll() const { return lastPollAt; }
    const std::map<std::string, std::int64_t>& lastUnread() const { return unread; }
    const std::map<std::string, CachedToken>& tokens() const { return cachedTokens; }

  private:
    Task<void> pollEach(std::vector<std::string> accounts, std::optional<std::string> fallback,
                        CancelToken gone);
    std::optional<std::string> backendFor(const std::string& place,
                                          const std::optional<std::string>& fallback);

    RunLoop& loop;
    const Clock& clock;
    PollingServices services;
    Seconds interval;
    BackgroundSync& sync;
    DelayedCalls calls;
    std::unique_ptr<RepeatingTimer> poll;
    bool polling = false;
    std::optional<Moment> lastPollAt;
    std::map<std::string, std::int64_t> unread;
    std::map<std::string, CachedToken> cachedTokens;
    Subscription becameActive;
    Subscription resignedActive;
    CancelToken stopping;
};

} // namespace quorin::background
