#pragma once
// The menus on the GtkApplication: one action per item of the menu data, the items' keys as
// the application's accelerators (an alternate's key joins its visible item's), and a menu
// model a window can offer from a popover, since Linux desktops have no global menu bar. Items
// whose standard action has no equivalent here (the Services menu, speech, substitutions and
// the like) are left out. Validation is eager: refresh() recomputes every item's enabled,
// check and title state, and runs when a page reports its chrome, the key window changes or
// the zoom changes. The Share submenu is rebuilt then too, from the current page's share items.
#include "platform/Defaults.hpp"
#include "shell/menus/MainMenu.hpp"

#include <gtk/gtk.h>

#include <functional>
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
    void refreshShare();
    void showShare(bool shown);
    static void shareChosen(GSimpleAction* action, GVariant* parameter, gpointer self);

    GtkApplication* application;
    menus::MainMenu& menu;
    Defaults& settings;
    GMenu* bar;
    std::vector<std::unique_ptr<Entry>> entries;
    bool installed = false;

    // The Share submenu goes at its place in its section while the menu has share items.
    GMenu* shareSection = nullptr;
    int sharePosition = 0;
    GMenu* shareItems;
    bool shareShown = false;
    std::vector<std::string> shareTitles;
    std::vector<std::function<void()>> shareChoices;
    // "app.file.share-item" with the item's index; "app.file.share-none" is never enabled.
    GSimpleAction* shareItemAction;
    GSimpleAction* shareNoneAction;
};

} // namespace quorin
