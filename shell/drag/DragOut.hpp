#pragma once
// Notes and text dragged out of a page as Markdown files. The host does not hold the notes: a
// page announces the notes of a drag ("dragNotes"), and only when a receiver asks for the files
// is the page of that view asked for each note ("noteFile", answered by "dragNoteReply"); the
// answers are written into a fresh private staging folder and the receiver takes the files from
// there. Only the asked page may answer a question. Main thread only.
#include "platform/Json.hpp"
#include "platform/RunLoop.hpp"
#include "shell/BridgeContext.hpp"
#include "shell/QuorinWebView.hpp"

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quorin {
class DesktopMethods;
}

namespace quorin::drag {

inline constexpr std::size_t noteLimit = 50;
inline constexpr std::size_t noteIdLimit = 64;
inline constexpr std::size_t noteTitleLimit = 200;
inline constexpr std::size_t textByteLimit = 5'000'000;
// How long an announcement waits for its drag, and a question for its answer.
inline constexpr std::chrono::seconds announcementLife{3};
inline constexpr std::chrono::seconds questionTime{60};

struct NoteRef {
    std::string id;
    std::string title;

    bool operator==(const NoteRef&) const = default;
};

// Non-empty, at most 64 characters of A-Z, a-z, 0-9, "_" and "-".
bool isDragNoteId(std::string_view id);
// The first 50 entries of "notes" (an array of objects), less those without a valid id, each
// title cut to 200 characters.
std::vector<NoteRef> parseDragNotes(const json::Json& options);

// An announced drag of notes from one view.
struct NoteDrag {
    std::vector<NoteRef> notes;
    std::string token;
    std::weak_ptr<QuorinWebView> view;
};

// What the desktop does with the drags: begins them on the display.
class DragStarter {
  public:
    virtual ~DragStarter() = default;
    // A page announced notes: a drag may begin now, while the button is still held in `view`.
    virtual void notesAnnounced(const std::shared_ptr<QuorinWebView>& view) = 0;
    // Begins a drag of one file, named `name`, holding `text`, from the last press in `view`.
    virtual void beginTextDrag(const std::shared_ptr<QuorinWebView>& view, std::string name,
                               std::string text) = 0;
};

class DragOut {
  public:
    struct Parts {
        RunLoop& loop;
        // A new empty private folder for one drag's files; throws when none can be made.
        std::function<std::filesystem::path()> freshFolder;
    };

    explicit DragOut(Parts parts) : parts(std::move(parts)) {}
    DragOut(const DragOut&) = delete;
    DragOut& operator=(const DragOut&) = delete;

    // Set by the desktop; none: no drag begins.
    DragStarter* starter = nullptr;

    // "dragFile", "dragNotes" and "dragNoteReply".
    void registerMethods(DesktopMethods& methods);

    // With notes, the view's announcement replaces any earlier one; without, it withdraws it.
    void expectNotes(std::vector<NoteRef> notes, std::string token,
                     const std::shared_ptr<QuorinWebView>& view);
    // The announcement of `view`, taken, when it is younger than 3 seconds; none otherwise, and
    // then what was announced stays as it was.
    std::optional<NoteDrag> takeExpectation(const QuorinWebView& view);

    // A press of the left button in a window.
    void notePress(std::weak_ptr<Window> window) { lastPress = std::move(window); }
    // Begins the text drag when the last press was in the view's window; false otherwise.
    bool dragText(std::string name, std::string text, const std::shared_ptr<QuorinWebView>& view);

    using Answer = std::function<void(std::optional<json::Json>)>;
    // Asks the view's page for one note; `done` gets the page's whole answer, or nothing after
    // 60 seconds or at once when the view is gone.
    void ask(const NoteRef& note, const std::string& token, const std::shared_ptr<QuorinWebView>& view,
             const std::string& folder, Answer done);
    // A page's answer, from the page whose event channel is `from`; an unknown, answered, timed
    // out or other page's id changes nothing.
    void takeReply(const json::Json& options, const BridgeEvents* from);
    std::size_t waiting() const { return pending->size(); }

    using Staged = std::function<void(std::vector<std::filesystem::path>)>;
    // Asks for every note of the drag at once and writes the answers into a fresh folder; `done`
    // gets the files and folders to hand over, in the notes' order. A note the page does not
    // answer with a text is left out; nothing at all gives the empty list.
    void stageNotes(const NoteDrag& drag, Staged done);
    // Writes the text into a fresh folder as `name`; answers the file. Throws when it cannot.
    std::filesystem::path stageText(const std::string& name, const std::string& text) const;

  private:
    struct Expected {
        NoteDrag drag;
        std::chrono::steady_clock::time_point at;
    };
    struct Waiting {
        Answer done;
        // Held weakly: a page closed meanwhile can no longer answer.
        std::weak_ptr<BridgeEvents> asked;
    };
    using Pending = std::map<std::string, Waiting>;

    Parts parts;
    std::optional<Expected> expected;
    std::weak_ptr<Window> lastPress;
    // Held apart so that a timer outliving this object finds nothing to resume.
    std::shared_ptr<Pending> pending = std::make_shared<Pending>();
};

} // namespace quorin::drag
