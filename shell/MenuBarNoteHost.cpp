/*
 * Translates between the note panel and a hidden page, and manages that page's life. Each data
 * request goes through runPageAction, which counts it as running, makes the page if needed, waits
 * in ready() for its announcement, asks, and turns a refusal into a MenuBarNoteError.
 * Announcements travel from the page script as a DOM event to the relay script, then to a message
 * sink that calls pageReadyChanged. The shown flag, the count of actions and the page together
 * decide whether the timer that leads to dropView may start.
 */
#include "shell/MenuBarNoteHost.hpp"

#include "platform/Awaitables.hpp"
#include "platform/Base64.hpp"
#include "shell/AppLinks.hpp"
#include "shell/DesktopAsks.hpp"
#include "shell/DesktopSettings.hpp"
#include "shell/QuickAddPanel.hpp"
#include "shell/StatusMenu.hpp"
#include "shell/WindowManager.hpp"

#include <array>

namespace quorin {
namespace {

using json::Json;

constexpr std::string_view blankPage = "about:blank";
constexpr std::string_view stillStarting = "Quorin is still starting. Try again in a moment.";
constexpr std::string_view couldNotDo = "Quorin couldn't do that.";
constexpr std::string_view couldNotSave = "Quorin couldn't save the note. Your words are still here.";

// In the page's world: the page announces readiness by setting "__quorinMenuNoteReady" to true;
// each change goes out as a DOM event that only the relay below reads.
constexpr std::string_view pageScript = R"JS((() => {
  let ready = false;
  const post = (value) => {
    try { window.dispatchEvent(new CustomEvent("quorin-menu-note-ready", { detail: value ? "true" : "false" })); }
    catch (error) {}
  };
  post(false);
  Object.defineProperty(window, "__quorinMenuNoteReady", {
    configurable: true,
    get() { return ready; },
    set(value) { ready = value === true; post(ready); },
  });
})();)JS";

// In the panels' own world, top frame of the app origin only: hands the announcements on.
constexpr std::string_view relayScript = R"JS((() => {
  if (window.top !== window || location.protocol !== "app:" || location.host !== "quorin") return;
  window.addEventListener("quorin-menu-note-ready", (event) => {
    try { window.webkit.messageHandlers.quorinMenuNoteReady.postMessage(event.detail === "true"); } catch (error) {}
  });
})();)JS";

// The pointer leads into the object and is good only as long as the object lives. A missing key
// and a value of another type both give null.
const std::string* stringMember(const Json& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? &found->get_ref<const std::string&>() : nullptr;
}

std::string requiredString(const Json& object, const char* key) {
    const auto* value = stringMember(object, key);
    if (!value) throw std::invalid_argument(std::string("\"") + key + "\" is not a string");
    return *value;
}

// Missing and null both mean none; a value of another type is an error, not none.
std::optional<std::string> optionalString(const Json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) return std::nullopt;
    if (!found->is_string()) throw std::invalid_argument(std::string("\"") + key + "\" is not a string");
    return found->get<std::string>();
}

} // namespace

std::vector<NoteSpace> decodeNoteSpaces(const Json& spaces) {
    if (!spaces.is_array()) throw std::invalid_argument("the spaces are not a list");
    // One malformed entry rejects the whole list. Folders must be present, though the list may be
    // empty, and a depth of 2.0 is refused because it isn't stored as an integer.
    std::vector<NoteSpace> decoded;
    for (const auto& entry : spaces) {
        if (!entry.is_object()) throw std::invalid_argument("a space is not an object");
        NoteSpace space{requiredString(entry, "id"), requiredString(entry, "name"),
                        requiredString(entry, "kind")};
        const auto canEdit = entry.find("canEdit");
        if (canEdit == entry.end() || !canEdit->is_boolean())
            throw std::invalid_argument("\"canEdit\" is missing");
        space.canEdit = canEdit->get<bool>();
        space.imageUrl = optionalString(entry, "imageUrl");
        space.markName = optionalString(entry, "markName");
        const auto folders = entry.find("folders");
        if (folders == entry.end() || !folders->is_array())
            throw std::invalid_argument("\"folders\" is missing");
        for (const auto& folder : *folders) {
            if (!folder.is_object()) throw std::invalid_argument("a folder is not an object");
            const auto depth = folder.find("depth");
            if (depth == folder.end() || !depth->is_number_integer())
                throw std::invalid_argument("\"depth\" is not an integer");
            space.folders.push_back(
                {requiredString(folder, "id"), requiredString(folder, "name"), depth->get<std::int64_t>()});
        }
        decoded.push_back(std::move(space));
    }
    return decoded;
}

