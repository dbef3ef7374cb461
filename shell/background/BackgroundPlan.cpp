#include "shell/background/BackgroundPlan.hpp"

#include <algorithm>

namespace quorin::background {

bool BackgroundPlan::mayRelease(const Awake& awake, Moment now) const {
    if (awake.holdUntil && now < *awake.holdUntil) return false;
    const Seconds stay = now - awake.since;
    if (stay < minAwake) return false;
    if (!awake.waiting) return stay >= maxAwake;
    if (*awake.waiting == 0) return true;
    return stay >= maxAwakeWaiting;
}

std::vector<std::string> BackgroundPlan::dueForCatchUp(const std::vector<std::string>& wanted,
                                                       const std::map<std::string, Moment>& lastSync,
                                                       const std::set<std::string>& awake, Moment now) const {
    const long long freeSlots = static_cast<long long>(regularAtOnce) - static_cast<long long>(awake.size());
    if (freeSlots <= 0) return {};
    std::vector<std::pair<std::string, Moment>> due;
    for (const auto& place : wanted) {
        if (awake.contains(place)) continue;
        const auto found = lastSync.find(place);
        const Moment last = found == lastSync.end() ? Moment::min() : found->second;
        // A place never synced is always due; the subtraction from the distant past would overflow.
        if (found == lastSync.end() || Seconds(now - last) >= interval) due.emplace_back(place, last);
    }
    std::stable_sort(due.begin(), due.end(),
                     [](const auto& a, const auto& b) { return a.second < b.second; });
    std::vector<std::string> out;
    for (const auto& [place, last] : due) {
        if (static_cast<long long>(out.size()) == freeSlots) break;
        out.push_back(place);
    }
    return out;
}

std::optional<Seconds> BackgroundPlan::tickInterval(std::size_t awakeCount, std::size_t wantedCount) const {
    if (awakeCount > 0) return Seconds(2);
    if (wantedCount > 0) return std::clamp(interval / 2, Seconds(2), Seconds(20));
    return std::nullopt;
}

Seconds pollInterval(Seconds pollInterval, bool active) {
    if (active) return pollInterval;
    return std::max(pollInterval * 3, Seconds(180));
}

} // namespace quorin::background
