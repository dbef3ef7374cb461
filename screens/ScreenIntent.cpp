/*
 * Maps each intent to a web path or a screen route, compares and hashes it, and delivers it. A
 * sender passes intents to the host's handler if there is one; otherwise the fallback handler
 * turns each into a route and opens it, dropping those that have none.
 */
#include "screens/ScreenIntent.hpp"

#include "screens/FeatureRoute.hpp"
#include "screens/PathEncoding.hpp"

#include "engine/contract/Enums.hpp"
#include "engine/contract/ValueSemantics.hpp"

namespace quorin {

ScreenIntent ScreenIntent::openTasks(TaskView view) {
    ScreenIntent intent(Kind::openTasks);
    intent.task = view;
    return intent;
}

std::optional<std::string> ScreenIntent::webPath() const {
    switch (what) {
    case Kind::openTasks:
        return FeatureRoute::tasks(task).webPath();
    case Kind::openCalendar:
        return FeatureRoute::calendar(extra).webPath();
    case Kind::openNote:
        if (extra) return FeatureRoute::noteBlock(payload, *extra).webPath();
        return "/d/" + encodePathSegment(payload);
    case Kind::openRoute:
        // Already a whole path, so it is not encoded: escaping would turn its slashes into part of
        // a segment.
        return payload;
    case Kind::openSettings:
        return extra ? "/settings/" + encodePathSegment(*extra) : "/settings";
    case Kind::help:
        return "/help";
    case Kind::switchPlace:
    case Kind::newWorkspace:
    case Kind::signInAnotherAccount:
    case Kind::moveOrCopy:
    case Kind::signOut:
    case Kind::downloadFile:
    case Kind::dismiss:
        break;
    }
    return std::nullopt;
}

// Notes and given paths are tested before the general case because they have web paths too and
// would end up as plain web routes. The note route takes the id alone, without the block.
std::optional<ScreenRoute> ScreenIntent::fallbackRoute() const {
    if (what == Kind::openNote) return ScreenRoute::note(payload);
    if (what == Kind::openRoute) return ScreenRoute::fromWebRoute(payload);
    if (what == Kind::moveOrCopy) return ScreenRoute::movePlaces({}, {});
    if (auto path = webPath()) return ScreenRoute::web(std::move(*path));
    return std::nullopt;
}

bool ScreenIntent::operator==(const ScreenIntent& other) const {
    if (what != other.what) return false;
    // The task view is the only value this kind carries, and no other kind sets it.
    if (what == Kind::openTasks) return task == other.task;
    if (!contract::equal(payload, other.payload)) return false;
    if (extra.has_value() != other.extra.has_value()) return false;
    return !extra || contract::equal(*extra, *other.extra);
}

// Each kind adds just the members its factory can fill, so equal intents hash alike. A kind that
// gains a value needs it added here, or intents differing only in that value would collide.
void ScreenIntent::hashInto(contract::Hasher& hasher) const {
    hasher.combine(static_cast<std::uint64_t>(what));
    switch (what) {
    case Kind::openTasks:
        contract::hashInto(hasher, task);
        break;
    case Kind::openRoute:
    case Kind::downloadFile:
        contract::hashInto(hasher, payload);
        break;
    case Kind::openCalendar:
    case Kind::openSettings:
    case Kind::signOut:
        contract::hashInto(hasher, extra);
        break;
    case Kind::openNote:
    case Kind::switchPlace:
        contract::hashInto(hasher, payload);
        contract::hashInto(hasher, extra);
        break;
    case Kind::help:
    case Kind::newWorkspace:
    case Kind::signInAnotherAccount:
    case Kind::moveOrCopy:
    case Kind::dismiss:
        break;
    }
}

ScreenIntents ScreenIntents::fallback(ScreenNavigator navigator) {
    return ScreenIntents{[navigator = std::move(navigator)](const ScreenIntent& intent) {
        if (const auto route = intent.fallbackRoute()) navigator.open(*route, std::nullopt);
    }};
}

// The choice is made once, here; the navigator is moved from only when the host gave no intents.
IntentSender::IntentSender(std::optional<ScreenIntents> intents, ScreenNavigator navigator)
    : target(intents ? std::move(*intents) : ScreenIntents::fallback(std::move(navigator))) {}

void IntentSender::operator()(const ScreenIntent& intent) const {
    // Calling an empty std::function would throw, so without a handler the intent is dropped.
    if (target.send) target.send(intent);
}

} // namespace quorin
