#pragma once
// Carries out the navigation policy for every web view of the application: what stays in the
// view, what opens a main window, what goes to the user's browser or mail program, a page
// that loaded, failed to load or lost its web-content process. Main thread only.
#include "platform/RunLoop.hpp"
#include "platform/WebView.hpp"
#include "shell/NavigationPolicy.hpp"
#include "shell/WindowManager.hpp"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace quorin {

class Navigation {
  public:
    // `serviceBase`: the hosted service's web address.
    Navigation(RunLoop& loop, WindowManager& windows, std::string serviceBase);

    // Hands a URL to the system (browser or mail program).
    std::function<void(const std::string& url)> openExternally;

    // Answers the navigation through `answer` first, then does what follows a cancelled one.
    void decidePolicy(WebView& view, const NavigationRequest& request,
                      const std::function<void(NavigationDecision::Verdict)>& answer);
    // A page asked for a new window: none is made; its URL goes where the policy says.
    void createWebView(const std::optional<std::string>& url);
    void didFinish(WebView& view);
    void didFail(WebView& view, const NavigationFailure& failure);
    void processTerminated(WebView& view);
    // The page's request for the microphone or camera; the main frame's document is the view's.
    bool grantsMedia(const WebView& view, bool audio, bool video) const;

    // Expires when this object goes: signal glue that may outlive it checks it first.
    std::weak_ptr<const void> lifetime() const { return alive; }

  private:
    void follow(WebView* view, const NavigationDecision& decision);

    RunLoop& loop;
    WindowManager& windows;
    std::string serviceBase;
    std::map<const WebView*, CrashReloads> crashes;
    std::shared_ptr<const int> alive = std::make_shared<const int>(0);
};

} // namespace quorin
