#pragma once
// The one way to make a web view: every view gets the same recipe (the engine's shared data
// and app scheme, a user agent naming the application, a few preferences, the bridge script
// with its boot object, the content rule lists in force and the replying handler "quorin"
// that carries the page's calls to a router of its own). Other parts adjust the recipe
// through the registries below, on the main thread; a registration reaches only the views
// made afterwards. Main thread only.
#include "platform/RunLoop.hpp"
#include "platform/Task.hpp"
#include "platform/WebEngine.hpp"
#include "shell/AppScheme.hpp"
#include "shell/BootObject.hpp"
#include "shell/BridgeBodies.hpp"
#include "shell/BridgeScript.hpp"
#include "shell/MessageRouter.hpp"
#include "shell/QuorinWebView.hpp"
#include "shell/ShellRouter.hpp"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quorin {

class WebViewFactory {
  public:
    // The name under which every page reaches its router.
    static constexpr std::string_view handlerName = "quorin";
    static constexpr std::string_view applicationName = "QuorinDesktop";

    using WindowFallback = std::function<std::shared_ptr<Window>()>;
    using ConfigurationHook =
        std::function<void(WebViewSetup& setup, const std::optional<std::string>& place, ViewRole role)>;
    using ContentRuleProvider = std::function<std::vector<std::shared_ptr<ContentRuleList>>(
        const std::optional<std::string>& place, ViewRole role)>;
    using ViewMadeObserver = std::function<void(const std::shared_ptr<QuorinWebView>& view)>;
    // The desktop router of one page, given the view it serves; none: desktop calls answer
    // "unavailable".
    using DesktopMaker = std::function<std::shared_ptr<DesktopCalls>(const BridgeContext& context,
                                                                     std::weak_ptr<QuorinWebView> view)>;

    struct Parts {
        RunLoop& loop;
        WebEngine& engine;
        // Becomes the engine's handler of the scheme "app".
        std::shared_ptr<AppScheme> scheme;
        std::shared_ptr<BridgeBodies> bodies;
        ShellServices services;
        // Version, build and device name; the desktop features are registered afterwards.
        BootFacts facts;
        // The bridge script resources ("mac-bridge.js", "shell-bridge.js", ...).
        std::filesystem::path scriptFolder;
        DesktopMaker desktop;
    };

    explicit WebViewFactory(Parts parts);
    WebViewFactory(const WebViewFactory&) = delete;
    WebViewFactory& operator=(const WebViewFactory&) = delete;

    // A new view of the place with the role; it loads nothing and sits in no window. The window
    // fallback answers the router's window question while the view has no window of its own.
    std::shared_ptr<QuorinWebView> makeWebView(std::optional<std::string> place, ViewRole role,
                                               const Bootstrap& bootstrap, WindowFallback windowFallback,
                                               ViewFrame frame);

    // Compiles the offline rules into the engine's store when offline is on, and adds them to
    // the lists of every view made afterwards.
    Task<void> installOfflineRules(bool offline);

    // Registries.
    std::vector<ConfigurationHook> configurationHooks;
    std::vector<std::shared_ptr<ContentRuleList>> contentRuleLists;
    ContentRuleProvider contentRuleProvider;
    std::vector<ViewMadeObserver> viewMadeObservers;
    // The desktop feature names every boot object lists.
    std::set<std::string>& desktopFeatures() { return parts.facts.desktop; }
    // Extra script resources appended to the bridge script.
    std::vector<std::string>& bridgeScriptExtras() { return bridgeScript.extras; }

    // The views made so far that still exist.
    std::vector<std::shared_ptr<QuorinWebView>> views() const;
    // What every view's page is made with, for a view of the place and role.
    WebViewSetup setupFor(const std::optional<std::string>& place, ViewRole role) const;

  private:
    Parts parts;
    BridgeScript bridgeScript;
    std::vector<std::weak_ptr<QuorinWebView>> made;
};

} // namespace quorin
