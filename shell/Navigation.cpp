/*
 * Applies the policy's decisions to real views and windows. Navigations and new-window requests
 * are decided by the policy functions and then carried out by follow. Load results and ended
 * processes come in separately: a finished application page is reported to the window manager,
 * while a failed or repeatedly crashing one is replaced by the offline page.
 */
#include "shell/Navigation.hpp"

#include "shell/AppLinks.hpp"
#include "shell/AppScheme.hpp"
#include "shell/Url.hpp"

namespace quorin {

Navigation::Navigation(RunLoop& loop, WindowManager& windows, std::string serviceBase)
    : loop(loop), windows(windows), serviceBase(std::move(serviceBase)) {}

void Navigation::decidePolicy(WebView& view, const NavigationRequest& request,
                              const std::function<void(NavigationDecision::Verdict)>& answer) {
    const auto decision = decideNavigation(request, serviceBase);
    answer(decision.verdict);
    follow(&view, decision);
}

void Navigation::createWebView(const std::optional<std::string>& url) {
    follow(nullptr, decideNewWindow(url, serviceBase));
}

void Navigation::follow(WebView* view, const NavigationDecision& decision) {
    using Then = NavigationDecision::Then;
    switch (decision.then) {
    case Then::nothing:
        return;
    case Then::openExternally:
        if (openExternally) openExternally(decision.address);
        return;
    case Then::loadInView:
        // createWebView passes no view; decideNewWindow never asks for loadInView, so nothing is
        // lost there.
        if (view) view->load(decision.address);
        return;
    case Then::openMain:
        windows.openMain(decision.address);
        return;
    }
}

void Navigation::didFinish(WebView& view) {
    if (view.loaded()) return;
    const auto current = view.currentUri();
    // An empty address is replaced by one outside the application's origin, so the view is not
    // marked as loaded.
    const auto url = parseUrl(current.empty() ? "file:///" : current);
    if (!url || linkOrigin(*url) != appSchemeOrigin) return;
    const auto known = windows.viewOf(&view);
    if (!known) return;
    known->markLoaded();
    windows.pageReady(*known);
}

void Navigation::didFail(WebView& view, const NavigationFailure& failure) {
    if (const auto offline = offlinePageAfter(failure, view.currentUri())) view.load(*offline);
}

void Navigation::processTerminated(WebView& view) {
    const auto live = windows.views();
    // The map is keyed by address, so entries of closed views go first. Otherwise a new view at a
    // reused address would inherit old crashes.
    std::erase_if(crashes, [&](const auto& entry) {
        return std::ranges::none_of(live, [&](const auto& each) { return &each->view() == entry.first; });
    });
    const auto current = view.currentUri();
    // The first end creates the view's entry. Ends at 0, 20 and 40 seconds reload twice and then
    // show the offline page.
    if (crashes[&view].processEnded(loop.now()) == CrashReloads::Answer::showOffline) {
        view.load(offlinePageURL(current.empty() ? std::nullopt : std::optional<std::string_view>(current)));
        return;
    }
    view.load(current.empty() ? std::string(appSchemeOrigin) + "/" : current);
}

bool Navigation::grantsMedia(const WebView& view, bool audio, bool video) const {
    return grantsMediaCapture(view.currentUri(), true, audio, video);
}

} // namespace quorin
