#include "shell/background/BackgroundSync.hpp"

#include "shell/places/PlaceIds.hpp"

#include <algorithm>
#include <utility>

namespace quorin::background {

BackgroundSync::BackgroundSync(Options options)
    : loop(options.loop), clock(options.clock), runners(options.runners), settings(options.settings),
      calls(options.loop), accounts(options.loop, options.clock, std::move(options.polling),
                                    options.settings.pollInterval, *this) {}

bool BackgroundSync::isWanted(const std::string& place) const {
    return std::find(wantedPlaces.begin(), wantedPlaces.end(), place) != wantedPlaces.end();
}

void BackgroundSync::setWanted(std::vector<std::string> places) {
    const std::set<std::string> before(wantedPlaces.begin(), wantedPlaces.end());
    wantedPlaces = std::move(places);
    const std::set<std::string> now(wantedPlaces.begin(), wantedPlaces.end());

    std::vector<std::string> dropped;
    for (const auto& [place, record] : awakePlaces) {
        if (!now.contains(place)) dropped.push_back(place);
    }
    for (const auto& place : dropped)
        release(place, reason::open);

    std::set<std::string> scheduled;
    for (const auto& place : wantedPlaces) {
        if (before.contains(place) || !scheduled.insert(place).second) continue;
        // Not cancelled when the place stops being wanted: the wake checks that itself.
        calls.after(settings.runnerDelay, [this, place] { wake(place, reason::background); });
    }
    std::erase_if(lastSyncs, [&](const auto& entry) { return !now.contains(entry.first); });
    accounts.keepOnly(now);
    reschedule();
}

void BackgroundSync::report(const std::optional<std::string>& place, std::optional<std::int64_t> waiting) {
    if (!place) return;
    const auto found = awakePlaces.find(*place);
    if (found == awakePlaces.end()) return;
    auto& record = found->second;
    record.waiting = waiting ? *waiting : record.waiting.value_or(0);
}

void BackgroundSync::libraryChanged() {
    const std::string library(places::libraryPlace);
    if (!isWanted(library)) return;
    if (libraryWake) calls.cancel(*libraryWake);
    libraryWake = calls.after(libraryDebounce, [this, library] {
        libraryWake.reset();
        wake(library, reason::folder);
    });
}

std::size_t BackgroundSync::releaseForMemory() {
    const auto moment = now();
    std::vector<std::string> candidates;
    for (const auto& [place, record] : awakePlaces) {
        const bool held = record.holdUntil && *record.holdUntil > moment;
        if (record.waiting == 0 && !held) candidates.push_back(place);
    }
    for (const auto& place : candidates)
        release(place, reason::memory);
    return candidates.size();
}

void BackgroundSync::wake(const std::string& place, std::string_view why, std::optional<Seconds> hold) {
    if (!isWanted(place)) return;
    const auto moment = now();
    const auto holdUntil =
        hold ? std::optional(moment + std::chrono::duration_cast<Moment::duration>(*hold)) : std::nullopt;
    if (const auto found = awakePlaces.find(place); found != awakePlaces.end()) {
        if (holdUntil) found->second.holdUntil = holdUntil;
        return;
    }
    runners.wakeRunner(place);
    awakePlaces[place] = BackgroundPlan::Awake{moment, std::nullopt, holdUntil};
    lastSyncs[place] = moment;
    addLog(place, std::string(why));
    reschedule();
}

void BackgroundSync::release(const std::string& place, std::string_view why) {
    if (awakePlaces.erase(place) == 0) return;
    lastSyncs[place] = now();
    runners.releaseRunner(place);
    addLog(place, "released: " + std::string(why));
    reschedule();
}

void BackgroundSync::onTick() {
    const auto moment = now();
    for (const auto& [awakePlace, record] : awakePlaces) {
        if (!settings.plan.mayRelease(record, moment) || releasing.contains(awakePlace)) continue;
        releasing.insert(awakePlace);
        calls.after(linger, [this, place = awakePlace] { finishRelease(place); });
    }
    std::set<std::string> awakeNow;
    for (const auto& [place, record] : awakePlaces)
        awakeNow.insert(place);
    for (const auto& place : settings.plan.dueForCatchUp(wantedPlaces, lastSyncs, awakeNow, moment))
        wake(place, reason::catchUp);
}

void BackgroundSync::finishRelease(const std::string& place) {
    releasing.erase(place);
    const auto found = awakePlaces.find(place);
    if (found == awakePlaces.end() || !settings.plan.mayRelease(found->second, now())) return;
    release(place, found->second.waiting == 0 ? reason::done : reason::time);
}

std::optional<Seconds> BackgroundSync::tickInterval() const {
    if (!tick) return std::nullopt;
    return tick->interval();
}

void BackgroundSync::reschedule() {
    const auto interval = settings.plan.tickInterval(awakePlaces.size(), wantedPlaces.size());
    if (!tick || !interval || tick->interval() != *interval) {
        tick.reset();
        if (interval) tick = std::make_unique<RepeatingTimer>(loop, *interval, [this] { onTick(); });
    }
    const bool anyAccount =
        std::any_of(wantedPlaces.begin(), wantedPlaces.end(),
                    [](const std::string& place) { return places::accountUserId(place).has_value(); });
    if (!anyAccount)
        accounts.stop();
    else if (!accounts.isOn())
        accounts.start();
}

void BackgroundSync::addLog(const std::string& place, std::string what) {
    entries.push_back(LogEntry{place, std::move(what), clock.wallNow()});
    while (entries.size() > logLimit)
        entries.pop_front();
}

json::Json BackgroundSync::logJson() const {
    auto out = json::Json::array();
    for (const auto& entry : entries) {
        const double at = std::chrono::duration<double>(entry.at.time_since_epoch()).count();
        out.push_back({{"place", entry.place}, {"what", entry.what}, {"at", at}});
    }
    return out;
}

} // namespace quorin::background
