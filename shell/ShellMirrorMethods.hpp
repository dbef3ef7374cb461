#pragma once
// The cloud-mirror methods of the shell bridge: each handler reads its options on the main
// thread, then answers from work on the library queue. Without a library service or a cloud
// mirror in this build they answer "unavailable".
#include "platform/Json.hpp"
#include "platform/Task.hpp"
#include "shell/ShellRouter.hpp"

namespace quorin::shellMethods {

Task<json::Json> mirrorRead(ShellCall call);
Task<json::Json> mirrorWrite(ShellCall call);
Task<json::Json> mirrorDelete(ShellCall call);
Task<json::Json> mirrorPaths(ShellCall call);
Task<json::Json> mirrorLoadState(ShellCall call);
Task<json::Json> mirrorSaveState(ShellCall call);

} // namespace quorin::shellMethods
