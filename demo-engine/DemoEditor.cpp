// The demo has no real editor: it answers editor commands with fixed, well-formed replies,
// remembers the note shown, and plays back the events an editor would send.
#include "demo-engine/DemoEngine.hpp"

#include "demo-engine/DemoArgs.hpp"
#include "demo-engine/DemoValues.hpp"

namespace quorin {

using namespace contract;
using namespace demo;

namespace {

JSONValue ok() {
    return JSONValue(JSONValue::Object{{"ok", JSONValue(true)}});
}

} // namespace

JSONValue DemoEngine::editor(const std::string& name, const JSONValue& args) {
    if (name == "note.show" || name == "note.prepare") {
        auto id = stringMember(args, "id").value_or("");
        // Both commands record the note, as an empty id when none was sent. "state" reports it
        // until "note.close" clears it.
        data_.shownNote = id;
        // Taken now and copied into the callback, so both events describe the note as it was at
        // the request, even if a command changes it before they go out.
        auto meta = noteMeta(data_, id);
        afterReply([id, meta](DemoEngine& engine) {
            engine.emit("note.ready", JSONValue(JSONValue::Object{{"id", JSONValue(id)},
                                                                  {"title", JSONValue(meta.title)}}));
            JSONValue encoded;
            try {
                encoded = JSONValue::from(meta);
            } catch (const EncodeError&) {
                // "note.ready" has already gone out, so metadata that cannot be encoded costs only
                // the "note.meta" event.
                return;
            }
            engine.emit("note.meta", std::move(encoded));
        });
        return JSONValue(JSONValue::Object{{"id", JSONValue(id)}, {"ready", JSONValue(true)}});
    }
    if (name == "note.close") {
        data_.shownNote.reset();
        return ok();
    }
    if (name == "panel.open" || name == "ai") {
        // Only a panel the contract knows, so the event always decodes.
        auto panel = stringMember(args, "panel");
        // This default also serves the "ai" command when it names no panel.
        if (!panel || !fromRawValue<EditorPanel>(*panel)) panel = "ai";
        afterReply([panel = *panel](DemoEngine& engine) {
            engine.emit("editor.panel", JSONValue(JSONValue::Object{{"panel", JSONValue(panel)}}));
        });
        return ok();
    }
    if (name == "panel.close") {
        afterReply([](DemoEngine& engine) {
            // A null panel tells the page that none is open.
            engine.emit("editor.panel", JSONValue(JSONValue::Object{{"panel", JSONValue()}}));
        });
        return ok();
    }
    if (name == "state") {
        EditorStateEvent state{};
        state.noteId = data_.shownNote;
        state.canEdit = true;
        state.block = "paragraph";
        return JSONValue::from(state);
    }
    if (name == "find") {
        // Echoes the query; the rest of the result is the same for every search.
        FindResult result{stringMember(args, "query").value_or(""), 0, 0, false, {}};
        return JSONValue::from(result);
    }
    if (name == "web.show")
        return JSONValue(JSONValue::Object{{"id", JSONValue("")}, {"ready", JSONValue(true)}});
    // Any other editor command is accepted, whereas an unknown name in DemoEngine::command fails.
    return ok();
}

} // namespace quorin
