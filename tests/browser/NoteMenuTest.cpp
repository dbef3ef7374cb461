// The menu-bar note's menus in a popover: entries run their own actions, entries that only show
// a line do nothing, and submenus keep their entries.
#include "app/GtkNoteMenu.hpp"

#include <gtest/gtest.h>

namespace quorin::testing {
namespace {

TEST(NoteMenuTest, EntriesRunTheirActionsAndShownLinesDoNothing) {
    gtk_init();
    std::vector<std::string> ran;
    const auto runs = [&](std::string name) { return [&ran, name] { ran.push_back(name); }; };
    std::vector<StatusMenuItem> items{
        {.kind = StatusMenuItem::Kind::header, .title = "Quorin", .run = runs("header")},
        {.title = "Copy", .key = "Ctrl+C", .run = runs("copy")},
        {.kind = StatusMenuItem::Kind::separator},
        {.title = "Off", .enabled = false, .run = runs("off")},
        {.kind = StatusMenuItem::Kind::submenu,
         .title = "Size",
         .children = {{.title = "Large", .run = runs("large")}}},
    };
    auto* window = gtk_window_new();
    auto* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_window_set_child(GTK_WINDOW(window), box);
    auto* popover = showNoteMenu(box, items, 10, 20);
    ASSERT_TRUE(GTK_IS_POPOVER_MENU(popover));
    // Entries are numbered in order, the submenu's after the ones before it.
    for (const char* name : {"note-menu.item0", "note-menu.item1", "note-menu.item2", "note-menu.item3"})
        gtk_widget_activate_action(popover, name, nullptr);
    EXPECT_EQ(ran, (std::vector<std::string>{"copy", "large"}));
    auto* model = gtk_popover_menu_get_menu_model(GTK_POPOVER_MENU(popover));
    // Two sections: before and after the separator.
    EXPECT_EQ(g_menu_model_get_n_items(model), 2);
    // Closing it lets go of it once the main loop is idle.
    g_object_ref(popover);
    gtk_popover_popdown(GTK_POPOVER(popover));
    for (int turn = 0; turn < 200 && gtk_widget_get_parent(popover); ++turn)
        g_main_context_iteration(nullptr, FALSE);
    EXPECT_EQ(gtk_widget_get_parent(popover), nullptr);
    g_object_unref(popover);
    gtk_window_destroy(GTK_WINDOW(window));
}

} // namespace
} // namespace quorin::testing
