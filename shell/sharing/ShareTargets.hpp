#pragma once
// The share target each main window's page declared, held by a weak reference to its view: a
// view that closes takes its entry with it, and a later view never inherits it. Main thread only.
#include "shell/QuorinWebView.hpp"
#include "shell/sharing/ShareItem.hpp"

#include <map>
#include <memory>
#include <optional>

namespace quorin::desktop {

class ShareTargets {
  public:
    // None removes the view's entry.
    void set(const std::shared_ptr<QuorinWebView>& view, std::optional<ShareTarget> target);
    std::optional<ShareTarget> of(const std::shared_ptr<QuorinWebView>& view);
    // The entries of views still alive.
    std::size_t size();

  private:
    void dropClosed();

    std::map<std::weak_ptr<QuorinWebView>, ShareTarget, std::owner_less<>> targets;
};

} // namespace quorin::desktop
