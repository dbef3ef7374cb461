#pragma once
// Application paths that name a feature rather than a place of the note library: a task view,
// the calendar on a day, a search, a block in a note, the notifications.
#include "engine/contract/ContractTypes.hpp"
#include "engine/contract/Hasher.hpp"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quorin {

class FeatureRoute {
  public:
    enum class Kind { tasks, calendar, search, notifications, noteBlock };
    using TaskView = contract::TaskViewName;

    static FeatureRoute tasks(TaskView view);
    static FeatureRoute calendar(std::optional<std::string> date = std::nullopt);
    static FeatureRoute search(std::string text) { return FeatureRoute(Kind::search, std::move(text)); }
    static FeatureRoute notifications() { return FeatureRoute(Kind::notifications); }
    static FeatureRoute noteBlock(std::string id, std::string blockId);

    // The feature a path names, or none. Path pieces are not decoded; query values are. A
    // calendar day from the query is not checked: readers of date() must not take it for a day.
    static std::optional<FeatureRoute> fromWebRoute(std::string_view text);

    Kind kind() const { return what; }
    TaskView taskView() const { return task; }
    std::optional<std::string> date() const;
    // The search text, or the note id of noteBlock.
    const std::string& text() const { return payload; }
    const std::string& id() const { return payload; }
    const std::string& blockId() const { return block; }

    // The path, with the day and the search text encoded as query values and the block id as
    // a fragment, so that none of them can add query items or change the path.
    std::string webPath() const;

    bool operator==(const FeatureRoute& other) const;
    void hashInto(contract::Hasher& hasher) const;

  private:
    explicit FeatureRoute(Kind kind, std::string payload = {}) : what(kind), payload(std::move(payload)) {}

    Kind what;
    TaskView task = TaskView::today;
    bool hasDate = false;
    std::string payload;
    std::string block;
};

// The value of the first query item named `key`: empty for an item without "=", the rest
// percent-decoded (kept when it does not decode; "+" stays "+"); none without such an item.
std::optional<std::string> queryValue(std::string_view query, std::string_view key);

} // namespace quorin

template <> struct std::hash<quorin::FeatureRoute> {
    std::size_t operator()(const quorin::FeatureRoute& route) const noexcept {
        quorin::contract::Hasher hasher;
        route.hashInto(hasher);
        return static_cast<std::size_t>(hasher.finalize());
    }
};