Json menuNoteObject(const MenuNotePayload& payload) {
    // Images travel inside the command as Base64, so 3,000,000 bytes become 4,000,000 characters.
    // Only what is listed here goes out: the names of space and folder and an image's id, file and
    // capture time stay behind.
    Json images = Json::array();
    for (const auto& image : payload.images)
        images.push_back(
            {{"mime", image.mime}, {"name", image.name}, {"data", base64::encode(asBytes(image.data))}});
    const auto& folder = payload.destination.folderId;
    return {{"space", payload.destination.space},
            {"folderId", folder ? Json(*folder) : Json(nullptr)},
            {"text", payload.text},
            {"images", std::move(images)}};
}

std::optional<std::string> shortcutSymbols(std::string_view accelerator) {
    if (accelerator.empty()) return std::nullopt;
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const auto plus = accelerator.find('+', start);
        parts.push_back(accelerator.substr(start, plus == std::string_view::npos ? plus : plus - start));
        if (plus == std::string_view::npos) break;
        start = plus + 1;
    }
    // The last part is the key, the ones before it are modifiers.
    const auto key = parts.back();
    parts.pop_back();
    struct Group {
        std::vector<std::string_view> names;
        std::string_view symbol;
    };
    static const std::array<Group, 4> groups{{
        {{"Control", "Ctrl"}, "⌃"},
        {{"Alt", "Option"}, "⌥"},
        {{"Shift"}, "⇧"},
        {{"Command", "Cmd", "CommandOrControl", "CmdOrCtrl", "Super", "Meta"}, "⌘"},
    }};
    // The order of the groups decides, not that of the text: "Shift+Ctrl+K" gives "⌃⇧K". A group
    // adds its symbol once even when two of its names occur, and a modifier in no group is left
    // out.
    std::string label;
    for (const auto& group : groups)
        if (std::ranges::any_of(parts, [&](std::string_view part) {
                return std::ranges::find(group.names, part) != group.names.end();
            }))
            label += group.symbol;
    return label + std::string(key);
}

void MenuBarNote::show() {
    // The state changes before the callback runs, so a callback that asks isShown() gets the new
    // value, and showing twice reports once.
    if (std::exchange(shown, true)) return;
    if (onShownChange) onShownChange(true);
}

void MenuBarNote::hide() {
    if (!std::exchange(shown, false)) return;
    if (onShownChange) onShownChange(false);
}

void MenuBarNote::toggle() {
    if (shown)
        hide();
    else
        show();
}

MacMenuBarNote::MacMenuBarNote(Platform platform) : parts(std::move(platform)) {}

MacMenuBarNote::~MacMenuBarNote() {
    *alive = false;
    cancelDrop();
}

std::string MacMenuBarNote::placeId() const {
    // The panel gets a plain string, so no place becomes "default"; ensureView compares the
    // optional itself.
    return parts.windows.currentPlace().value_or("default");
}

std::optional<std::string> MacMenuBarNote::shortcutLabel() const {
    return shortcutSymbols(loadDesktopSettings(parts.settings).quickAddShortcut);
}

MenuBarNote& MacMenuBarNote::note() {
    if (!made) {
        made = parts.makeNote ? parts.makeNote(*this) : std::make_unique<MenuBarNote>(*this);
        // `alive` is the last member and so the first destroyed. A panel that reports a change
        // while it is being destroyed with the host finds the pointer expired and doesn't reach
        // back into it.
        std::weak_ptr<bool> live = alive;
        made->onShownChange = [this, live](bool now) {
            if (!live.expired()) shownChanged(now);
        };
    }
    return *made;
}

