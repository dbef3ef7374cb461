/*
 * Holds the note panel's text, images and destination for the current place and keeps drafts and
 * choices in the settings. The host's place id is the key to all stored entries. A change of place
 * forgets the loaded spaces and, while the panel is visible, restores that place's draft and
 * starts a coroutine that asks the host for its spaces. Results reach the panel through
 * observables.
 */
#include "menubar-note/MenuBarNoteModel.hpp"

#include "menubar-note/NoteDestinations.hpp"
#include "platform/TrimmedText.hpp"

#include <algorithm>

namespace quorin::menunote {

MenuBarNoteModel::MenuBarNoteModel(Parts parts) : parts(std::move(parts)) {}

MenuBarNoteModel::~MenuBarNoteModel() {
    // Zero stands for no timer running.
    if (toastTimer != 0) parts.loop.cancel(toastTimer);
}

// Rethrows to recover the type, so `error` must not be null.
std::string failureSentence(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const MenuBarNoteError& failure) {
        return failure.message();
    } catch (...) {
        // Anything else may carry internals; the user gets a plain sentence.
        return "Quorin couldn't do that.";
    }
}

void MenuBarNoteModel::setText(std::string next) {
    if (next == typed.current()) return;
    const auto key = placeKey();
    typed.setAlways(std::move(next));
    // `next` has been moved from, so the draft is written from the observable's value.
    const auto& now = typed.current();
    parts.settings.drafts.change([&](std::map<std::string, std::string>& drafts) {
        if (now.empty())
            drafts.erase(key);
        else
            drafts[key] = now;
    });
}

// Images alone are enough to save, whereas a task needs text.
bool MenuBarNoteModel::canSave() const {
    if (working.current()) return false;
    return !trimmedSpace(typed.current()).empty() || !attached.current().empty();
}

bool MenuBarNoteModel::canAddTask() const {
    return !working.current() && !trimmedSpace(typed.current()).empty();
}

std::string MenuBarNoteModel::placeKey() const {
    const auto host = asked.lock();
    return host ? host->placeId() : std::string(defaultPlace);
}

// Until the spaces arrive, the stored choice is returned unchecked. Afterwards one that no longer
// resolves gives the personal drafts, while the stored choice stays as it was.
NoteDestination MenuBarNoteModel::destination() const {
    const auto& chosen = parts.settings.destinations.current();
    const auto stored = chosen.find(placeKey());
    const auto& spaces = loaded.current();
    if (!spaces) return stored == chosen.end() ? personalDrafts() : stored->second;
    if (stored == chosen.end()) return personalDrafts();
    return resolved(stored->second, *spaces).value_or(personalDrafts());
}

std::vector<NoteDestination> MenuBarNoteModel::recentDestinations() const {
    const auto& recent = parts.settings.recentDestinations.current();
    const auto found = recent.find(placeKey());
    return found == recent.end() ? std::vector<NoteDestination>{} : found->second;
}

void MenuBarNoteModel::syncPlace() {
    const auto key = placeKey();
    // Opening the panel again at the same place keeps its text and images. At another place the
    // draft replaces the text and the images are dropped, as drafts hold text only.
    if (loadedPlace != key) {
        loadedPlace = placeKey();
        const auto& drafts = parts.settings.drafts.current();
        const auto draft = drafts.find(key);
        setText(draft == drafts.end() ? std::string() : draft->second);
        attached.set({});
    }
    requestFocus();
}

void MenuBarNoteModel::placeChanged() {
    loaded.set(std::nullopt);
    // Makes the next sync reload the draft even if the key turns out the same. A hidden panel
    // stops after this.
    loadedPlace.reset();
    if (!panelVisible.current()) return;
    syncPlace();
    if (!asked.expired()) loadSpaces();
}

void MenuBarNoteModel::loadSpaces() {
    auto host = asked.lock();
    if (!host) return;
    spawn(parts.loop, fetchSpaces(std::move(host), alive));
}

// The parameters are taken by value so that they live in the coroutine's frame: `host` stays alive
// during the wait, and `live` tells whether the model did.
Task<void> MenuBarNoteModel::fetchSpaces(std::shared_ptr<MenuBarNoteHost> host, std::weak_ptr<bool> live) {
    std::optional<std::vector<NoteSpace>> answer;
    std::exception_ptr error;
    try {
        answer = co_await host->destinations();
    } catch (...) {
        error = std::current_exception();
    }
    // The model may have been destroyed during the wait, so this comes before any member is
    // touched, on success and failure alike.
    if (live.expired()) co_return;
    if (error) {
        // Spaces loaded earlier stay in place when a later request fails.
        loadError.set(failureSentence(error));
        co_return;
    }
    loaded.set(std::move(answer));
    loadError.set(std::nullopt);
}

void MenuBarNoteModel::choose(const NoteDestination& destination) {
    const auto key = placeKey();
    parts.settings.destinations.change([&](DestinationsByPlace& chosen) { chosen[key] = destination; });
    auto recent = recentDestinations();
    // Removing the same target first turns the insertion into a move to the front: choosing C in
    // A, B, C gives C, A, B. Cutting the end then drops the oldest.
    std::erase_if(recent, [&](const NoteDestination& entry) { return sameTarget(entry, destination); });
    recent.insert(recent.begin(), destination);
    if (recent.size() > recentDestinationLimit) recent.resize(recentDestinationLimit);
    parts.settings.recentDestinations.change(
        [&](RecentByPlace& lists) { lists[placeKey()] = std::move(recent); });
    requestFocus();
}

void MenuBarNoteModel::perform(PanelShortcut shortcut) {
    switch (shortcut) {
    case PanelShortcut::save:
        save();
        return;
    case PanelShortcut::addTask:
        addAsTask();
        return;
    case PanelShortcut::screenshot:
        takeScreenshot();
        return;
    case PanelShortcut::pin:
        // The panel is held weakly; once it is gone, this shortcut and the window one do nothing.
        if (const auto panel = window.lock()) panel->togglePin();
        return;
    case PanelShortcut::window:
        if (const auto panel = window.lock()) {
            if (parts.settings.isDetached.current())
                panel->backToMenuBar();
            else
                panel->openAsWindow();
        }
        return;
    }
}

} // namespace quorin::menunote
