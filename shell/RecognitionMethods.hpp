#pragma once
// The desktop methods of the page's capture features: "recognizeText" reads the text in an
// image the page sends; "screenAccess" and "openSystemSettings" concern the screen-capture
// permission, which this desktop does not have: capture is always allowed and there is no
// setting to open. None of them needs the calling page. Main thread only.
#include "platform/Json.hpp"
#include "platform/Task.hpp"
#include "shell/DesktopMethods.hpp"
#include "shell/TextRecognition.hpp"

#include <chrono>
#include <cstddef>

namespace quorin {

// The decoded image may be this large, and no larger.
constexpr std::size_t maxRecognizedImageBytes = 26'214'400;
constexpr std::chrono::seconds recognitionLimit{30};

// Options "data" (the image file in strict standard base64) and "handwriting" (a Boolean, false
// otherwise); answers {"text"} or throws "invalid_argument" for bad data and "io" when the
// recognition gives nothing.
Task<json::Json> recognizeText(json::Json options, TextRecognition& recognition);
// {"value": "granted"}.
json::Json screenAccess();
// {} for the pane "screen-recording"; "invalid_argument" for any other.
json::Json openSystemSettings(const json::Json& options);

void addRecognitionMethods(DesktopMethods& methods, TextRecognition& recognition);

} // namespace quorin
