#pragma once
// The menus on the GtkApplication: one action per item of the menu data, the items' keys as
// the application's accelerators (an alternate's key joins its visible item's), and a menu
// model a window can offer from a popover, since Linux desktops have no global menu bar. Items
// whose standard action has no equivalent here (the Services menu, speech, substitutions and
// the like) are left out. Validation is eager: refresh() recomputes every item's enabled,
// check and title state, and runs when a page reports its chrome, the key window changes or
// the zoom changes.
#include "platform/Defaults.hpp"
#include "shell/menus/MainMenu.hpp"

#include <gtk/gtk.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorin {

// Whether a standard action of the menu data has an equivalent on this desktop.
bool hasLinuxAction(std::string_view selector);

class GtkMenuActions {
  public:
    GtkMenuActions(GtkApplication* application, menus::MainMenu& menu, Defaults& settings);
    ~GtkMenuActions();
    GtkMenuActions(const GtkMenuActions&) = delete;
    GtkMenuActions& operator=(const GtkMenuActions&) = delete;

    // Adds the actions and accelerators to the application, once.
    void install();
    // The whole menu bar, for a popover.
    GMenuModel* model() const { return G_MENU_MODEL(bar); }
    void refresh();
    // The menu-bar note item takes the global shortcut of the desktop settings as its key.
    void refreshMenuBarNoteKey();

  private:
    struct Entry {
        GtkMenuActions* owner;
        std::string id;
        GSimpleAction* action;
        // Where its item sits, to retitle it.
        GMenu* section;
        int position;
        std::string title;
        std::vector<std::string> accelerators;
    };

    void addNodes(GMenu* menu, const std::vector<menus::MenuNode>& nodes);
    void addItem(GMenu*& section, const menus::MenuItemSpec& spec);
    static void activated(GSimpleAction* action, GVariant* parameter, gpointer entry);

    GtkApplication* application;
    menus::MainMenu& menu;
    Defaults& settings;
    GMenu* bar;
    std::vector<std::unique_ptr<Entry>> entries;
    bool installed = false;
};

} // namespace quorin
