/*
 * Keeps the handlers by name and works out from them which feature names pages are told of. Each
 * listed addition checks again the families its method belongs to, so features appear with the
 * last missing method, in whatever order the methods arrive. The start-up wiring adds the first
 * handlers through the same path.
 */
#include "shell/DesktopMethods.hpp"

#include "shell/AppleNotesMethods.hpp"
#include "shell/DesktopAsks.hpp"
#include "shell/DesktopRouter.hpp"

#include <algorithm>

namespace quorin {
namespace {

// Handlers must return a task, while the asks answer at once; this wraps the plain value.
Task<json::Json> answerCommand(DesktopAsks& asks, json::Json options, const BridgeEvents* from) {
    co_return asks.commandDone(options, from);
}

} // namespace

// A new method that should bring a feature to the page needs an entry here, or adding its handler
// lists nothing. "callCapture", for example, waits for all five call methods.
std::span<const DesktopFamily> desktopFamilies() {
    static const std::vector<DesktopFamily> families{
        {{"recognizeText"}, {"recognizeText"}},
        {{"screenAccess"}, {"screenAccess"}},
        {{"openSystemSettings"}, {"openSystemSettings"}},
        {{"callCapture", "recordCall"}, {"callStart", "callPause", "callResume", "callStop", "callCancel"}},
        {{"dragFile"}, {"dragFile"}},
        {{"dragNotes"}, {"dragNotes", "dragNoteReply"}},
        {{"print"}, {"print"}},
        {{"share"}, {"share"}},
        {{"setShareTarget"}, {"setShareTarget"}},
        {{"indexSpotlight"}, {"indexSpotlight", "spotlightState"}},
        {{"clipboard"}, {"clipboardRead", "clipboardWrite", "clipboardPaste"}},
        {{"quickLook"}, {"quickLook"}},
        {{"commandDone"}, {"commandDone"}},
        {{"appleNotes"}, {"appleNotesAccess", "appleNotesScan", "appleNotesRead", "appleNotesSettings"}},
        {{"floatNote"}, {"floatNote"}},
        {{"floatOnTop"}, {"floatOnTop"}},
        {{"signInInBrowser"}, {"signInInBrowser"}},
    };
    return families;
}

void DesktopMethods::addUnlisted(const std::string& name, DesktopHandler handler) {
    unlisted.insert(name);
    handlers.insert_or_assign(name, std::move(handler));
}

void DesktopMethods::add(const std::string& name, DesktopHandler handler) {
    // A real handler lifts the unlisted mark, so the method counts for its family from now on.
    unlisted.erase(name);
    handlers.insert_or_assign(name, std::move(handler));
    for (const auto& family : desktopFamilies()) {
        if (!std::ranges::any_of(family.methods, [&](std::string_view method) { return method == name; }))
            continue;
        // One method that is missing or unlisted holds back the whole family: with "dragNotes"
        // added but not "dragNoteReply", the feature "dragNotes" stays out.
        if (!std::ranges::all_of(family.methods, [&](std::string_view method) {
                return find(method) && !unlisted.contains(method);
            }))
            continue;
        for (const auto feature : family.features)
            features.emplace(feature);
    }
}

const DesktopHandler* DesktopMethods::find(std::string_view name) const {
    const auto found = handlers.find(name);
    return found == handlers.end() ? nullptr : &found->second;
}

void registerDesktopMethods(DesktopMethods& methods, std::vector<std::string>& scriptExtras,
                            DesktopAsks& asks) {
    // Reads and sets the flag in one step; a second call would otherwise append the script name
    // again.
    if (std::exchange(methods.registered, true)) return;
    scriptExtras.emplace_back("capabilities");
    // The event channel of the calling page serves as its identity, which lets the asks refuse an
    // answer from another page. The handler holds `asks` by reference, so `asks` must outlive the
    // table's use.
    methods.add("commandDone", [&asks](json::Json options, DesktopRouter& router) {
        return answerCommand(asks, std::move(options), router.context().events.get());
    });
    addAppleNotesMethods(methods);
}

} // namespace quorin
