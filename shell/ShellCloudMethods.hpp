#pragma once
// The cloud-drive methods of the shell bridge. Without the cloud service, or without its drive
// side, they answer "unavailable". The service's CloudError reaches the page with its code and
// message unchanged.
#include "platform/Json.hpp"
#include "platform/Task.hpp"
#include "shell/ShellRouter.hpp"

namespace quorin::shellMethods {

// The status object, at once.
Task<json::Json> cloudStatus(ShellCall call);
// "provider" (absent reads as empty): the status after connecting, over the calling page's window.
Task<json::Json> cloudConnect(ShellCall call);
// An empty object at once; the sign-in under way closes afterwards.
Task<json::Json> cloudCancel(ShellCall call);
// The status after signing out.
Task<json::Json> cloudSignOut(ShellCall call);
// "provider", "url", "method" (GET), "headers" (an object of texts), "body" (base64; otherwise
// none), "authorized" (true): {"status", "headers", "body" in base64}.
Task<json::Json> cloudRequest(ShellCall call);

} // namespace quorin::shellMethods
