#pragma once
// The handler of the page's calls, one per web view. It accepts calls only from the
// application's own page, checks their shape, takes large options from the body store,
// dispatches by plugin and answers every call with a reply object, failures included, so
// that the page's promise always resolves. Options and replies are never logged: they carry
// passphrases, tokens and keys.
#include "platform/Log.hpp"
#include "platform/RunLoop.hpp"
#include "platform/Task.hpp"
#include "platform/WebView.hpp"
#include "shell/BridgeBodies.hpp"
#include "shell/BridgeContext.hpp"
#include "shell/BridgeError.hpp"
#include "shell/ShellRouter.hpp"

#include <cstddef>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace quorin {

inline constexpr std::string_view shellPlugin = "QuorinShell";
inline constexpr std::string_view desktopPlugin = "QuorinDesktop";
inline constexpr std::string_view hostPlugin = "QuorinHost";
// Results up to this size travel inline; larger ones are fetched as reply bodies.
inline constexpr std::size_t inlineReplyLimit = 262'144;

struct BridgeCall {
    std::string plugin;
    std::string method;
    json::Json options; // always an object

    bool operator==(const BridgeCall&) const = default;
};

enum class CallRefusal { notOwnPage, unreadable, bodyMissing };

// The plugin names a call may give: 1 to 40 characters, none of them a control character.
// Longer names, and names a person could not read, are unreadable calls.
bool isPluginName(std::string_view plugin);

using ParsedCall = std::variant<BridgeCall, CallRefusal>;

// Reads one posted message. A call comes from the application's own page only when it comes
// from the main frame of the origin "app" "quorin" without a port. A named body is taken out
// of the store before it is read, so it is never used twice.
ParsedCall parseCall(const MessageSender& sender, std::string_view body, BridgeBodies& bodies);

// {"ok": true, "json": text} up to inlineReplyLimit bytes, else {"ok": true, "bodyId": id};
// a result with no JSON form answers the "io" failure.
json::Json successReply(const json::Json& result, BridgeBodies& bodies);
// {"ok": false, "error": ...}: a BridgeError as it is, anything else "io" with its description.
json::Json errorReply(std::exception_ptr error);

// The desktop router of a view, once it is built.
class DesktopCalls {
  public:
    virtual ~DesktopCalls() = default;
    virtual Task<json::Json> routeDesktopCall(std::string method, json::Json options) = 0;
};

class MessageRouter : public std::enable_shared_from_this<MessageRouter> {
  public:
    struct Parts {
        BridgeContext context;
        std::shared_ptr<BridgeBodies> bodies;
        ShellServices services;
        // None until the desktop methods are built: desktop calls answer "unavailable".
        std::shared_ptr<DesktopCalls> desktop;
        std::string appVersion;
    };

    static std::shared_ptr<MessageRouter> make(Parts parts);

    // The web view's entry, on the main thread: answers through `reply` exactly once, at once
    // for a refused call, else when the call's task ends.
    void receiveCall(const ScriptMessage& message, ScriptReply reply);
    // On the main thread.
    Task<json::Json> routeMessage(BridgeCall call);

  private:
    struct Token {};

  public:
    MessageRouter(Token, Parts parts);

  private:
    static Task<void> dispatch(std::shared_ptr<MessageRouter> self, BridgeCall call, ScriptReply reply);
    void logAnswer(std::string_view plugin, std::string_view method, const json::Json& answer,
                   std::chrono::steady_clock::duration took) const;

    RunLoop& loop;
    std::shared_ptr<BridgeBodies> bodies;
    ShellRouter shell;
    std::shared_ptr<DesktopCalls> desktop;
    std::string appVersion;
    Log log{"com.quorin.bridge", "router"};
};

} // namespace quorin
