#pragma once
// A web sign-in the user completes outside the application: the sign-in page opens, and the
// flow ends when the provider sends the browser back to an address of the callback scheme
// that carries the flow's state, or when the application gives up waiting.
#include "platform/CancelToken.hpp"
#include "platform/Task.hpp"

#include <memory>
#include <optional>
#include <string>

namespace quorin {

class Window;

struct WebAuthRequest {
    // The sign-in page to open.
    std::string url;
    // The scheme of the address the flow ends on, such as "quorin".
    std::string callbackScheme;
    // The flow's "state" value: only a callback carrying exactly this value ends it.
    std::string state;
    // The window of the page that asked; may be none.
    std::shared_ptr<Window> window;
};

class WebAuthSession {
  public:
    virtual ~WebAuthSession() = default;
    // On the main thread. The full callback address, or nothing when the page could not be
    // opened or `cancel` was cancelled first.
    virtual Task<std::optional<std::string>> start(WebAuthRequest request, CancelToken cancel) = 0;
};

} // namespace quorin
