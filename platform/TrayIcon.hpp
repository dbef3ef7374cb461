#pragma once
// An icon in the desktop's tray with a menu that is built afresh each time it opens.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quorin {

struct TrayMenuItem {
    std::string label;
    bool separator = false;
    bool enabled = true;
    // Set for items that show a check mark.
    std::optional<bool> checked = {};
    std::string iconName = {};
    // An accelerator such as "Ctrl+Q"; hosts that show keys show it.
    std::string shortcut = {};
    std::vector<TrayMenuItem> children = {};
    std::function<void()> activate = {};
};

struct TrayHandlers {
    // A left click on the icon.
    std::function<void()> activate;
    // The menu, asked each time it is about to open.
    std::function<std::vector<TrayMenuItem>()> menu;
};

class TrayIcon {
  public:
    virtual ~TrayIcon() = default;
    virtual void setHandlers(TrayHandlers handlers) = 0;
    virtual void show() = 0;
    virtual void remove() = 0;
    virtual bool isShown() const = 0;
};

} // namespace quorin
