/*
 * Gives the page clipboard reading, writing and pasting. Reading and writing go through the
 * Clipboard object with the same size limit, while pasting needs the calling view, which it gets
 * from the router, and a function supplied at registration.
 */
#include "shell/ClipboardMethods.hpp"

#include "platform/Base64.hpp"
#include "shell/BridgeError.hpp"
#include "shell/BridgeTexts.hpp"
#include "shell/DesktopMethods.hpp"
#include "shell/DesktopOptions.hpp"
#include "shell/DesktopRouter.hpp"
#include "shell/QuorinWebView.hpp"

namespace quorin {
namespace {

using json::Json;

// A value of another type counts as absent, so {"text": 5} is treated as having no text.
std::optional<std::string> stringOption(const Json& options, std::string_view key) {
    const auto found = options.find(key);
    if (found == options.end() || !found->is_string()) return std::nullopt;
    return found->get<std::string>();
}

BridgeError tooBig() {
    return {"invalid_argument", "That's too big to copy."};
}

Task<Json> readClipboard(Clipboard& clipboard) {
    const auto contents = co_await clipboard.read(clipboardMostBytes);
    auto reply = Json::object();
    // A format the clipboard didn't supply leaves its key out of the reply. The image goes as
    // base64 because JSON can't carry raw bytes.
    if (contents.text) reply["text"] = *contents.text;
    if (contents.html) reply["html"] = *contents.html;
    if (contents.image) reply["image"] = base64::encode(*contents.image);
    co_return reply;
}

// The options are taken by value so that the coroutine owns them for as long as it runs.
Task<Json> writeClipboard(Clipboard& clipboard, Json options) {
    ClipboardContents contents{stringOption(options, "text"), stringOption(options, "html"),
                               bytesOption(options, "image")};
    // size() counts bytes, not characters, and the limit holds for each format separately, not for
    // their sum.
    if (contents.text && contents.text->size() > clipboardMostBytes) throw tooBig();
    if (contents.html && contents.html->size() > clipboardMostBytes) throw tooBig();
    // This tests presence, not length, so an empty text still counts as something to copy.
    if (!contents.text && !contents.html && !contents.image)
        throw BridgeError("invalid_argument", "There's nothing to copy.");
    if (contents.image && contents.image->size() > clipboardMostBytes) throw tooBig();
    clipboard.write(contents);
    co_return Json::object();
}

Task<Json> pasteIntoPage(const PasteIntoPage& paste, DesktopRouter& router) {
    const auto page = router.callingWebView();
    if (!page) throw BridgeError("unavailable", std::string(bridgeTexts::pageGone));
    // The window is tested first, so a view outside any window answers false without a paste being
    // tried.
    co_return Json{{"value", page->window() != nullptr && paste(*page)}};
}

} // namespace

// The clipboard is captured by reference and must outlive the registered methods. The paste
// function lives in its lambda, and pasteIntoPage refers to it there, so that lambda must outlast
// a running paste.
void registerClipboardMethods(DesktopMethods& methods, Clipboard& clipboard, PasteIntoPage paste) {
    methods.add("clipboardRead", [&clipboard](Json, DesktopRouter&) { return readClipboard(clipboard); });
    methods.add("clipboardWrite", [&clipboard](Json options, DesktopRouter&) {
        return writeClipboard(clipboard, std::move(options));
    });
    methods.add("clipboardPaste", [paste = std::move(paste)](Json, DesktopRouter& router) {
        return pasteIntoPage(paste, router);
    });
}

} // namespace quorin
