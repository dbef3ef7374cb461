/*
 * Answers three calls of the page: one reads text from an image through the recognizer, the other
 * two give fixed answers. The fixed answers are plain functions, wrapped in coroutines so that
 * their handlers return a task like the first. The handler for text keeps a reference to the
 * recognizer, which must therefore outlive the registered methods.
 */
#include "shell/RecognitionMethods.hpp"

#include "shell/BridgeError.hpp"
#include "shell/DesktopOptions.hpp"
#include "shell/ShellOptions.hpp"

namespace quorin {
namespace {

BridgeError unreadableImage() {
    return BridgeError("invalid_argument", "That image couldn't be read.");
}

Task<json::Json> answerScreenAccess() {
    co_return screenAccess();
}

// The options come by value, so the coroutine owns them, and a refused pane fails the task instead
// of throwing out of the handler.
Task<json::Json> answerOpenSystemSettings(json::Json options) {
    co_return openSystemSettings(options);
}

} // namespace

Task<json::Json> recognizeText(json::Json options, TextRecognition& recognition) {
    auto image = bytesOption(options, "data");
    // Absent, empty and oversized data share one error; exactly 26,214,400 bytes still pass.
    if (!image || image->empty() || image->size() > maxRecognizedImageBytes) throw unreadableImage();
    const auto handwriting = boolOption(options, "handwriting").value_or(false);
    auto reading = recognition.recognize(std::move(*image), handwriting, recognitionLimit);
    const auto text = co_await std::move(reading);
    if (!text) throw BridgeError("io", "Quorin couldn't read the text in that image.");
    co_return json::Json{{"text", *text}};
}

json::Json screenAccess() {
    return {{"value", "granted"}};
}

json::Json openSystemSettings(const json::Json& options) {
    if (optionString(options, "pane") != "screen-recording")
        throw BridgeError("invalid_argument", "Quorin can't open that.");
    return json::Json::object();
}

void addRecognitionMethods(DesktopMethods& methods, TextRecognition& recognition) {
    methods.add("recognizeText", [&recognition](json::Json options, DesktopRouter&) {
        return recognizeText(std::move(options), recognition);
    });
    methods.add("screenAccess", [](json::Json, DesktopRouter&) { return answerScreenAccess(); });
    methods.add("openSystemSettings", [](json::Json options, DesktopRouter&) {
        return answerOpenSystemSettings(std::move(options));
    });
}

} // namespace quorin
