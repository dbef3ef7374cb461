#pragma once
// Linux has no system share sheet: our own chooser offers the actions that suit a share
// (Copy, E-mail, Open Link, Save As…) at a point of the page. Main thread only.
#include "shell/DesktopOptions.hpp"
#include "shell/QuorinWebView.hpp"
#include "shell/sharing/ShareContent.hpp"

#include <functional>
#include <memory>
#include <optional>

namespace quorin::desktop {

class ShareChooser {
  public:
    virtual ~ShareChooser() = default;
    // Shows the content's actions at the anchor, a rectangle in the page's points, or without
    // one where the pointer is (else near the top right). `done` is told once whether the user
    // picked an action; the action has then been started.
    virtual void choose(const ShareContent& content, const std::shared_ptr<QuorinWebView>& view,
                        std::optional<DesktopRect> anchor, std::function<void(bool picked)> done) = 0;
    // Carries out one action at once, for the Share submenu.
    virtual void perform(ShareAction action, const ShareContent& content,
                         const std::shared_ptr<QuorinWebView>& view) = 0;
};

} // namespace quorin::desktop
