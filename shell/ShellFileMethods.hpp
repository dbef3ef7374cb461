#pragma once
// Saving what the page exports where the user chooses.
#include "platform/Json.hpp"
#include "platform/Task.hpp"
#include "shell/ShellRouter.hpp"

#include <string>
#include <string_view>

namespace quorin {

// The name the save panel offers: "/" and ":" become "-", white space is trimmed at both ends,
// then the first 120 characters; "Quorin export" when nothing is left.
std::string suggestedSaveName(std::string_view name);

} // namespace quorin

namespace quorin::shellMethods {

// "bytes" (strict base64) is needed: invalid_argument "Bytes are needed." before any panel opens.
// "name" defaults to "Quorin export". Answers {"value": true} once the bytes are written to the
// chosen place, {"value": false} when the user cancels or the write fails.
Task<json::Json> filesSave(ShellCall call, FileSaver& saver);

} // namespace quorin::shellMethods
