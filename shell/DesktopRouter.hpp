#pragma once
// The desktop calls of one page ("QuorinDesktop"). A method of the desktop method table is
// carried out by its handler; otherwise the router carries out its own methods, the ones about
// the program's chrome and state; any other name is not in this build. The router's own methods
// never fail: a call whose page lacks the role a method needs, or whose options are missing or
// malformed, does nothing and answers the empty object. Main thread only.
#include "platform/Defaults.hpp"
#include "platform/Json.hpp"
#include "platform/Task.hpp"
#include "shell/BridgeContext.hpp"
#include "shell/DesktopMethods.hpp"
#include "shell/DesktopServices.hpp"
#include "shell/DesktopState.hpp"
#include "shell/MessageRouter.hpp"
#include "shell/QuorinWebView.hpp"

#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace quorin {

class DesktopRouter;

using BuiltInMethod = json::Json (*)(DesktopRouter& router, const json::Json& options);

struct DesktopBuiltIn {
    std::string_view name;
    // None: the method's service is not in this build.
    BuiltInMethod run;
};

// The router's own methods, in the order a name is matched against them.
std::span<const DesktopBuiltIn> desktopBuiltIns();

class DesktopRouter final : public DesktopCalls {
  public:
    struct Parts {
        BridgeContext context;
        // The view whose page calls; held weakly, as the view owns its router.
        std::weak_ptr<QuorinWebView> view;
        DesktopMethods& methods;
        DesktopState& state;
        // Where the desktop settings are stored.
        Defaults& settings;
        const DesktopServices& services;
    };

    explicit DesktopRouter(Parts parts) : parts(std::move(parts)) {}

    Task<json::Json> routeDesktopCall(std::string method, json::Json options) override;

    const BridgeContext& context() const { return parts.context; }
    // The view whose page made the call; none once it is gone.
    std::shared_ptr<QuorinWebView> callingWebView() const { return parts.view.lock(); }
    // The calling page's place; none when it has none or is gone.
    std::optional<std::string> place() const;
    DesktopState& state() const { return parts.state; }
    Defaults& settings() const { return parts.settings; }
    const DesktopServices& services() const { return parts.services; }

  private:
    Parts parts;
};

} // namespace quorin
