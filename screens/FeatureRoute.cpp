/*
 * Translates between application paths and typed feature routes, and gives routes their equality
 * and hash. Parsing cuts off the fragment, then the query, then splits the path and decides on its
 * first piece; webPath builds a path from the stored fields. One payload string holds the day, the
 * search text or the note id, so its meaning depends on the kind. Equality and hashing switch on
 * the kind in the same way and must be changed together.
 */
#include "screens/FeatureRoute.hpp"

#include "screens/PathEncoding.hpp"

#include "engine/contract/Enums.hpp"
#include "engine/contract/ValueSemantics.hpp"

#include <vector>

namespace quorin {

namespace {

// A day the task dates can read: four-digit year, month and day that exist in that year.
bool isCalendarDay(std::string_view text) {
    // Tested first, because the fixed indexes below rely on a text of ten characters.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    for (const std::size_t at : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u})
        if (text[at] < '0' || text[at] > '9') return false;
    const auto number = [&](std::size_t at, std::size_t count) {
        int value = 0;
        for (std::size_t i = at; i < at + count; ++i)
            value = value * 10 + (text[i] - '0');
        return value;
    };
    const int year = number(0, 4);
    const int month = number(5, 2);
    const int day = number(8, 2);
    if (month < 1 || month > 12 || day < 1) return false;
    static constexpr int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // For 2024-02-29 the limit is 28 + 1, so the day passes; 1900 divides by 100 but not by 400,
    // so 1900-02-29 fails.
    return day <= lengths[month - 1] + (month == 2 && leap ? 1 : 0);
}

} // namespace

std::optional<std::string> queryValue(std::string_view query, std::string_view key) {
    for (const auto item : pieces(query, '&')) {
        // Split once at the first "=", dropping an empty part: "=v" names "v" with no value.
        const auto equals = item.find('=');
        // Without "=" find gives npos and the whole item becomes the name. Names are compared
        // undecoded, and "a=b=c" gives "a" the value "b=c".
        std::string_view name = item.substr(0, equals);
        std::string_view value =
            equals == std::string_view::npos ? std::string_view() : item.substr(equals + 1);
        if (name.empty()) std::swap(name, value);
        if (name == key) return decodedOrKept(value);
    }
    return std::nullopt;
}

FeatureRoute FeatureRoute::tasks(TaskView view) {
    FeatureRoute route(Kind::tasks);
    route.task = view;
    return route;
}

FeatureRoute FeatureRoute::calendar(std::optional<std::string> date) {
    // A missing day and an empty one both leave the payload empty; hasDate is what tells them
    // apart.
    FeatureRoute route(Kind::calendar, date.value_or(std::string()));
    route.hasDate = date.has_value();
    return route;
}

FeatureRoute FeatureRoute::noteBlock(std::string id, std::string blockId) {
    FeatureRoute route(Kind::noteBlock, std::move(id));
    route.block = std::move(blockId);
    return route;
}

std::optional<std::string> FeatureRoute::date() const {
    if (!hasDate) return std::nullopt;
    return payload;
}

std::optional<FeatureRoute> FeatureRoute::fromWebRoute(std::string_view text) {
    std::optional<std::string_view> fragment;
    // The fragment goes first, so a "?" after the "#" stays in the fragment and does not start a
    // query.
    if (const auto hash = text.find('#'); hash != std::string_view::npos) {
        fragment = text.substr(hash + 1);
        text = text.substr(0, hash);
    }
    std::optional<std::string_view> query;
    if (const auto question = text.find('?'); question != std::string_view::npos) {
        query = text.substr(question + 1);
        text = text.substr(0, question);
    }
    const auto parts = pieces(text, '/');
    if (parts.empty()) return std::nullopt;
    const auto first = parts[0];
    const std::optional<std::string_view> second =
        parts.size() > 1 ? std::optional<std::string_view>(parts[1]) : std::nullopt;
    const auto valueOf = [&](std::string_view key) { return query ? queryValue(*query, key) : std::nullopt; };

    if (first == "tasks") {
        // A missing or unknown view name falls back to today and still names the tasks feature.
        const auto view = second ? contract::fromRawValue<TaskView>(std::string(*second)) : std::nullopt;
        return tasks(view.value_or(TaskView::today));
    }
    if (first == "calendar") {
        // A date in the query wins over one in the path. Only the path's day is checked:
        // "calendar/2024-02-30" gives the calendar with no day.
        if (auto date = valueOf("date")) return calendar(std::move(date));
        if (second && isCalendarDay(*second)) return calendar(std::string(*second));
        return calendar();
    }
    if (first == "search") return search(valueOf("q").value_or(std::string()));
    if (first == "notifications") return notifications();
    // "d/n1#block-b7" gives the note n1 and the block b7, 6 being the length of "block-"; without
    // such a fragment a note path names no feature.
    if (first == "d" && second && fragment && fragment->starts_with("block-"))
        return noteBlock(std::string(*second), std::string(fragment->substr(6)));
    return std::nullopt;
}

std::string FeatureRoute::webPath() const {
    switch (what) {
    case Kind::tasks:
        return "/tasks/" + std::string(contract::rawValue(task));
    case Kind::calendar:
        return hasDate ? "/calendar?date=" + encodeQueryValue(payload) : "/calendar";
    case Kind::search:
        return payload.empty() ? "/search" : "/search?q=" + encodeQueryValue(payload);
    case Kind::notifications:
        return "/notifications";
    case Kind::noteBlock:
        break;
    }
    return "/d/" + encodePathSegment(payload) + "#block-" + encodeFragment(block);
}

bool FeatureRoute::operator==(const FeatureRoute& other) const {
    if (what != other.what) return false;
    switch (what) {
    case Kind::tasks:
        return task == other.task;
    case Kind::calendar:
        return hasDate == other.hasDate && contract::equal(payload, other.payload);
    case Kind::search:
        return contract::equal(payload, other.payload);
    case Kind::noteBlock:
        return contract::equal(payload, other.payload) && contract::equal(block, other.block);
    case Kind::notifications:
        break;
    }
    return true;
}

void FeatureRoute::hashInto(contract::Hasher& hasher) const {
    hasher.combine(static_cast<std::uint64_t>(what));
    switch (what) {
    case Kind::tasks:
        contract::hashInto(hasher, task);
        break;
    case Kind::calendar:
        // Hashing the flag separates no day from an empty day, as equality does.
        hasher.combineByte(hasDate ? 1 : 0);
        if (hasDate) contract::hashInto(hasher, payload);
        break;
    case Kind::search:
        contract::hashInto(hasher, payload);
        break;
    case Kind::noteBlock:
        contract::hashInto(hasher, payload);
        contract::hashInto(hasher, block);
        break;
    case Kind::notifications:
        break;
    }
}

} // namespace quorin