void MacMenuBarNote::shownChanged(bool now) {
    shown = now;
    // Opening stops a pending release; closing starts the full delay again.
    cancelDrop();
    if (!shown) scheduleDrop();
}

std::shared_ptr<QuorinWebView> MacMenuBarNote::ensureView() {
    const auto place = parts.windows.currentPlace();
    // A page belongs to one place. After a switch the old one is dropped here, which also fails
    // the requests still waiting for it.
    if (page && page->place == place) return page;
    dropView();
    auto made = parts.makeView(place);
    const std::string world(panelScriptWorld);
    // The scripts and the sink are added before the load, since an announcement made without them
    // would be lost.
    made->view().addUserScript({std::string(pageScript), UserScript::Time::documentStart, true});
    made->view().addUserScript({std::string(relayScript), UserScript::Time::documentStart, true, world});
    std::weak_ptr<bool> live = alive;
    // Used only to compare addresses, never followed. A shared pointer here would make the view's
    // own sink keep the view alive.
    const QuorinWebView* target = made.get();
    made->view().addMessageSink(std::string(readyMessage), world,
                                [this, live, target](const ScriptMessage& message) {
                                    if (live.expired() || !isOwnPanelPage(message.sender)) return;
                                    pageReadyChanged(message.body == "true", target);
                                });
    made->view().load(appPageURL(pagePath));
    page = made;
    isReady = false;
    // Comes after `page` is set, because scheduleDrop does nothing without a page. A request in
    // progress has already raised `actions`, so no timer starts under it.
    if (!shown) scheduleDrop();
    return page;
}

void MacMenuBarNote::dropView() {
    cancelDrop();
    isReady = false;
    // The map is emptied before the callbacks run, so one that adds a waiter can't disturb the
    // loop. False makes each waiting request fail as still starting.
    auto waiters = std::exchange(readyWaiters, {});
    for (auto& [id, resume] : waiters)
        resume(false);
    if (!page) return;
    // Cleared before the blank page loads, so a late announcement from the old view no longer
    // matches.
    auto old = std::exchange(page, nullptr);
    old->view().removeMessageSink(std::string(readyMessage), std::string(panelScriptWorld));
    old->view().load(std::string(blankPage));
}

void MacMenuBarNote::pageReadyChanged(bool ready, const QuorinWebView* view) {
    // An announcement from a view that has been replaced must not mark the current one ready.
    if (!page || view != page.get()) return;
    isReady = ready;
    // An announcement of false leaves the waiters in place; they go on until true, a drop or their
    // timeout.
    if (ready) {
        auto waiters = std::exchange(readyWaiters, {});
        for (auto& [id, resume] : waiters)
            resume(true);
    }
    keepAwakeWhileBusy();
}

void MacMenuBarNote::keepAwakeWhileBusy() {
    // A page still loading or working runs at full rate; a ready, idle one may be slowed.
    if (page) page->view().setHiddenPageThrottling(!isReady || actions > 0);
}

Task<std::shared_ptr<QuorinWebView>> MacMenuBarNote::ready() {
    auto view = ensureView();
    if (isReady) co_return view;
    // Ids aren't reused, so a timeout can end only its own wait, even with several requests
    // waiting at once.
    const auto id = ++nextWaiter;
    std::weak_ptr<bool> live = alive;
    auto start = [this, id, live](ReplyOnce<bool> reply) {
        readyWaiters[id] = [reply](bool value) { reply(value); };
        parts.loop.postAfter(readyTimeout, [this, id, live] {
            if (live.expired()) return;
            const auto found = readyWaiters.find(id);
            // The timer isn't cancelled when the page answers in time; it then finds its entry
            // gone and does nothing.
            if (found == readyWaiters.end()) return;
            // Moved out first, because erasing the entry destroys the function stored in it.
            auto resume = std::move(found->second);
            readyWaiters.erase(found);
            resume(false);
        });
    };
    const bool value = co_await awaitReply<bool>(parts.loop, start);
    // A true reply isn't enough: while this was suspended the place may have switched, leaving
    // another page in `page`, or the page may have withdrawn its announcement.
    if (!value || view != page || !isReady) throw MenuBarNoteError(std::string(stillStarting));
    co_return view;
}

