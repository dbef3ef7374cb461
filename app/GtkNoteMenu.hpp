#pragma once
// A menu of the menu-bar note (its "Note" menu, an image's menu) shown in a popover over the
// panel: each entry is an action of the menu's own group, its key written beside it; headers and
// status lines are disabled entries, submenus open beside. Main thread only.
#include "shell/StatusMenu.hpp"

#include <gtk/gtk.h>

#include <vector>

namespace quorin {

// Opens the menu with its top left corner at the point of the widget; returns the popover,
// which goes away when closed.
GtkWidget* showNoteMenu(GtkWidget* parent, std::vector<StatusMenuItem> items, double x, double y);

} // namespace quorin
