#pragma once
// The page's assistant and provider-key calls of the shell bridge. Options and replies of the
// key calls carry keys: nothing here logs them.
#include "platform/Json.hpp"
#include "platform/Task.hpp"
#include "shell/ShellRouter.hpp"
#include "shell/ai/AiTasks.hpp"
#include "shell/ai/Assistant.hpp"

#include <memory>

namespace quorin::shellMethods {

// "name": {"value": true} when a key is kept under it.
Task<json::Json> secretsHas(ShellCall call, std::shared_ptr<ai::Assistant> assistant);
// "name", "value": stores the key; LibraryError for another name or a value that is no key.
Task<json::Json> secretsSet(ShellCall call, std::shared_ptr<ai::Assistant> assistant);
Task<json::Json> secretsDelete(ShellCall call, std::shared_ptr<ai::Assistant> assistant);
// "name": {"value": the key, or null}.
Task<json::Json> secretsReveal(ShellCall call, std::shared_ptr<ai::Assistant> assistant);

Task<json::Json> aiCapabilities(ShellCall call, std::shared_ptr<ai::Assistant> assistant);
// "id" (at most 64 characters) and "req": streams "aiChunk" events with the id while the answer
// comes, then answers the result.
Task<json::Json> aiGenerate(ShellCall call, std::shared_ptr<ai::Assistant> assistant);
// "id": stops that generation, if one runs; answers {} in every case.
Task<json::Json> aiCancel(ShellCall call, std::shared_ptr<ai::Assistant> assistant);
// "provider": {"ok"} and "error" when it is false.
Task<json::Json> aiTestKey(ShellCall call, std::shared_ptr<ai::Assistant> assistant);

} // namespace quorin::shellMethods
