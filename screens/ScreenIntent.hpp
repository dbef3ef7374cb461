#pragma once
// What a screen asks of its host that is not a place: a task view, a note at a block, another
// place, signing out, a download, closing its sheet. Without a host that handles intents, those
// with a screen route go to the navigator and the others are dropped.
#include "screens/ScreenNavigator.hpp"
#include "screens/ScreenRoute.hpp"

#include "engine/contract/ContractTypes.hpp"
#include "engine/contract/Hasher.hpp"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace quorin {

class ScreenIntent {
  public:
    enum class Kind {
        openTasks,
        openCalendar,
        openNote,
        openRoute,
        openSettings,
        help,
        switchPlace,
        newWorkspace,
        signInAnotherAccount,
        moveOrCopy,
        signOut,
        downloadFile,
        dismiss
    };
    using TaskView = contract::TaskViewName;

    static ScreenIntent openTasks(TaskView view);
    static ScreenIntent openCalendar(std::optional<std::string> date = std::nullopt) {
        return ScreenIntent(Kind::openCalendar, {}, std::move(date));
    }
    static ScreenIntent openNote(std::string id, std::optional<std::string> blockId = std::nullopt) {
        return ScreenIntent(Kind::openNote, std::move(id), std::move(blockId));
    }
    static ScreenIntent openRoute(std::string path) { return ScreenIntent(Kind::openRoute, std::move(path)); }
    static ScreenIntent openSettings(std::optional<std::string> section = std::nullopt) {
        return ScreenIntent(Kind::openSettings, {}, std::move(section));
    }
    static ScreenIntent help() { return ScreenIntent(Kind::help); }
    static ScreenIntent switchPlace(std::string id, std::optional<std::string> workspaceId = std::nullopt) {
        return ScreenIntent(Kind::switchPlace, std::move(id), std::move(workspaceId));
    }
    static ScreenIntent newWorkspace() { return ScreenIntent(Kind::newWorkspace); }
    static ScreenIntent signInAnotherAccount() { return ScreenIntent(Kind::signInAnotherAccount); }
    static ScreenIntent moveOrCopy() { return ScreenIntent(Kind::moveOrCopy); }
    static ScreenIntent signOut(std::optional<std::string> place = std::nullopt) {
        return ScreenIntent(Kind::signOut, {}, std::move(place));
    }
    static ScreenIntent downloadFile(std::string id) {
        return ScreenIntent(Kind::downloadFile, std::move(id));
    }
    static ScreenIntent dismiss() { return ScreenIntent(Kind::dismiss); }

    Kind kind() const { return what; }
    TaskView taskView() const { return task; }
    // The note, place or file id, or the path of openRoute.
    const std::string& text() const { return payload; }
    // The date, block id, section, workspace id or place.
    const std::optional<std::string>& detail() const { return extra; }

    // The application path, where the intent has one. Ids and sections go in as path segments,
    // the date as a query value and the block id as a fragment.
    std::optional<std::string> webPath() const;
    // The screen route that stands in for the intent when no host handles intents.
    std::optional<ScreenRoute> fallbackRoute() const;

    bool operator==(const ScreenIntent& other) const;
    void hashInto(contract::Hasher& hasher) const;

  private:
    explicit ScreenIntent(Kind kind, std::string payload = {},
                          std::optional<std::string> extra = std::nullopt)
        : what(kind), payload(std::move(payload)), extra(std::move(extra)) {}

    Kind what;
    TaskView task = TaskView::today;
    std::string payload;
    std::optional<std::string> extra;
};

struct ScreenIntents {
    std::function<void(const ScreenIntent&)> send;

    // Opens each intent's fallback route with the navigator, with no card source.
    static ScreenIntents fallback(ScreenNavigator navigator);
};

// What screens call with an intent: the host's intents when it installed some, else the
// navigator's fallback.
class IntentSender {
  public:
    IntentSender(std::optional<ScreenIntents> intents, ScreenNavigator navigator);
    void operator()(const ScreenIntent& intent) const;

  private:
    ScreenIntents target;
};

} // namespace quorin

template <> struct std::hash<quorin::ScreenIntent> {
    std::size_t operator()(const quorin::ScreenIntent& intent) const noexcept {
        quorin::contract::Hasher hasher;
        intent.hashInto(hasher);
        return static_cast<std::size_t>(hasher.finalize());
    }
};
