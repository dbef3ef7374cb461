// Saving the note, adding its text as a task, and undoing a save. What arrives while a request
// runs is kept: a success clears only what was sent, and undo puts the sent words before the
// panel's current ones instead of over them.
#include "menubar-note/MenuBarNoteModel.hpp"
#include "menubar-note/NoteDestinations.hpp"

#include <algorithm>

namespace quorin::menunote {
namespace {

// Images are matched by id alone, so one whose file was filled in while the request ran still
// counts as sent.
bool wasSent(const MenuNotePayload& sent, const MenuNoteImage& image) {
    return std::ranges::any_of(sent.images, [&](const MenuNoteImage& other) { return other.id == image.id; });
}

} // namespace

void MenuBarNoteModel::save() {
    if (!canSave()) return;
    auto host = asked.lock();
    if (!host) return;
    // The payload is a snapshot: typing and attaching go on during the request, and runSave later
    // compares the panel against this copy.
    MenuNotePayload payload{destination(), typed.current(), attached.current()};
    working.set(true);
    spawn(parts.loop, runSave(std::move(host), std::move(payload), alive));
}

// The parameters are taken by value so that they live in the coroutine across the wait, after save
// has returned.
Task<void> MenuBarNoteModel::runSave(std::shared_ptr<MenuBarNoteHost> host, MenuNotePayload payload,
                                     std::weak_ptr<bool> live) {
    std::string noteId;
    std::exception_ptr error;
    try {
        noteId = co_await host->save(payload);
    } catch (...) {
        error = std::current_exception();
    }
    // The model may be gone after the wait, so this test has to come before any member is touched.
    if (live.expired()) co_return;
    // Cleared on success and failure alike; otherwise the note would stay marked as working.
    working.set(false);
    if (error) {
        showToast(failureSentence(error), {}, failureToastTime);
        co_return;
    }
    // The text is cleared only if untouched: with "Milk" sent and "Milk, eggs" now typed, the
    // whole of "Milk, eggs" stays.
    if (typed.current() == payload.text) setText({});
    auto left = attached.current();
    // Images attached during the request are not in the payload and remain.
    std::erase_if(left, [&](const MenuNoteImage& image) { return wasSent(payload, image); });
    attached.set(std::move(left));
    requestFocus();
    showSaved(payload, noteId);
}

void MenuBarNoteModel::showSaved(const MenuNotePayload& sent, const std::string& noteId) {
    std::weak_ptr<bool> live = alive;
    ToastActions actions;
    actions.emplace_back("Open", [this, live, noteId] {
        if (!live.expired()) openPage("/d/" + noteId);
    });
    // The action carries its own copy of the text and images, because the panel has already
    // dropped them when Undo is chosen.
    actions.emplace_back("Undo", [this, live, sent, noteId] {
        if (!live.expired()) undoSave(sent, noteId);
    });
    showToast("Saved to " + label(sent.destination), std::move(actions), savedToastTime);
}

void MenuBarNoteModel::undoSave(const MenuNotePayload& sent, const std::string& noteId) {
    const auto& now = typed.current();
    // Sent "Milk" and current "Eggs" become "Milk", a blank line, "Eggs". The joined string is
    // built before setText replaces the text that now refers to.
    setText(now.empty() ? sent.text : sent.text + "\n\n" + now);
    auto images = sent.images;
    // Sent images come first, and a current one with the same id is skipped so that none appears
    // twice.
    for (const auto& image : attached.current())
        if (!wasSent(sent, image)) images.push_back(image);
    attached.set(std::move(images));
    requestFocus();
    // The words are back before the host is asked, so a failed unsave costs no text, and the
    // failure message can say so.
    if (auto host = asked.lock()) spawn(parts.loop, runUnsave(std::move(host), noteId, alive));
}

Task<void> MenuBarNoteModel::runUnsave(std::shared_ptr<MenuBarNoteHost> host, std::string noteId,
                                       std::weak_ptr<bool> live) {
    std::exception_ptr error;
    try {
        co_await host->unsave(noteId);
    } catch (...) {
        error = std::current_exception();
    }
    if (live.expired()) co_return;
    if (error)
        showToast("Your words are back. Quorin couldn't move the note to the Trash: " +
                      failureSentence(error),
                  {}, failureToastTime);
    else
        showToast("The note went to the Trash. Your words are back.", {}, undoToastTime);
}

void MenuBarNoteModel::addAsTask() {
    if (!canAddTask()) return;
    auto host = asked.lock();
    if (!host) return;
    working.set(true);
    // Only the text and, in runAddTask, the destination's space reach the host; the folder is not
    // passed and attached images stay in the note.
    spawn(parts.loop, runAddTask(std::move(host), destination(), typed.current(), alive));
}

Task<void> MenuBarNoteModel::runAddTask(std::shared_ptr<MenuBarNoteHost> host, NoteDestination destination,
                                        std::string text, std::weak_ptr<bool> live) {
    std::exception_ptr error;
    try {
        co_await host->addTask(text, destination.space);
    } catch (...) {
        error = std::current_exception();
    }
    if (live.expired()) co_return;
    working.set(false);
    if (error) {
        showToast(failureSentence(error), {}, failureToastTime);
        co_return;
    }
    // As with a save, text edited during the request is kept.
    if (typed.current() == text) setText({});
    requestFocus();
    std::weak_ptr<bool> still = alive;
    ToastActions actions;
    actions.emplace_back("Open Tasks", [this, still] {
        if (!still.expired()) openPage("/tasks");
    });
    showToast("Task added", std::move(actions), taskToastTime);
}

void MenuBarNoteModel::openPage(const std::string& path) {
    if (auto host = asked.lock()) host->open(path);
}

} // namespace quorin::menunote
