/*
 * Carries notes and text from a page into a drag on the desktop. Page calls enter through
 * registerMethods: an announcement is stored until takeExpectation hands it out once, while text
 * goes straight to the starter. For notes, stageNotes puts one question per note through ask,
 * takeReply or a timer settles it, and the last answer to arrive triggers the writing of the
 * files. Open questions share one table keyed by a random id, and an entry leaves the table before
 * its callback runs.
 */
#include "shell/drag/DragOut.hpp"

#include "platform/Log.hpp"
#include "platform/Uuid.hpp"
#include "shell/BridgeError.hpp"
#include "shell/DesktopMethods.hpp"
#include "shell/DesktopOptions.hpp"
#include "shell/DesktopRouter.hpp"
#include "shell/MessageRouter.hpp"
#include "shell/SafeFileName.hpp"
#include "shell/ShellOptions.hpp"
#include "shell/drag/NoteFiles.hpp"

#include <algorithm>

namespace quorin::drag {
namespace {

using json::Json;

const Log log("com.quorin.desktop", "drag-out");

BridgeError pageGone() {
    return BridgeError("unavailable", "That page is gone.");
}

// The options are taken by value so that the coroutine owns them; `out` and `router` are
// references and must live until the task ends.
Task<Json> dragFile(DragOut& out, Json options, DesktopRouter& router) {
    const auto text = optionString(options, "text");
    if (!text || text->size() > textByteLimit)
        throw BridgeError("invalid_argument", "That note is too big to drag.");
    const auto name = optionString(options, "name").value_or("");
    const auto view = router.callingWebView();
    if (!view) throw pageGone();
    out.dragText(safeFileName(name, "md"), *text, view);
    co_return Json::object();
}

Task<Json> dragNotes(DragOut& out, Json options, DesktopRouter& router) {
    auto notes = parseDragNotes(options);
    auto token = optionString(options, "token").value_or("");
    const auto view = router.callingWebView();
    if (!view) throw pageGone();
    out.expectNotes(std::move(notes), std::move(token), view);
    co_return Json::object();
}

Task<Json> dragNoteReply(DragOut& out, Json options, DesktopRouter& router) {
    // The page is identified by the router's event channel and not by anything in the options;
    // takeReply compares it with the channel that was asked.
    out.takeReply(options, router.context().events.get());
    co_return Json::object();
}

// Answers for the notes of one drag, gathered as they come.
struct Gathering {
    // Both lists are indexed by the note's place in the drag, so the answers may arrive in any
    // order.
    std::vector<std::string> names;
    std::vector<std::optional<Json>> answers;
    std::size_t left = 0;
    DragOut::Staged done;
};

} // namespace

bool isDragNoteId(std::string_view id) {
    return !id.empty() && id.size() <= noteIdLimit && std::ranges::all_of(id, [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '-';
    });
}

std::vector<NoteRef> parseDragNotes(const json::Json& options) {
    std::vector<NoteRef> notes;
    const auto* entries = objectListOption(options, "notes");
    if (!entries) return notes;
    // The cut comes before the id test: with 60 entries and 10 bad ids among the first 50, 40
    // notes are kept, not 50.
    const auto considered = std::min(entries->size(), noteLimit);
    for (std::size_t at = 0; at < considered; ++at) {
        const auto& entry = (*entries)[at];
        const auto id = optionString(entry, "id");
        if (!id || !isDragNoteId(*id)) continue;
        notes.push_back({*id, textOption(entry, "title", noteTitleLimit)});
    }
    return notes;
}

// The handlers hold a bare `this`, so this object must outlive the calls made through `methods`.
void DragOut::registerMethods(DesktopMethods& methods) {
    methods.add("dragFile", [this](Json options, DesktopRouter& router) {
        return dragFile(*this, std::move(options), router);
    });
    methods.add("dragNotes", [this](Json options, DesktopRouter& router) {
        return dragNotes(*this, std::move(options), router);
    });
    methods.add("dragNoteReply", [this](Json options, DesktopRouter& router) {
        return dragNoteReply(*this, std::move(options), router);
    });
}

void DragOut::expectNotes(std::vector<NoteRef> notes, std::string token,
                          const std::shared_ptr<QuorinWebView>& view) {
    if (notes.empty()) {
        expected.reset();
        return;
    }
    // Stored before the starter hears of it, because notesAnnounced may begin the drag at once and
    // take the expectation.
    expected = Expected{{std::move(notes), std::move(token), view}, parts.loop.now()};
    if (starter) starter->notesAnnounced(view);
}

std::optional<NoteDrag> DragOut::takeExpectation(const QuorinWebView& view) {
    if (!expected || expected->drag.view.lock().get() != &view) return std::nullopt;
    if (parts.loop.now() - expected->at >= announcementLife) return std::nullopt;
    auto drag = std::move(expected->drag);
    expected.reset();
    return drag;
}

bool DragOut::dragText(std::string name, std::string text, const std::shared_ptr<QuorinWebView>& view) {
    const auto pressed = lastPress.lock();
    // A closed window locks to null. Without the first test it would equal the null window of a
    // view that is in none, and a drag would begin without a press.
    if (!pressed || !starter || pressed != view->window()) return false;
    starter->beginTextDrag(view, std::move(name), std::move(text));
    return true;
}

void DragOut::ask(const NoteRef& note, const std::string& token, const std::shared_ptr<QuorinWebView>& view,
                  const std::string& folder, Answer done) {
    if (!view) {
        done(std::nullopt);
        return;
    }
    const auto id = Uuid::random().text();
    // Stored before the event goes out, so that an answer arriving while emit still runs finds its
    // question.
    pending->insert_or_assign(id, Waiting{std::move(done), view->events()});
    view->events()->emit(std::string(desktopPlugin), "noteFile",
                         Json{{"request", id}, {"token", token}, {"id", note.id}, {"folder", folder}});
    // A reply does not cancel this timer. It fires anyway, finds the id gone from the table and
    // stops.
    parts.loop.postAfter(std::chrono::duration_cast<std::chrono::nanoseconds>(questionTime),
                         [weak = std::weak_ptr<Pending>(pending), id] {
                             const auto table = weak.lock();
                             if (!table) return;
                             const auto found = table->find(id);
                             if (found == table->end()) return;
                             // The callback is moved out and its entry erased before it is called,
                             // so it cannot run twice and may itself change the table.
                             const auto answer = std::move(found->second.done);
                             table->erase(found);
                             answer(std::nullopt);
                         });
}

void DragOut::takeReply(const json::Json& options, const BridgeEvents* from) {
    const auto id = optionString(options, "request");
    if (!id || !from) return;
    const auto found = pending->find(*id);
    // A reply from another page leaves the question open for the page that was asked. The channel
    // of a closed page locks to null, which cannot match because `from` is not null here.
    if (found == pending->end() || found->second.asked.lock().get() != from) return;
    const auto answer = std::move(found->second.done);
    pending->erase(found);
    answer(options);
}

void DragOut::stageNotes(const NoteDrag& drag, Staged done) {
    if (drag.notes.empty()) {
        done({});
        return;
    }
    std::vector<std::string> names;
    for (const auto& note : drag.notes)
        names.push_back(safeFileName(note.title, "md"));
    auto gathering = std::make_shared<Gathering>();
    // Names are made unique before the folders are derived from them: two notes that both become
    // "Plan.md" get "Plan files" and "Plan 2 files", so their attachments stay apart.
    gathering->names = uniqueNames(names);
    gathering->answers.resize(drag.notes.size());
    // The full count is set before the first question. When the view is gone, ask answers inside
    // the loop, and a count raised note by note would reach 0 at the first one.
    gathering->left = drag.notes.size();
    gathering->done = std::move(done);
    const auto view = drag.view.lock();
    for (std::size_t at = 0; at < drag.notes.size(); ++at) {
        const auto folder = attachmentFolderName(gathering->names[at]);
        ask(drag.notes[at], drag.token, view, folder, [this, gathering, at](std::optional<Json> answer) {
            gathering->answers[at] = std::move(answer);
            if (--gathering->left > 0) return;
            std::vector<std::filesystem::path> staged;
            std::optional<std::filesystem::path> folder;
            for (std::size_t note = 0; note < gathering->answers.size(); ++note) {
                const auto& given = gathering->answers[note];
                const auto text = given ? optionString(*given, "text") : std::nullopt;
                if (!text) continue;
                try {
                    // Made at the first note that has a text, so a drag without answers creates no
                    // folder. If this throws, the note is logged and left out, and the next one
                    // tries again.
                    if (!folder) folder = parts.freshFolder();
                    for (auto& entry :
                         writeNoteFiles(*text, attachmentsOf(*given), *folder, gathering->names[note]))
                        staged.push_back(std::move(entry));
                } catch (const std::exception&) {
                    logEscaped(log, "staging a dragged note", std::current_exception());
                }
            }
            gathering->done(std::move(staged));
        });
    }
}

std::filesystem::path DragOut::stageText(const std::string& name, const std::string& text) const {
    // writeNoteFiles puts the note's own file first, so the list is never empty here.
    return writeNoteFiles(text, {}, parts.freshFolder(), name).front();
}

} // namespace quorin::drag
