/*
 * Carries out a page's desktop call by name: a handler from the method table comes first, then the
 * built-in table near the end, and an unknown name throws as unavailable. Built-ins take the
 * router and the options and answer a JSON object. Many record what the page reports in the shared
 * state and then run its hooks, through which the rest of the shell reacts. Some act only for a
 * view of a certain role and answer other views with the same empty object.
 */
#include "shell/DesktopRouter.hpp"

#include "shell/BridgeError.hpp"
#include "shell/DesktopOptions.hpp"
#include "shell/TitleBar.hpp"
#include "shell/notifications/PageNotifications.hpp"

#include <algorithm>
#include <regex>

namespace quorin {
namespace {

using json::Json;

// Bounds how many entries of a page's list are looked at, whether or not they turn out to be
// usable.
constexpr std::size_t recentsRead = 50;

void tell(const std::vector<std::function<void()>>& hooks) {
    // A hook may add or remove hooks while it runs; walking a copy keeps the loop valid.
    const auto copy = hooks;
    for (const auto& hook : copy)
        hook();
}

// False also when the calling view is already gone.
bool isCallingRole(const DesktopRouter& router, ViewRole role) {
    const auto view = router.callingWebView();
    return view && view->role() == role;
}

Json setBadge(DesktopRouter& router, const Json& options) {
    // A missing count clears the badge and a negative one becomes 0, while large ones stop at the
    // state's limit.
    const auto count =
        std::clamp<std::int64_t>(intOption(options, "count").value_or(0), 0, DesktopState::largestCount);
    auto& state = router.state();
    // Counts are kept per place, with the empty string as the key of a page without one, so one
    // place's report does not overwrite another's.
    state.badgeCounts[router.place().value_or("")] = count;
    tell(state.badgeChanged);
    return Json::object();
}

Json notify(DesktopRouter& router, const Json& options) {
    const auto& services = router.services();
    // The user's setting is loaded on each call, so a change takes effect with the next note.
    if (!services.notifications || !loadDesktopSettings(router.settings()).notifications)
        return Json::object();
    const auto note = pageNoteFrom(options, router.place());
    if (note.title.empty()) return Json::object();
    // Without an `isActive` hook the shell counts as inactive and the note is posted.
    if (services.isActive && services.isActive() && !showsWhileActive(note)) return Json::object();
    try {
        services.notifications->post(
            systemNotification(note, services.savedPlaces ? services.savedPlaces() : places::State{}));
    } catch (const NotificationError&) {
        // No notification service on this desktop: the page is not told.
    }
    return Json::object();
}

std::optional<RecentNote> parseRecentNote(const Json& entry, const std::optional<std::string>& place) {
    static const std::regex noteId("[0-9A-Z]{26}");
    // The limit is above the 26 characters an id has, so an overlong id is still too long after
    // the cut and fails the match. A limit of 26 would cut it into one that passes.
    auto id = textOption(entry, "id", 40);
    if (!std::regex_match(id, noteId)) return std::nullopt;
    return RecentNote{std::move(id), textOption(entry, "title", 80), place};
}

Json setRecent(DesktopRouter& router, const Json& options) {
    // Only the main view reports recents; a call from another view leaves the list as it is.
    if (!isCallingRole(router, ViewRole::main)) return Json::object();
    const auto notes = options.find("notes");
    const bool allObjects = notes != options.end() && notes->is_array() &&
                            std::ranges::all_of(*notes, [](const Json& entry) { return entry.is_object(); });
    const auto place = router.place();
    std::vector<RecentNote> recents;
    // A missing or malformed list leaves `recents` empty, which clears the notes shown before
    // instead of keeping them.
    if (allObjects) {
        const auto read = std::min(notes->size(), recentsRead);
        // Two limits end the loop: entries looked at and notes kept. An entry with a bad id uses
        // up the first but not the second, so later entries can fill its place.
        for (std::size_t index = 0; index < read && recents.size() < DesktopState::recentsKept; ++index)
            if (auto note = parseRecentNote((*notes)[index], place)) recents.push_back(std::move(*note));
    }
    auto& state = router.state();
    state.statusRecents = std::move(recents);
    // Both groups of hooks run after the new list is in place, so they read the new notes.
    tell(state.recentsChanged);
    tell(state.badgeChanged);
    return Json::object();
}

Json setStatus(DesktopRouter& router, const Json& options) {
    if (!isCallingRole(router, ViewRole::main)) return Json::object();
    auto text = textOption(options, "text", 80);
    auto& state = router.state();
    // Repeated reports of the same text stop here, so the hooks run only on a change. A missing
    // text reads as empty and clears the status.
    if (text == state.statusText) return Json::object();
    state.statusText = std::move(text);
    tell(state.statusChanged);
    return Json::object();
}

Json settingsAnswer(DesktopRouter& router) {
    const auto& error = router.state().hotKeyError;
    return {{"settings", desktopSettingsDictionary(loadDesktopSettings(router.settings()))},
            {"error", error ? Json(*error) : Json(nullptr)}};
}

Json getSettings(DesktopRouter& router, const Json&) {
    // Reading needs the apply hook too, although it does not call it: the settings are offered
    // only where they can also be changed.
    if (!router.state().applySettings) throw unavailableInBuild("quorinDesktop.getSettings");
    return settingsAnswer(router);
}

Json setSettings(DesktopRouter& router, const Json& options) {
    // A copy: applying may replace the hook.
    const auto apply = router.state().applySettings;
    if (!apply) throw unavailableInBuild("quorinDesktop.setSettings");
    const auto old = loadDesktopSettings(router.settings());
    // The patch is laid over the old settings, and the hook gets both so that it can tell what
    // changed. Without a patch object the patch is empty.
    apply(desktopSettingsFromDictionary(objectOption(options, "patch").value_or(Json::object()), old), old);
    // Loads the settings again, so the page sees what is stored after applying, along with the
    // current shortcut error, and not merely what it asked for.
    return settingsAnswer(router);
}

Json pauseShortcut(DesktopRouter& router, const Json& options) {
    if (auto* hotKey = router.services().hotKey)
        hotKey->setPaused(boolOption(options, "paused").value_or(false));
    return Json::object();
}

Json spelling(DesktopRouter& router, const Json& options) {
    SpellAnswer answer;
    // Without a checker the default answer goes back, so the page gets the same two keys either
    // way.
    if (auto* checker = router.services().spelling)
        answer = checker->check(textOption(options, "word", 100), textOption(options, "context", 700),
                                router.callingWebView());
    return {{"misspelled", answer.misspelled}, {"guesses", answer.guesses}};
}

// The page selects the word again, so that its marking follows what was just learned.
void selectWordAgain(const std::shared_ptr<QuorinWebView>& view, const std::optional<std::string>& word) {
    // No word from the checker means there is nothing to select again.
    if (!view || !word) return;
    // The script tests for the page's function first, so a page without it does nothing. The word
    // travels as an argument and needs no quoting in the script text.
    view->view().callFunction(
        "if (typeof window.__quorinSelectWord === 'function') window.__quorinSelectWord(word);",
        {{"word", *word}});
}

Json learnWord(DesktopRouter& router, const Json& options) {
    if (auto* checker = router.services().spelling)
        selectWordAgain(router.callingWebView(), checker->learn(textOption(options, "word", 100)));
    return Json::object();
}

Json ignoreWord(DesktopRouter& router, const Json& options) {
    const auto view = router.callingWebView();
    if (auto* checker = router.services().spelling)
        selectWordAgain(view, checker->ignore(textOption(options, "word", 100), view));
    return Json::object();
}

// There is no system dictionary panel to show the word in on this desktop.
Json lookUp(DesktopRouter&, const Json&) {
    return Json::object();
}

Json closeQuickAdd(DesktopRouter& router, const Json&) {
    const auto hide = router.state().hideQuickAdd;
    // Checked before the role, so a build without quick add says so to every view, while a view of
    // another role gets the empty object.
    if (!hide) throw unavailableInBuild("quorinDesktop.closeQuickAdd");
    if (isCallingRole(router, ViewRole::quickAdd)) hide();
    return Json::object();
}

Json sizeQuickAdd(DesktopRouter& router, const Json& options) {
    const auto size = router.state().sizeQuickAdd;
    if (!size) throw unavailableInBuild("quorinDesktop.sizeQuickAdd");
    if (!isCallingRole(router, ViewRole::quickAdd)) return Json::object();
    // Without a finite height the size stays as it is.
    if (const auto height = numberOption(options, "height")) size(*height);
    return Json::object();
}

// Gives the title bar or throws with the page's method name, so the callers below need no null
// check of their own.
TitleBar& titleBarOf(DesktopRouter& router, std::string_view method) {
    auto* titleBar = router.state().titleBar;
    if (!titleBar) throw unavailableInBuild("quorinDesktop." + std::string(method));
    return *titleBar;
}

// Spots lie within the first 400 page points.
std::optional<double> spotOption(const Json& options, std::string_view key) {
    const auto number = numberOption(options, key);
    // 0 and 399.5 pass; -1 and 400 count as absent.
    if (!number || *number < 0 || *number >= 400) return std::nullopt;
    return number;
}

Json placeWindowButtons(DesktopRouter& router, const Json& options) {
    auto& titleBar = titleBarOf(router, "placeWindowButtons");
    const auto x = spotOption(options, "x");
    const auto y = spotOption(options, "y");
    const auto height = spotOption(options, "height");
    // The three values make up one spot, so a single bad one drops the call and the buttons stay
    // where they are.
    if (!x || !y || !height) return Json::object();
    // Both the window getter and the window it gives may be missing.
    const auto& window = router.context().window;
    if (const auto shown = window ? window() : nullptr) titleBar.setButtonSpot(*shown, {*x, *y, *height});
    return Json::object();
}

Json chromeHello(DesktopRouter& router, const Json&) {
    // Called only for its throw when there is no title bar.
    titleBarOf(router, "chromeHello");
    const auto view = router.callingWebView();
    return view ? TitleBar::chromeAttributes(*view) : Json::object();
}

Json dragRegions(DesktopRouter& router, const Json& options) {
    auto& titleBar = titleBarOf(router, "dragRegions");
    // Each call hands over both lists together. A list that is missing or malformed reads as
    // empty, and each kind has its own cap.
    if (const auto view = router.callingWebView())
        titleBar.setDragRegions(
            *view, {TitleBar::regionRects(numberListsOption(options, "drag"), TitleBar::mostDragRects),
                    TitleBar::regionRects(numberListsOption(options, "noDrag"), TitleBar::mostNoDragRects)});
    return Json::object();
}

Json pageTheme(DesktopRouter& router, const Json& options) {
    auto& titleBar = titleBarOf(router, "pageTheme");
    const auto view = router.callingWebView();
    // The limit is longer than both accepted words, so "darkness" is not cut down to "dark" and
    // taken for it.
    const auto theme = textOption(options, "theme", 10);
    if (view && (theme == "dark" || theme == "light"))
        titleBar.setPageTheme(theme, boolOption(options, "system").value_or(false), *view);
    return Json::object();
}

Json closeWindow(DesktopRouter& router, const Json&) {
    titleBarOf(router, "closeWindow");
    const auto view = router.callingWebView();
    // Only main and floating views may close their window this way; a quick add view has its own
    // call for hiding.
    if (!view || (view->role() != ViewRole::main && view->role() != ViewRole::floating))
        return Json::object();
    if (const auto window = view->window()) window->requestClose();
    return Json::object();
}

Json openInMain(DesktopRouter& router, const Json& options) {
    auto& state = router.state();
    // A copy: opening may replace the hook.
    const auto open = state.switchPlaceInPage;
    if (!open) throw unavailableInBuild("quorinDesktop.openInMain");
    // Quick add is hidden before the place opens, and the app is brought forward last. Hiding and
    // activating are optional, opening is not.
    if (isCallingRole(router, ViewRole::quickAdd) && state.hideQuickAdd) state.hideQuickAdd();
    // A missing or refused path is passed on as none, and the call still goes ahead with the
    // calling page's place.
    open(pagePathOption(options, "path"), router.place());
    if (state.activate) state.activate();
    return Json::object();
}

Json setMenuState(DesktopRouter& router, const Json& options) {
    const auto view = router.callingWebView();
    if (!view) return Json::object();
    // Stored per view, so reports of several pages stand side by side; the hooks run after the new
    // state is in.
    router.state().pageStates.set(view, PageState::fromReport(options));
    tell(router.state().menuStateChanged);
    return Json::object();
}

} // namespace

std::span<const DesktopBuiltIn> desktopBuiltIns() {
    // Static, so the span returned stays valid after the call. A function above is reachable by a
    // page only through its entry here.
    static constexpr DesktopBuiltIn builtIns[] = {
        {"setBadge", setBadge},
        {"notify", notify},
        {"setRecent", setRecent},
        {"setStatus", setStatus},
        {"getSettings", getSettings},
        {"setSettings", setSettings},
        {"placeWindowButtons", placeWindowButtons},
        {"pauseShortcut", pauseShortcut},
        {"closeQuickAdd", closeQuickAdd},
        {"sizeQuickAdd", sizeQuickAdd},
        {"openInMain", openInMain},
        {"chromeHello", chromeHello},
        {"dragRegions", dragRegions},
        {"setMenuState", setMenuState},
        {"pageTheme", pageTheme},
        {"closeWindow", closeWindow},
        {"spelling", spelling},
        {"learnWord", learnWord},
        {"ignoreWord", ignoreWord},
        {"lookUp", lookUp},
    };
    return builtIns;
}

std::optional<std::string> DesktopRouter::place() const {
    return parts.context.place ? parts.context.place() : std::nullopt;
}

Task<Json> DesktopRouter::routeDesktopCall(std::string method, Json options) {
    if (const auto* found = parts.methods.find(method)) {
        // A copy: the handler runs on even if the table replaces it meanwhile.
        const auto handler = *found;
        // Awaited here and not handed on, so the copied handler stays in this frame until its task
        // ends. A handler that is a coroutine lambda reaches its captures through that object.
        auto task = handler(std::move(options), *this);
        co_return co_await std::move(task);
    }
    const auto builtIns = desktopBuiltIns();
    const auto builtIn =
        std::ranges::find_if(builtIns, [&](const DesktopBuiltIn& entry) { return entry.name == method; });
    // An entry without a function counts as unknown, like a name that is not in the table.
    if (builtIn == builtIns.end() || !builtIn->run) throw unavailableInBuild("quorinDesktop." + method);
    // Built-ins finish before this returns, so they can take the options by reference.
    co_return builtIn->run(*this, options);
}

} // namespace quorin
