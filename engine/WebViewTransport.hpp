#pragma once
// An engine transport into the page of one web view. A request is evaluated in the page as a
// fixed async function that hands the request text, as its argument "m", to the engine's
// handle function; the text is never spliced into script text. Pushed batches come back as
// strings posted to the handler "quorinEngine" and are taken only from the main frame of an
// allowed origin. Used on the main thread only; the web view is held weakly.
//
// Choices made here for the program's transport:
// - Allowed origins: app://quorin only (Origin::mac, the desktop program's origin). The mobile
//   apps' loopback origin has no use on Linux and is left out.
// - Script world: "quorin-engine" (engineWorld), an isolated world of ours that page scripts
//   and frames cannot reach. Requests look for the engine's global there and batches are
//   taken from there, so the engine's script must be loaded into that world, in the top frame
//   of app://quorin only.
// - Requests go out only while the main frame shows an allowed origin; otherwise they fail
//   with notReady and nothing is evaluated, so a foreign page never sees a request (they carry
//   passcodes and recovery keys). A batch is also dropped while the main frame shows a
//   foreign origin, a second check behind the sender's own.
#include "engine/EngineTransport.hpp"
#include "engine/contract/ContractTypes.hpp"
#include "platform/RunLoop.hpp"
#include "platform/WebView.hpp"

#include <compare>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace quorin {

class WebViewTransport final : public EngineTransport {
  public:
    // A security origin as the web view reports it: scheme without colon, host, and port 0
    // for the scheme's default port. Texts compare exactly, case included.
    struct Origin {
        std::string scheme;
        std::string host;
        int port = 0;

        auto operator<=>(const Origin&) const = default;

        // The origin of an address; none when it has no scheme or no host.
        static std::optional<Origin> of(const std::string& uri);
        static const Origin mac;
    };

    static constexpr std::string_view engineWorld = "quorin-engine";

    // Registers the batch handler in `world`, replacing any earlier registration there: only
    // the newest transport of a web view and world receives batches. Calls resume on the loop,
    // which must outlive the transport and its calls.
    WebViewTransport(std::weak_ptr<WebView> webView, std::set<Origin> allowed, std::string world,
                     RunLoop& loop);
    // Leaves the handler registered, with nobody behind it: a newer transport may own it now.
    ~WebViewTransport() override = default;
    WebViewTransport(const WebViewTransport&) = delete;
    WebViewTransport& operator=(const WebViewTransport&) = delete;

    // Fails with pageGone once the web view is gone or its page goes away during the call,
    // notReady when the page shows no allowed origin, has no engine or answers anything but a
    // text, and transport (with the page's error text) when the script fails.
    Task<std::string> call(std::string request) override;

    // Stops taking batches; requests still go out while the web view exists.
    void detach();
    // The owner's notices, passed on to onLifecycle.
    void pageWillReload();
    void contentProcessDidTerminate();

    std::shared_ptr<WebView> webView() const { return view.lock(); }

    // Sets the empty attribute "data-native-chrome" on the root element and the page global
    // "__quorinNativeChrome" to the marker's JSON; installing it is the caller's business.
    static std::string markerScript(const contract::NativeChromeMarker& marker);
    // The fixed function body every request is evaluated with.
    static const std::string& requestScript();

  private:
    // What the web view's sink holds: the transport, weakly, through this link.
    struct Link {
        WebViewTransport* owner;
    };

    void receive(const ScriptMessage& message);
    bool showsAllowedOrigin(const WebView& webView) const;

    std::weak_ptr<WebView> view;
    std::set<Origin> allowed;
    std::string scriptWorld;
    RunLoop& loop;
    std::shared_ptr<Link> link;
};

} // namespace quorin
