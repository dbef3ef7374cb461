#pragma once
// Background sync: keeps the places that should go on syncing while they are not on screen, wakes
// each one's hidden runner view when the schedule says so and releases it again, takes the
// runners' reports of what is still waiting, wakes the library after its files changed, gives
// runners up under memory pressure, and polls the accounts' unread counts. It never makes a view
// itself: the places service does, through places::Runners. Main thread only.
#include "platform/Clock.hpp"
#include "platform/Json.hpp"
#include "platform/RunLoop.hpp"
#include "shell/background/AccountPolling.hpp"
#include "shell/background/BackgroundPlan.hpp"
#include "shell/background/BackgroundSettings.hpp"
#include "shell/background/LoopTimers.hpp"
#include "shell/places/RunnerViews.hpp"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace quorin::background {

// Wake reasons, and release reasons (logged after "released: ").
namespace reason {
inline constexpr std::string_view background = "background";
inline constexpr std::string_view folder = "folder";
inline constexpr std::string_view catchUp = "catch up";
inline constexpr std::string_view notification = "notification";
inline constexpr std::string_view open = "open";
inline constexpr std::string_view done = "done";
inline constexpr std::string_view time = "time";
inline constexpr std::string_view memory = "memory";
} // namespace reason

// One line of the event log: place ids and reasons only, nothing secret.
struct LogEntry {
    std::string place;
    std::string what;
    WallMoment at;

    bool operator==(const LogEntry&) const = default;
};

class BackgroundSync {
  public:
    static constexpr std::size_t logLimit = 50;
    static constexpr Seconds linger{3};
    static constexpr Seconds libraryDebounce{3};

    struct Options {
        RunLoop& loop;
        const Clock& clock;
        places::Runners& runners;
        PollingServices polling;
        BackgroundSettings settings;
    };

    explicit BackgroundSync(Options options);
    BackgroundSync(const BackgroundSync&) = delete;
    BackgroundSync& operator=(const BackgroundSync&) = delete;

    // The places that should keep syncing, in order. Places no longer wanted are released at once;
    // newly wanted ones are woken after the runner delay.
    void setWanted(std::vector<std::string> places);
    // A runner page's report of what it still has waiting; a report without a count is nothing
    // waiting. Only an awake place takes it.
    void report(const std::optional<std::string>& place, std::optional<std::int64_t> waiting);
    // The library's files changed on disk: the library place is woken once things are quiet.
    void libraryChanged();
    // Releases the awake places whose runners report nothing waiting; answers how many.
    std::size_t releaseForMemory();

    void wake(const std::string& place, std::string_view why, std::optional<Seconds> hold = std::nullopt);
    void release(const std::string& place, std::string_view why);
    void onTick();

    const BackgroundPlan& plan() const { return settings.plan; }
    const std::vector<std::string>& wanted() const { return wantedPlaces; }
    bool isWanted(const std::string& place) const;
    const std::map<std::string, BackgroundPlan::Awake>& awake() const { return awakePlaces; }
    bool isAwake(const std::string& place) const { return awakePlaces.contains(place); }
    const std::map<std::string, Moment>& lastSync() const { return lastSyncs; }
    // The interval of the check timer; none while it is stopped.
    std::optional<Seconds> tickInterval() const;
    const std::deque<LogEntry>& log() const { return entries; }
    // The log as a list of {"place", "what", "at"}, "at" in seconds since 1970.
    json::Json logJson() const;
    AccountPolling& polling() { return accounts; }

  private:
    void reschedule();
    void finishRelease(const std::string& place);
    void addLog(const std::string& place, std::string what);
    Moment now() const { return clock.monotonicNow(); }

    RunLoop& loop;
    const Clock& clock;
    places::Runners& runners;
    BackgroundSettings settings;
    std::vector<std::string> wantedPlaces;
    std::map<std::string, BackgroundPlan::Awake> awakePlaces;
    std::map<std::string, Moment> lastSyncs;
    std::set<std::string> releasing;
    std::deque<LogEntry> entries;
    std::optional<RunLoop::TimerId> libraryWake;
    DelayedCalls calls;
    std::unique_ptr<RepeatingTimer> tick;
    AccountPolling accounts;
};

} // namespace quorin::background