Task<Json> MacMenuBarNote::runPageAction(Json command, std::chrono::seconds timeout) {
    cancelDrop();
    // Counted before ensureView, so a page made for this request gets no release timer while it
    // loads.
    ++actions;
    ensureView()->view().setHiddenPageThrottling(true);
    std::shared_ptr<QuorinWebView> view;
    try {
        view = co_await ready();
    } catch (...) {
        // A request whose page never got ready must give its count back, or scheduleDrop would
        // refuse from then on.
        finishPageAction();
        throw;
    }
    auto asked = parts.asks.ask(std::move(command), view->events(), timeout);
    auto answer = co_await std::move(asked);
    finishPageAction();
    // Anything but a literal true fails, a missing "ok" included. The page's own message is
    // preferred, as the panel shows it to the user.
    if (answer.value("ok", Json()) == true) co_return answer;
    const auto* message = stringMember(answer, "message");
    throw MenuBarNoteError(message ? *message : std::string(couldNotDo));
}

void MacMenuBarNote::finishPageAction() {
    actions = std::max(actions - 1, 0);
    keepAwakeWhileBusy();
    // With the panel closed and two requests running, the first to finish takes the count from 2
    // to 1 and starts nothing; the second takes it to 0 and starts the 60 seconds.
    scheduleDrop();
}

void MacMenuBarNote::cancelDrop() {
    // Zero stands for no timer, which is also what dropPending reads.
    if (dropTimer) parts.loop.cancel(std::exchange(dropTimer, 0));
}

void MacMenuBarNote::scheduleDrop() {
    if (shown || actions > 0 || !page) return;
    // At most one timer runs, and the delay counts from the latest call.
    cancelDrop();
    std::weak_ptr<bool> live = alive;
    dropTimer = parts.loop.postAfter(dropDelay, [this, live] {
        if (live.expired()) return;
        // This timer has fired, so its id is cleared before dropView, which would otherwise cancel
        // it.
        dropTimer = 0;
        if (!shown && actions == 0) dropView();
    });
}

Task<std::vector<NoteSpace>> MacMenuBarNote::destinations() {
    Json command{{"type", "menu-note-destinations"}};
    // These 20 seconds are for the answer alone; the wait for a page to get ready comes before
    // them with its own limit.
    const auto answer = co_await runPageAction(std::move(command), std::chrono::seconds(20));
    const auto spaces = answer.find("spaces");
    // An answer without "spaces" counts as an empty list, while one that doesn't decode throws
    // std::invalid_argument.
    co_return decodeNoteSpaces(spaces == answer.end() ? Json::array() : *spaces);
}

Task<std::string> MacMenuBarNote::save(MenuNotePayload payload) {
    Json command{{"type", "menu-note-save"}, {"note", menuNoteObject(payload)}};
    const auto answer = co_await runPageAction(std::move(command), std::chrono::seconds(180));
    const auto* id = stringMember(answer, "noteId");
    // Success without an id is still a failure here, since the caller is promised the id that
    // unsave takes.
    if (!id) throw MenuBarNoteError(std::string(couldNotSave));
    co_return *id;
}

Task<void> MacMenuBarNote::addTask(std::string text, std::string space) {
    Json command{{"type", "menu-note-task"}, {"text", std::move(text)}, {"space", std::move(space)}};
    co_await runPageAction(std::move(command), std::chrono::seconds(30));
}

Task<void> MacMenuBarNote::unsave(std::string noteId) {
    Json command{{"type", "menu-note-unsave"}, {"noteId", std::move(noteId)}};
    co_await runPageAction(std::move(command), std::chrono::seconds(30));
}

void MacMenuBarNote::open(const std::string& path) {
    // Goes through note(), so the panel is made here if it doesn't exist yet.
    note().hide();
    parts.windows.showMain(path);
    if (parts.activate) parts.activate();
}

std::vector<StatusMenuItem> MacMenuBarNote::menuItems() {
    return compactMenu ? compactMenu() : std::vector<StatusMenuItem>{};
}

} // namespace quorin
