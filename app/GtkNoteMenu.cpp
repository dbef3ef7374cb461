/*
 * Turns a tree of StatusMenuItem into a GMenu with a matching action group and pops it up at a
 * point of a widget. menuOf walks the tree and gives every item that is neither separator nor
 * submenu an action, whose closure holds the index of its callback in one shared list; activation
 * reaches runEntry, which looks the callback up there. The list hangs on the popover as object
 * data and is freed with it. Closing the popover queues an idle call that unparents it.
 */
#include "app/GtkNoteMenu.hpp"

#include <memory>
#include <string>

namespace quorin {
namespace {

constexpr const char* group = "note-menu";

struct Entries {
    std::vector<std::function<void()>> runs;
};

// Holds an index, not a pointer to the callback, since the vector may reallocate while menuOf is
// still adding to it. The signal closure owns it, and forgetEntry frees it.
struct EntryRef {
    Entries* entries;
    std::size_t index;
};

void runEntry(GSimpleAction*, GVariant*, gpointer data) {
    const auto* held = static_cast<EntryRef*>(data);
    // A copy: the menu may go while the entry runs.
    const auto run = held->entries->runs[held->index];
    if (run) run();
}

void forgetEntry(gpointer data, GClosure*) {
    delete static_cast<EntryRef*>(data);
}

gboolean unparent(gpointer widget) {
    if (gtk_widget_get_parent(GTK_WIDGET(widget))) gtk_widget_unparent(GTK_WIDGET(widget));
    return G_SOURCE_REMOVE;
}

// Unparented once the entry it ran has finished; held until then, since its parent may go first.
void closed(GtkPopover* popover, gpointer) {
    g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, unparent, g_object_ref(popover), g_object_unref);
}

GMenu* menuOf(const std::vector<StatusMenuItem>& items, GSimpleActionGroup* actions, Entries& entries) {
    auto* menu = g_menu_new();
    auto* section = g_menu_new();
    // An empty section is dropped, so leading, trailing or doubled separators leave no blank
    // group. A fresh section always follows, which is why the last one is released after the loop.
    const auto closeSection = [&] {
        if (g_menu_model_get_n_items(G_MENU_MODEL(section)) > 0)
            g_menu_append_section(menu, nullptr, G_MENU_MODEL(section));
        g_object_unref(section);
        section = g_menu_new();
    };
    for (const auto& item : items) {
        if (item.kind == StatusMenuItem::Kind::separator) {
            closeSection();
            continue;
        }
        if (item.kind == StatusMenuItem::Kind::submenu) {
            auto* inner = menuOf(item.children, actions, entries);
            g_menu_append_submenu(section, item.title.c_str(), G_MENU_MODEL(inner));
            g_object_unref(inner);
            continue;
        }
        // Submenus share the same list, so names stay unique in the one group: A, a submenu of B
        // and C, then D become item0 to item3. Items without a callback take a slot too.
        const auto name = "item" + std::to_string(entries.runs.size());
        entries.runs.push_back(item.run);
        auto* action = g_simple_action_new(name.c_str(), nullptr);
        const bool runs = item.kind == StatusMenuItem::Kind::action && item.enabled && item.run;
        g_simple_action_set_enabled(action, runs);
        const auto index = entries.runs.size() - 1;
        g_signal_connect_data(action, "activate", G_CALLBACK(runEntry), new EntryRef{&entries, index},
                              forgetEntry, GConnectFlags(0));
        g_action_map_add_action(G_ACTION_MAP(actions), G_ACTION(action));
        g_object_unref(action);
        auto* entry = g_menu_item_new(item.title.c_str(), (std::string(group) + "." + name).c_str());
        if (!item.key.empty()) g_menu_item_set_attribute(entry, "accel", "s", item.key.c_str());
        g_menu_append_item(section, entry);
        g_object_unref(entry);
    }
    closeSection();
    g_object_unref(section);
    return menu;
}

} // namespace

GtkWidget* showNoteMenu(GtkWidget* parent, std::vector<StatusMenuItem> items, double x, double y) {
    // On the heap because the closures keep its address after this function returns.
    auto* entries = new Entries();
    auto* actions = g_simple_action_group_new();
    auto* menu = menuOf(items, actions, *entries);
    auto* popover = gtk_popover_menu_new_from_model(G_MENU_MODEL(menu));
    g_object_unref(menu);
    gtk_widget_insert_action_group(popover, group, G_ACTION_GROUP(actions));
    g_object_unref(actions);
    g_object_set_data_full(G_OBJECT(popover), "quorin-entries", entries,
                           [](gpointer data) { delete static_cast<Entries*>(data); });
    gtk_widget_set_parent(popover, parent);
    gtk_popover_set_has_arrow(GTK_POPOVER(popover), false);
    gtk_popover_set_position(GTK_POPOVER(popover), GTK_POS_BOTTOM);
    const GdkRectangle at{int(x), int(y), 1, 1};
    gtk_popover_set_pointing_to(GTK_POPOVER(popover), &at);
    g_signal_connect(popover, "closed", G_CALLBACK(closed), nullptr);
    gtk_popover_popup(GTK_POPOVER(popover));
    return popover;
}

} // namespace quorin
