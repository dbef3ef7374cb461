/*
 * Turns the menu specs into a GMenu bar with a GSimpleAction behind each item, and keeps both in
 * step with MainMenu. The constructor builds them without touching the application; install then
 * adds the actions and accelerators and watches the windows, so that a change of active window
 * runs refresh. refresh settles the share submenu first, then asks MainMenu about each entry and
 * updates its enabled state, check mark and title. An activated item goes back to MainMenu by its
 * id. Each entry records its section and its position there, so code that inserts or removes items
 * must keep those positions true.
 */
#include "app/GtkMenuActions.hpp"

#include "shell/DesktopSettings.hpp"
#include "shell/menus/MenuAccelerators.hpp"

#include <algorithm>
#include <array>

namespace quorin {
namespace {

// A system item whose selector is not listed here gets no action and no place in the menu.
constexpr std::array linuxActions{
    std::string_view("showAboutPanel:"),
    std::string_view("terminate:"),
    std::string_view("undo:"),
    std::string_view("redo:"),
    std::string_view("cut:"),
    std::string_view("copy:"),
    std::string_view("paste:"),
    std::string_view("pasteAsPlainText:"),
    std::string_view("delete:"),
    std::string_view("selectAll:"),
    std::string_view("performClose:"),
    std::string_view("performMiniaturize:"),
    std::string_view("performZoom:"),
    std::string_view("toggleFullScreen:"),
};

// Items that vanish while their action is disabled.
bool hidesWhenDisabled(std::string_view id) {
    return id == "go.ask-ai" || id == "app.check-for-updates";
}

std::string detailed(const std::string& id) {
    return "app." + id;
}

constexpr const char* shareItemName = "file.share-item";
constexpr const char* shareNoneName = "file.share-none";

} // namespace

bool hasLinuxAction(std::string_view selector) {
    return std::ranges::find(linuxActions, selector) != linuxActions.end();
}

GtkMenuActions::GtkMenuActions(GtkApplication* application, menus::MainMenu& menu, Defaults& settings)
    : application(application), menu(menu), settings(settings), bar(g_menu_new()), shareItems(g_menu_new()),
      shareItemAction(g_simple_action_new(shareItemName, G_VARIANT_TYPE_INT32)),
      shareNoneAction(g_simple_action_new(shareNoneName, nullptr)) {
    // Stands behind share entries that cannot be chosen: being disabled, it shows them greyed.
    g_simple_action_set_enabled(shareNoneAction, false);
    g_signal_connect(shareItemAction, "activate", G_CALLBACK(shareChosen), this);
    for (const auto& spec : menus::menuSpecs()) {
        GMenu* submenu = g_menu_new();
        addNodes(submenu, spec.nodes);
        g_menu_append_submenu(bar, spec.title.c_str(), G_MENU_MODEL(submenu));
        g_object_unref(submenu);
    }
}

GtkMenuActions::~GtkMenuActions() {
    // Actions and signal handlers reach the application only through install; without it there are
    // just the own references to drop.
    if (installed) {
        g_signal_handlers_disconnect_by_data(application, this);
        for (GList* each = gtk_application_get_windows(application); each; each = each->next)
            g_signal_handlers_disconnect_by_data(each->data, this);
    }
    for (const auto& entry : entries) {
        if (installed) g_action_map_remove_action(G_ACTION_MAP(application), entry->id.c_str());
        g_object_unref(entry->action);
    }
    if (installed) {
        g_action_map_remove_action(G_ACTION_MAP(application), shareItemName);
        g_action_map_remove_action(G_ACTION_MAP(application), shareNoneName);
    }
    g_object_unref(shareItemAction);
    g_object_unref(shareNoneAction);
    g_object_unref(shareItems);
    g_object_unref(bar);
}

void GtkMenuActions::addNodes(GMenu* menu, const std::vector<menus::MenuNode>& nodes) {
    // A section is made when its first item arrives, so leading or doubled separators leave no
    // empty one: item, separator, separator, item gives two sections of one item each.
    GMenu* section = nullptr;
    for (const auto& node : nodes) {
        if (const auto* spec = std::get_if<menus::MenuItemSpec>(&node.node)) {
            addItem(section, *spec);
        } else if (const auto* sub = std::get_if<menus::MenuSubmenu>(&node.node)) {
            GMenu* inner = g_menu_new();
            addNodes(inner, sub->nodes);
            // A submenu whose items were all dropped by addItem is left out.
            if (g_menu_model_get_n_items(G_MENU_MODEL(inner)) > 0) {
                if (!section) section = g_menu_new();
                g_menu_append_submenu(section, sub->title.c_str(), G_MENU_MODEL(inner));
            }
            g_object_unref(inner);
        } else if (std::holds_alternative<menus::MenuShare>(node.node)) {
            if (!section) section = g_menu_new();
            // Borrowed: the section lives on inside the menu it is appended to.
            shareSection = section;
            // The place is noted but nothing is inserted yet. With three items before it,
            // sharePosition is 3, and the next item also gets position 3 until showShare moves it
            // to 4.
            sharePosition = g_menu_model_get_n_items(G_MENU_MODEL(section));
        } else if (std::holds_alternative<menus::MenuSeparator>(node.node)) {
            if (section) g_menu_append_section(menu, nullptr, G_MENU_MODEL(section));
            if (section) g_object_unref(section);
            section = nullptr;
        }
    }
    if (section) {
        g_menu_append_section(menu, nullptr, G_MENU_MODEL(section));
        g_object_unref(section);
    }
}

void GtkMenuActions::addItem(GMenu*& section, const menus::MenuItemSpec& spec) {
    using Kind = menus::MenuAction::Kind;
    if (spec.action.kind == Kind::system && !hasLinuxAction(spec.action.payload)) return;
    const auto accelerator = spec.key ? menus::gtkAccelerator(*spec.key) : std::string();
    if (spec.alternate) {
        const auto visible = menus::visibleItemId(spec.id);
        const auto found =
            std::ranges::find_if(entries, [&](const auto& entry) { return entry->id == visible; });
        // An alternate has no item of its own; its accelerator goes to the item visibleItemId
        // names, which must come earlier in the specs to be found here.
        if (found != entries.end() && !accelerator.empty()) (*found)->accelerators.push_back(accelerator);
        return;
    }
    if (!section) section = g_menu_new();
    // Page items carry a boolean state, which GTK draws as a check mark; refresh sets it.
    auto* action = spec.action.kind == Kind::page
                       ? g_simple_action_new_stateful(spec.id.c_str(), nullptr, g_variant_new_boolean(false))
                       : g_simple_action_new(spec.id.c_str(), nullptr);
    // On the heap because its address is the signal's data: the vector may grow and move its
    // pointers, but the entry stays put. The position is the item count before the append, hence
    // the new item's index.
    auto entry = std::make_unique<Entry>(Entry{
        this, spec.id, action, section, g_menu_model_get_n_items(G_MENU_MODEL(section)), spec.title, {}});
    if (!accelerator.empty()) entry->accelerators.push_back(accelerator);
    g_signal_connect(action, "activate", G_CALLBACK(activated), entry.get());
    GMenuItem* item = g_menu_item_new(spec.title.c_str(), detailed(spec.id).c_str());
    if (hidesWhenDisabled(spec.id)) g_menu_item_set_attribute(item, "hidden-when", "s", "action-disabled");
    g_menu_append_item(section, item);
    g_object_unref(item);
    entries.push_back(std::move(entry));
}

void GtkMenuActions::install() {
    if (std::exchange(installed, true)) return;
    g_action_map_add_action(G_ACTION_MAP(application), G_ACTION(shareItemAction));
    g_action_map_add_action(G_ACTION_MAP(application), G_ACTION(shareNoneAction));
    for (const auto& entry : entries) {
        g_action_map_add_action(G_ACTION_MAP(application), G_ACTION(entry->action));
        // The pointers borrow the entry's strings for the one call; the list ends in null, and
        // null alone leaves the action without accelerators.
        std::vector<const char*> keys;
        for (const auto& accelerator : entry->accelerators)
            keys.push_back(accelerator.c_str());
        keys.push_back(nullptr);
        gtk_application_set_accels_for_action(application, detailed(entry->id).c_str(), keys.data());
    }
    // Comes after the loop, since it replaces the accelerators the loop gave this one item.
    refreshMenuBarNoteKey();
    // Which window is key decides which page the items act on.
    auto watch = +[](GtkApplication*, GtkWindow* window, GtkMenuActions* self) {
        g_signal_connect_swapped(window, "notify::is-active",
                                 G_CALLBACK(+[](GtkMenuActions* self) { self->refresh(); }), self);
        self->refresh();
    };
    auto forget = +[](GtkApplication*, GtkWindow* window, GtkMenuActions* self) {
        g_signal_handlers_disconnect_by_data(window, self);
        self->refresh();
    };
    // The handler is called by hand for windows already there, as the signal reports later ones
    // only.
    for (GList* each = gtk_application_get_windows(application); each; each = each->next)
        watch(application, GTK_WINDOW(each->data), this);
    g_signal_connect(application, "window-added", G_CALLBACK(watch), this);
    g_signal_connect(application, "window-removed", G_CALLBACK(forget), this);
    refresh();
}

void GtkMenuActions::activated(GSimpleAction*, GVariant*, gpointer data) {
    auto& entry = *static_cast<Entry*>(data);
    entry.owner->menu.perform(entry.id);
}

void GtkMenuActions::refresh() {
    // Comes before the loop, because it may shift the positions used there to replace titles.
    refreshShare();
    for (const auto& entry : entries) {
        const auto look = menu.validate(entry->id);
        g_simple_action_set_enabled(entry->action, look.enabled);
        if (g_action_get_state_type(G_ACTION(entry->action)))
            g_simple_action_set_state(entry->action, g_variant_new_boolean(look.checked));
        if (look.title && *look.title != entry->title) {
            entry->title = *look.title;
            GMenuItem* item = g_menu_item_new(entry->title.c_str(), detailed(entry->id).c_str());
            // The attribute belonged to the item being replaced and has to be given again.
            if (hidesWhenDisabled(entry->id))
                g_menu_item_set_attribute(item, "hidden-when", "s", "action-disabled");
            // A GMenu copies an item on insertion, so a new title needs a new item. Removing and
            // inserting at the same index leaves the other entries' positions right.
            g_menu_remove(entry->section, entry->position);
            g_menu_insert_item(entry->section, entry->position, item);
            g_object_unref(item);
        }
    }
}

void GtkMenuActions::showShare(bool shown) {
    // Without a share place in the specs this returns before the exchange, so shareShown stays
    // false and refreshShare stops too.
    if (!shareSection || shown == std::exchange(shareShown, shown)) return;
    // The items after it in its section move by one.
    const int moved = shown ? 1 : -1;
    // With sharePosition 3, showing moves the entries from 3 up, and hiding those from 4 up, as
    // index 3 is then the submenu itself.
    for (const auto& entry : entries)
        if (entry->section == shareSection && entry->position >= sharePosition + (shown ? 0 : 1))
            entry->position += moved;
    if (shown) {
        GMenuItem* item = g_menu_item_new_submenu("Share", G_MENU_MODEL(shareItems));
        g_menu_insert_item(shareSection, sharePosition, item);
        g_object_unref(item);
    } else {
        g_menu_remove(shareSection, sharePosition);
    }
}

void GtkMenuActions::refreshShare() {
    showShare(static_cast<bool>(menu.shareItemsHook));
    if (!shareShown) return;
    auto items = menu.shareMenu();
    std::vector<std::string> titles;
    shareChoices.clear();
    for (auto& item : items) {
        titles.push_back(item.title);
        shareChoices.push_back(std::move(item.choose));
    }
    // The same titles keep the model as it is; the choices still act for the current page.
    if (titles == shareTitles) return;
    shareTitles = std::move(titles);
    // Emptied rather than replaced, since the Share item links to this very model.
    g_menu_remove_all(shareItems);
    for (std::size_t index = 0; index < shareTitles.size(); ++index) {
        GMenuItem* item = g_menu_item_new(shareTitles[index].c_str(), nullptr);
        // The target is the index into shareChoices, which shareChosen reads back; entries without
        // a choice get the disabled action.
        if (shareChoices[index])
            g_menu_item_set_action_and_target_value(item, detailed(shareItemName).c_str(),
                                                    g_variant_new_int32(static_cast<gint32>(index)));
        else
            g_menu_item_set_detailed_action(item, detailed(shareNoneName).c_str());
        g_menu_append_item(shareItems, item);
        g_object_unref(item);
    }
}

void GtkMenuActions::shareChosen(GSimpleAction*, GVariant* parameter, gpointer data) {
    auto& self = *static_cast<GtkMenuActions*>(data);
    const auto index = static_cast<std::size_t>(g_variant_get_int32(parameter));
    // A negative index has become a huge unsigned one and fails the bound: -1 turns into the
    // largest size_t.
    if (index >= self.shareChoices.size() || !self.shareChoices[index]) return;
    // The choice may rebuild the menu: it runs from a copy.
    const auto choose = self.shareChoices[index];
    choose();
}

void GtkMenuActions::refreshMenuBarNoteKey() {
    // install calls this itself, so a call before it loses nothing.
    if (!installed) return;
    const auto found =
        std::ranges::find_if(entries, [](const auto& entry) { return entry->id == "file.menu-bar-note"; });
    if (found == entries.end()) return;
    const auto key = menus::menuKeyEquivalent(loadDesktopSettings(settings).quickAddShortcut);
    const auto accelerator = key ? menus::gtkAccelerator(*key) : std::string();
    // No shortcut, or an empty accelerator for it, gives a list of null alone, which clears the
    // item's accelerators.
    const char* keys[] = {accelerator.empty() ? nullptr : accelerator.c_str(), nullptr};
    gtk_application_set_accels_for_action(application, detailed((*found)->id).c_str(), keys);
}

} // namespace quorin
