#pragma once
// A web view as the web host drives it: loading, calling page functions, user scripts and
// replying message handlers. Only the main thread touches a web view.
#include "platform/Json.hpp"

#include <functional>
#include <optional>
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
    // The posted value as JSON text; empty when the view leaves it unread: a post from a sender
    // that no handler trusts, or one too large to read.
    std::string body;
    MessageSender sender;
    std::optional<std::string> text = {}; // the posted value itself when it is a string
};

// How a function evaluated for its result ended: a value (as JSON), or an error.
struct Evaluation {
    enum class Failure {
        none,
        pageGone, // the web-content process ended or the view was torn down
        script,   // the script threw, or the evaluation failed otherwise
    };

    Failure failure = Failure::none;
    json::Json value;    // the awaited result when failure is none; null for undefined
    std::string message; // the error's description otherwise
};

using EvaluationDone = std::function<void(Evaluation)>;
// Messages posted to a handler that does not reply.
using ScriptMessageSink = std::function<void(const ScriptMessage& message)>;

// Hands a handler's answer back to the page; called once.
using ScriptReply = std::function<void(const json::Json& reply)>;
using ScriptMessageHandler = std::function<void(const ScriptMessage& message, ScriptReply reply)>;

// A press of a mouse button on the view, in the view's coordinates.
struct PointerPress {
    int button = 1;
    int count = 1;
    double x = 0;
    double y = 0;
};

struct UserScript {
    enum class Time { documentStart, documentEnd };

    std::string source;
    Time time = Time::documentStart;
    bool mainFrameOnly = true;
    // "" is the page's own world; any other name a world of ours (see evaluateFunction).
    std::string world = {};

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

    // Script worlds: "" is the page's own world; any other name is an isolated world of
    // ours that page scripts cannot reach.
    // Runs `body` as an async function in the main frame in `world`, with `arguments` as
    // named arguments, and hands the awaited result to `done` once.
    virtual void evaluateFunction(const std::string& body, const json::Json& arguments,
                                  const std::string& world, EvaluationDone done) = 0;
    // A handler without reply under `name` in `world`; adding one replaces the previous one.
    virtual void addMessageSink(const std::string& name, const std::string& world,
                                ScriptMessageSink sink) = 0;
    virtual void removeMessageSink(const std::string& name, const std::string& world) = 0;
    // The address of the document the main frame shows now ("" before the first load).
    virtual std::string currentUri() const = 0;
    // True once the application's own first page has finished loading; never false again.
    virtual bool loaded() const = 0;
    virtual void markLoaded() = 0;

    // The page's title; "" while it has none.
    virtual std::string title() const = 0;
    virtual bool isLoading() const = 0;
    // Told after each change of the title, and of the loading flag.
    virtual void setTitleChanged(std::function<void()> handler) = 0;
    virtual void setLoadingChanged(std::function<void()> handler) = 0;
    // Sees every press first; true consumes it before the page sees it.
    virtual void setMouseDownHook(std::function<bool(const PointerPress&)> hook) = 0;
    // The page's zoom factor (1.0: actual size).
    virtual void setPageZoom(double factor) = 0;
    virtual double pageZoom() const = 0;
    // Off: the view draws no colour of its own under the page, so what lies behind it shows.
    virtual void setDrawsBackground(bool draws) = 0;
    // keepAwake: while nobody sees the page its timers run at full rate and its process is
    // never suppressed; off, the engine may slow them.
    virtual void setHiddenPageThrottling(bool keepAwake) = 0;
};

} // namespace quorin
