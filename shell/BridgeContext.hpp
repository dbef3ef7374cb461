#pragma once
// What the bridge knows of the web view whose page calls it.
#include "platform/Json.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace quorin {

class Window;

// An event channel to one page.
class BridgeEvents {
  public:
    virtual ~BridgeEvents() = default;
    // From any thread; returns at once and never fails.
    virtual void emit(const std::string& plugin, const std::string& event, json::Json data) = 0;
};

struct BridgeContext {
    // The calling page's place ("library", or "acct:" and a user id); nothing once the view is gone.
    std::function<std::optional<std::string>()> place;
    // The window that shows the page, to anchor sheets and panels.
    std::function<std::shared_ptr<Window>()> window;
    std::shared_ptr<BridgeEvents> events;
};

} // namespace quorin
