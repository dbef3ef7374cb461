#pragma once
// A web view as the web host drives it: loading, calling page functions, user scripts and
// replying message handlers. Only the main thread touches a web view.
#include "platform/Json.hpp"

#include <functional>
#include <string>

namespace quorin {

// The frame that posted a script message and the origin of its document.
struct MessageSender {
    bool isMainFrame = false;
    std::string protocol;
    std::string host;
    int port = 0; // 0: the origin names no port

    bool operator==(const MessageSender&) const = default;
};

struct ScriptMessage {
    std::string body; // the posted value as JSON text
    MessageSender sender;
};

// Hands a handler's answer back to the page; called once.
using ScriptReply = std::function<void(const json::Json& reply)>;
using ScriptMessageHandler = std::function<void(const ScriptMessage& message, ScriptReply reply)>;

struct UserScript {
    enum class Time { documentStart, documentEnd };

    std::string source;
    Time time = Time::documentStart;
    bool mainFrameOnly = true;

    bool operator==(const UserScript&) const = default;
};

class WebView {
  public:
    virtual ~WebView() = default;

    virtual void load(const std::string& url) = 0;
    // Runs `body` as an async function in the page's own world of the main frame, with the
    // members of `arguments` (an object) as named arguments: values are never spliced into
    // script text. Nobody waits for it, and what it returns or throws is ignored.
    virtual void callFunction(const std::string& body, const json::Json& arguments) = 0;
    // For documents loaded afterwards.
    virtual void addUserScript(const UserScript& script) = 0;
    // Messages the page posts under `name`; each is answered through its reply.
    virtual void addMessageHandler(const std::string& name, ScriptMessageHandler handler) = 0;
    // True once the application's own first page has finished loading; never false again.
    virtual bool loaded() const = 0;
    virtual void markLoaded() = 0;
};

} // namespace quorin
