/*
 * Decides, without touching a view, where a navigation goes and what replaces a failed or crashed
 * page. decideNavigation is a chain in which the first matching rule wins: downloads, then
 * sub-frames, then the application's own pages, and last the link classes of classifyLink. Only
 * CrashReloads keeps state between calls; the rest depends on the arguments alone.
 */
#include "shell/NavigationPolicy.hpp"

#include "shell/AppLinks.hpp"
#include "shell/AppScheme.hpp"
#include "shell/OfflinePage.hpp"
#include "shell/Url.hpp"

#include <glib.h>

#include <algorithm>
#include <array>
#include <memory>

namespace quorin {
namespace {

// Both lists are in lower case to match what schemeOf returns. "http" is in neither: a download
// request for it falls through to the ordinary rules, and a sub-frame may not load it.
constexpr std::array<std::string_view, 4> downloadSchemes = {"blob", "data", "https", "app"};
constexpr std::array<std::string_view, 5> subFrameSchemes = {"https", "about", "blob", "data", "app"};

bool contains(const auto& list, std::string_view item) {
    return std::ranges::find(list, item) != list.end();
}

// The scheme in lower case, read the way a URL parser reads it; empty when there is none.
std::string schemeOf(std::string_view url) {
    const auto colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return {};
    std::string scheme;
    for (std::size_t i = 0; i < colon; ++i) {
        const char c = url[i];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool other = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
        if (!letter && !(other && i > 0)) return {};
        scheme += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return scheme;
}

bool isAppOrigin(std::string_view url) {
    const auto parsed = parseUrl(url);
    return parsed && linkOrigin(*parsed) == appSchemeOrigin;
}

NavigationDecision cancelled(NavigationDecision::Then then = NavigationDecision::Then::nothing,
                             std::string address = {}) {
    return {NavigationDecision::Verdict::cancel, then, std::move(address)};
}

} // namespace

NavigationDecision decideNavigation(const NavigationRequest& request, std::string_view serviceBase) {
    using Verdict = NavigationDecision::Verdict;
    using Then = NavigationDecision::Then;
    using Target = NavigationRequest::Target;

    if (!request.url) return cancelled();
    const auto& url = *request.url;
    const auto scheme = schemeOf(url);
    // Stands before the frame test, so a download started in a sub-frame is still a download.
    if (request.shouldDownload && contains(downloadSchemes, scheme))
        return {Verdict::download, Then::nothing, {}};
    // Sub-frames are settled here by scheme alone and never reach the link rules, so they cannot
    // open a window or another program.
    if (request.target == Target::subFrame)
        return contains(subFrameSchemes, scheme) ? NavigationDecision{Verdict::allow, Then::nothing, {}}
                                                 : cancelled();
    if (isAppOrigin(url) || scheme == "about") return {Verdict::allow, Then::nothing, {}};

    const auto link = classifyLink(url, serviceBase);
    switch (link.kind) {
    case LinkTarget::Kind::external:
        // Without a click or key press the link is dropped, not opened later.
        return request.byUser ? cancelled(Then::openExternally, url) : cancelled();
    case LinkTarget::Kind::refused:
        return cancelled();
    case LinkTarget::Kind::inApp:
        if (request.target == Target::newWindow) return cancelled(Then::openMain, link.path);
        // The hosted service's link is not loaded as it stands: the view gets the application's
        // own page for the same path.
        return cancelled(Then::loadInView, appPageURL(link.path));
    }
    return cancelled();
}

bool framesMayLoad(std::string_view url) {
    return contains(subFrameSchemes, schemeOf(url));
}

NavigationDecision decideNewWindow(const std::optional<std::string>& url, std::string_view serviceBase) {
    using Then = NavigationDecision::Then;
    if (!url) return cancelled();
    const auto link = classifyLink(*url, serviceBase);
    switch (link.kind) {
    case LinkTarget::Kind::external:
        return cancelled(Then::openExternally, *url);
    case LinkTarget::Kind::inApp:
        return cancelled(Then::openMain, link.path);
    case LinkTarget::Kind::refused:
        break;
    }
    return cancelled();
}

std::string offlinePageURL(std::optional<std::string_view> failedUrl) {
    const std::string value(failedUrl.value_or("app://quorin/"));
    const std::unique_ptr<char, decltype(&g_free)> escaped(g_uri_escape_string(value.c_str(), ":/", FALSE),
                                                           g_free);
    return std::string(appSchemeOrigin) + std::string(offlinePagePath) + "?url=" + escaped.get();
}

std::optional<std::string> offlinePageAfter(const NavigationFailure& failure, std::string_view currentUrl) {
    if (failure.kind != NavigationFailure::Kind::other) return std::nullopt;
    std::optional<std::string> failing = failure.failingUrl;
    if (!failing && !currentUrl.empty()) failing = std::string(currentUrl);
    // With no address from the error or the view, the offline page is still shown, naming the
    // application's root.
    if (!failing) return offlinePageURL(std::nullopt);
    const auto parsed = parseUrl(*failing);
    if (!parsed || linkOrigin(*parsed) != appSchemeOrigin) return std::nullopt;
    // Answering a failure of the offline page with the offline page could repeat without end.
    if (parsed->path == offlinePagePath) return std::nullopt;
    return offlinePageURL(*failing);
}

bool grantsMediaCapture(std::string_view pageUrl, bool mainFrame, bool audio, bool video) {
    // A request for both microphone and camera is refused as a whole, not cut down to audio.
    return mainFrame && audio && !video && isAppOrigin(pageUrl);
}

CrashReloads::Answer CrashReloads::processEnded(Clock::time_point now) {
    // Ends are stored in time order, so only the front can be too old. Ends at 0, 30 and 59
    // seconds make three and show the offline page; with the last at 60 the first is dropped, two
    // remain and the page reloads. The list is not cleared at the limit, so another end soon after
    // shows the offline page again.
    while (!ends.empty() && now - ends.front() >= window)
        ends.pop_front();
    ends.push_back(now);
    return ends.size() >= limit ? Answer::showOffline : Answer::reload;
}

} // namespace quorin
