#pragma once
// The whole content of the menu-bar note's panel: the top controls, the note box, the image
// chips while there are images, and the footer, on the panel's surface, with the model's toast
// floating at the bottom. Attached to the menu bar the panel is rounded and outlined; opened as
// a window it is neither. Main thread only.
#include "menubar-note/MenuBarNoteModel.hpp"
#include "platform/Subscription.hpp"
#include "shell/StatusMenu.hpp"
#include "ui/Geometry.hpp"
#include "ui/View.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quorin::menunote {

struct PanelViewParts {
    // The destination picker's content for the model; `close` ends the picker.
    using MakePicker = std::function<ui::View(MenuBarNoteModel& model, std::function<void()> close)>;
    // Shows a menu with its top left corner at the point, in the host's coordinates.
    using ShowMenu = std::function<void(std::vector<StatusMenuItem> items, ui::Point topLeft)>;
    // A workspace's mark of that side: the loaded space, when there is one, else the name's.
    using MakeMark = std::function<ui::View(const NoteSpace* space, const std::string& name, double side)>;

    MakePicker makePicker;
    ShowMenu showMenu;
    MakeMark makeMark;
};

// Follows the model for the views: a host showing `body()` builds it again whenever a value it
// shows changes. Owned beside the model, which it must not outlive.
class PanelRoot {
  public:
    PanelRoot(MenuBarNoteModel& model, PanelViewParts parts);
    PanelRoot(const PanelRoot&) = delete;
    PanelRoot& operator=(const PanelRoot&) = delete;

    ui::View body() const;

    struct Shared;

  private:
    std::shared_ptr<Shared> shared;
    std::vector<Subscription> followed;
};

} // namespace quorin::menunote
