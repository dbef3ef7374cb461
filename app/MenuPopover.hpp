#pragma once
// The menus for the mouse: Linux desktops have no global menu bar and the page draws the whole
// window, so F10, the desktops' key for an application's menu, opens the menu model in a popover
// at the top of the window it was pressed in, and F10 again closes it. Main and floating note
// windows get it; panels do not. The popover runs the application's actions, so its items act
// as their keys do.
#include <gtk/gtk.h>

namespace quorin {

class MenuPopover {
  public:
    MenuPopover(GtkApplication* application, GMenuModel* model);
    ~MenuPopover();
    MenuPopover(const MenuPopover&) = delete;
    MenuPopover& operator=(const MenuPopover&) = delete;

    // Opens the menus over the window.
    void open(GtkWindow* window);
    // The window's popover while it shows, else none.
    GtkPopover* shownIn(GtkWindow* window) const;

  private:
    static void added(GtkApplication*, GtkWindow* window, MenuPopover* self);
    void watch(GtkWindow* window);

    GtkApplication* application;
    GMenuModel* model;
};

} // namespace quorin
