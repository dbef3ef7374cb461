#pragma once
// Every web view the host shows or keeps in the background: the platform view with the place
// its page belongs to, the role it plays and the event channel to its page. Made only by the
// web view factory; main thread only.
#include "platform/WebView.hpp"
#include "shell/ViewEvents.hpp"
#include "shell/ViewRole.hpp"

#include <memory>
#include <optional>
#include <string>

namespace quorin {

class Window;

// The view's first rectangle; its window sizes itself from it.
struct ViewFrame {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const ViewFrame&) const = default;
};

class QuorinWebView {
  public:
    QuorinWebView(std::optional<std::string> place, ViewRole role, ViewFrame frame,
                  std::shared_ptr<WebView> view, std::shared_ptr<ViewEvents> events)
        : place(std::move(place)), frame(frame), viewRole(role), platformView(std::move(view)),
          channel(std::move(events)) {}

    // "library", or "acct:" and a user id; none for a view of no place.
    std::optional<std::string> place;
    const ViewFrame frame;

    ViewRole role() const { return viewRole; }
    const std::shared_ptr<ViewEvents>& events() const { return channel; }
    WebView& view() const { return *platformView; }
    const std::shared_ptr<WebView>& webView() const { return platformView; }
    // False until the application's own first page has loaded; never false again.
    bool loaded() const { return platformView->loaded(); }
    void markLoaded() { platformView->markLoaded(); }

    // Set by whoever puts the view in a window.
    std::shared_ptr<Window> window() const { return shownIn.lock(); }
    void setWindow(std::weak_ptr<Window> window) { shownIn = std::move(window); }

  private:
    ViewRole viewRole;
    std::shared_ptr<WebView> platformView;
    std::shared_ptr<ViewEvents> channel;
    std::weak_ptr<Window> shownIn;
};

} // namespace quorin
