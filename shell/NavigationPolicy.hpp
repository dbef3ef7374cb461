#pragma once
// What a page may navigate to, decided without a web view: the answers of the navigation
// policy as plain data, so that the web view's glue only carries them out.
#include <chrono>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace quorin {

// One navigation a page asks for.
struct NavigationRequest {
    // The frame it would load in. A new-window request targets no frame.
    enum class Target { mainFrame, subFrame, newWindow };

    std::optional<std::string> url; // none: the request carries no URL
    bool shouldDownload = false;
    Target target = Target::mainFrame;
    // False for a navigation the page started without a click or a key press: it never hands
    // a link to another program.
    bool byUser = true;
};

struct NavigationDecision {
    enum class Verdict { allow, cancel, download };
    // What follows a cancelled navigation.
    enum class Then { nothing, openExternally, loadInView, openMain };

    Verdict verdict = Verdict::cancel;
    Then then = Then::nothing;
    // openExternally: the URL; loadInView: the in-app address; openMain: the page path.
    std::string address;

    bool operator==(const NavigationDecision&) const = default;
};

// `serviceBase` is the hosted service's web address (links to its pages stay in the app).
NavigationDecision decideNavigation(const NavigationRequest& request, std::string_view serviceBase);
// A request for a new window never makes one: the decision says where its URL goes instead.
NavigationDecision decideNewWindow(const std::optional<std::string>& url, std::string_view serviceBase);

// Whether a frame inside the page may load the URL (the schemes "https", "about", "blob",
// "data" and "app"). Where the platform cannot tell frames apart when a navigation starts,
// such a navigation goes ahead and the main frame's response is checked instead.
bool framesMayLoad(std::string_view url);

// Why a load failed, as far as the policy cares.
struct NavigationFailure {
    enum class Kind { cancelled, interruptedByPolicy, other };
    Kind kind = Kind::other;
    // The address that failed, when the error names one.
    std::optional<std::string> failingUrl;
};

// The offline page to show in place of a failed load of the application's own pages; none
// for cancelled or interrupted loads, failures of other origins and of the offline page.
// `currentUrl` stands in when the error names no address.
std::optional<std::string> offlinePageAfter(const NavigationFailure& failure, std::string_view currentUrl);

// The offline page for a failed address ("app://quorin/" when none is known).
std::string offlinePageURL(std::optional<std::string_view> failedUrl);

// Only the application's own main frame may use the microphone, and nothing may use the camera.
bool grantsMediaCapture(std::string_view pageUrl, bool mainFrame, bool audio, bool video);

// A web-content process that ends is replaced by reloading the page, but a page that takes
// its process down as it loads would reload forever: the third end within a minute shows the
// offline page instead.
class CrashReloads {
  public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::size_t limit = 3;
    static constexpr Clock::duration window = std::chrono::seconds(60);

    enum class Answer { reload, showOffline };
    Answer processEnded(Clock::time_point now);

  private:
    std::deque<Clock::time_point> ends;
};

} // namespace quorin
