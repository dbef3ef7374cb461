/*
 * Builds web views and wires each to its page: settings from setupFor, then the boot script, the
 * event channel and a router behind the message handler. The constructor ties the app scheme to
 * the engine before any view can be made here. The factory holds finished views only weakly, so
 * whoever receives one must keep it alive.
 */
#include "shell/WebViewFactory.hpp"

#include "shell/ContentRules.hpp"
#include "shell/SchemeRequestTask.hpp"

#include <algorithm>

namespace quorin {

// The member parts is declared before bridgeScript, so it is already filled when the loader copies
// the folder out of it; given has been moved from by then.
WebViewFactory::WebViewFactory(Parts given)
    : parts(std::move(given)), bridgeScript([folder = parts.scriptFolder](std::string_view name) {
          return loadScriptResource(folder, name);
      }) {
    parts.engine.registerScheme(
        "app", [scheme = parts.scheme](std::shared_ptr<SchemeRequest> request, const WebView* view) {
            scheme->start(std::make_shared<SchemeRequestTask>(std::move(request)), view);
        });
}

WebViewSetup WebViewFactory::setupFor(const std::optional<std::string>& place, ViewRole role) const {
    WebViewSetup setup;
    setup.applicationName = applicationName;
    setup.applicationVersion = parts.facts.version;
    setup.fullscreenEnabled = true;
    setup.scriptsOpenWindows = false;
    setup.mediaNeedsGesture = false;
    setup.backForwardGestures = false;
    setup.underPageLight = {1, 1, 1, 1};
    setup.underPageDark = {16.0 / 255, 16.0 / 255, 17.0 / 255, 1};
    // Hooks run after the defaults above and in registration order, so a hook can override a
    // default and a later hook has the last word.
    for (const auto& hook : configurationHooks)
        hook(setup, place, role);
    // This assignment replaces any rule lists a hook put into the setup. Lists for particular
    // views come from the provider and are appended after the shared ones.
    setup.ruleLists = contentRuleLists;
    if (contentRuleProvider) {
        auto provided = contentRuleProvider(place, role);
        setup.ruleLists.insert(setup.ruleLists.end(), provided.begin(), provided.end());
    }
    return setup;
}

std::shared_ptr<QuorinWebView> WebViewFactory::makeWebView(std::optional<std::string> place, ViewRole role,
                                                           const Bootstrap& bootstrap,
                                                           WindowFallback windowFallback, ViewFrame frame) {
    auto platformView = parts.engine.makeView(setupFor(place, role));
    // A view without a bridge script is still made: its page just has no bridge.
    if (auto boot = bootJson(bootObject(bootstrap, parts.facts)))
        if (auto script = bridgeScript.bootScript(*boot))
            platformView->addUserScript({std::move(*script), UserScript::Time::documentStart, true});

    auto view = std::make_shared<QuorinWebView>(std::move(place), role, frame, platformView,
                                                ViewEvents::make(parts.loop));
    view->events()->setView(platformView);

    // The platform view's handler holds the router, which takes this context; a strong pointer
    // here would let that handler keep the view alive.
    std::weak_ptr<QuorinWebView> weak = view;
    BridgeContext context{
        [weak]() -> std::optional<std::string> {
            auto alive = weak.lock();
            return alive ? alive->place : std::nullopt;
        },
        [weak, windowFallback = std::move(windowFallback)]() -> std::shared_ptr<Window> {
            // The view's own window wins. The fallback is asked when the view sits in no window or
            // is already gone.
            auto alive = weak.lock();
            if (auto window = alive ? alive->window() : nullptr) return window;
            return windowFallback ? windowFallback() : nullptr;
        },
        view->events(),
    };
    // The desktop maker reads the context, so it must run before the context is moved into the
    // router.
    auto desktop = parts.desktop ? parts.desktop(context, view) : nullptr;
    auto router = MessageRouter::make(
        {std::move(context), parts.bodies, parts.services, std::move(desktop), parts.facts.version});
    platformView->addMessageHandler(std::string(handlerName),
                                    [router](const ScriptMessage& message, ScriptReply reply) {
                                        router->receiveCall(message, std::move(reply));
                                    });

    // Dropping dead entries here keeps the list from growing with every view ever made; views()
    // skips those that died since.
    std::erase_if(made, [](const auto& entry) { return entry.expired(); });
    made.push_back(view);
    for (const auto& observer : viewMadeObservers)
        observer(view);
    return view;
}

std::vector<std::shared_ptr<QuorinWebView>> WebViewFactory::views() const {
    std::vector<std::shared_ptr<QuorinWebView>> alive;
    for (const auto& entry : made)
        if (auto view = entry.lock()) alive.push_back(std::move(view));
    return alive;
}

Task<void> WebViewFactory::installOfflineRules(bool offline) {
    if (!offline) co_return;
    // Views made while this waits do not get the rules, and a null result adds nothing. The
    // factory must outlive the task, which writes to its list after the wait.
    auto list = co_await compileContentRuleList(parts.loop, std::string(offlineRulesBase),
                                                std::string(offlineRules), parts.engine.ruleStore());
    if (list) contentRuleLists.push_back(std::move(list));
}

} // namespace quorin
