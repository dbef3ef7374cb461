#pragma once
// The schedule of the runners that keep places other than the one on screen syncing: how long a
// woken place stays awake, which idle places are due for a regular catch-up, and how often the
// service checks and polls. Pure rules over plain values.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace quorin::background {

using Seconds = std::chrono::duration<double>;
// The schedule runs on the monotonic clock: a wall clock set back or forward neither keeps a runner
// awake nor cuts its stay short.
using Moment = std::chrono::steady_clock::time_point;
using WallMoment = std::chrono::system_clock::time_point;

struct BackgroundPlan {
    // One awake place.
    struct Awake {
        Moment since;
        // What the place's runner last reported as still waiting; none until it first reports.
        std::optional<std::int64_t> waiting;
        // The place is not released before this.
        std::optional<Moment> holdUntil;

        bool operator==(const Awake&) const = default;
    };

    // A wanted place is due for a catch-up once its last sync is this long ago.
    Seconds interval{600};
    Seconds minAwake{15};
    // The longest stay of a place whose runner has not reported.
    Seconds maxAwake{120};
    // The longest stay of a place whose runner reports something waiting.
    Seconds maxAwakeWaiting{600};
    // A regular catch-up starts only while fewer places than this are awake.
    int regularAtOnce = 1;

    bool mayRelease(const Awake& awake, Moment now) const;
    // The wanted places to wake for a catch-up, longest unsynced first, wanted order on ties.
    std::vector<std::string> dueForCatchUp(const std::vector<std::string>& wanted,
                                           const std::map<std::string, Moment>& lastSync,
                                           const std::set<std::string>& awake, Moment now) const;
    // How often the service looks at its places; none when nothing is wanted.
    std::optional<Seconds> tickInterval(std::size_t awakeCount, std::size_t wantedCount) const;
};

// How often wanted accounts are polled: pollInterval while the application is active, else
// three times that but at least three minutes.
Seconds pollInterval(Seconds pollInterval, bool active);

} // namespace quorin::background
