#pragma once
// The sign-in and session methods of the shell bridge, and the desktop call that signs in to
// Google in the browser for the hosted web application. Without the sign-in service a call
// answers "unavailable".
#include "platform/CancelToken.hpp"
#include "platform/Json.hpp"
#include "platform/Task.hpp"
#include "shell/ShellRouter.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace quorin {
class E2eeKeys;
class ShellAuth;
class WebAuthSession;
class Window;
namespace places {
class SavedPlaces;
}
} // namespace quorin

namespace quorin::shellMethods {

// What the account methods use besides the call.
struct AccountServices {
    std::shared_ptr<ShellAuth> auth;
    std::shared_ptr<places::SavedPlaces> places;
    // Gets the identity made before any account, when the first account is added.
    std::shared_ptr<E2eeKeys> keys;
    // The places service's sign-out of a saved account place; it ends the account's session.
    std::function<Task<void>(std::string place)> signOutPlace;
    // Switches every main window to the place at the path, a moment after the call's answer.
    std::function<void(std::string place, std::string path)> switchPlace;
};

// Option "provider"; answers {"value": the new account's place id, or null}.
Task<json::Json> placesSignIn(ShellCall call, AccountServices services);
// Option "provider"; answers {"value": whether an account was added}, and moves the windows of
// another place to it.
Task<json::Json> authSignIn(ShellCall call, AccountServices services);
// A page of a saved account signs that account out; any other page ends its own session. {}.
Task<json::Json> authSignOut(ShellCall call, AccountServices services);
// Options "path", "method", "headers", "body"; answers {"status", "headers", "body"}.
Task<json::Json> authFetch(ShellCall call, AccountServices services);
// Option "fresh"; answers {"value": the page's backend token, or null}.
Task<json::Json> authConvexToken(ShellCall call, AccountServices services);
// Option "id", a saved account place, from a page of an account place; answers {"value": that
// account's backend token, or null}. Never fails.
Task<json::Json> placesConvexToken(ShellCall call, AccountServices services);

// The desktop call "signInInBrowser": option "url", the hosted service's "/app-google" page;
// the flow ends on the callback that carries the page's "state". Answers {"url": the address
// the browser came back with, or null}. `running` stands for the flow in progress: a new flow
// ends it, and its call answers null.
Task<json::Json> signInInBrowser(json::Json options, std::shared_ptr<Window> window, WebAuthSession& session,
                                 std::string serviceURL, CancelToken& running);

} // namespace quorin::shellMethods
