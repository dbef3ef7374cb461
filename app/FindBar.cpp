/*
 * Puts a search bar over a web view and ties it to the view's WebKitFindController. showFindBar()
 * makes one FindBar per view on first use and stores it as object data on the view, which deletes
 * it. Typing runs search(), which starts both a search and a count; the count comes back later
 * through counted(), which sets the label and the error style. Hiding the bar goes through the
 * search-mode notification, which ends the search and hands the focus back to the page.
 */
#include "app/FindBar.hpp"

#include <string>

namespace quorin {
namespace {

constexpr const char* findBarKey = "quorin-find-bar";

class FindBar {
  public:
    FindBar(::WebKitWebView* view, GtkOverlay* overlay);
    ~FindBar();
    FindBar(const FindBar&) = delete;
    FindBar& operator=(const FindBar&) = delete;

    void show();

  private:
    static void changed(GtkSearchEntry*, FindBar* self) { self->search(); }
    static void next(FindBar* self);
    static void previous(FindBar* self);
    static void shownOrHidden(GObject*, GParamSpec*, FindBar* self);
    static gboolean pressed(GtkEventControllerKey*, guint key, guint, GdkModifierType mods, FindBar* self);
    static void counted(WebKitFindController*, guint matches, FindBar* self);

    std::string text() const { return gtk_editable_get_text(GTK_EDITABLE(entry)); }
    void search();
    void tell(const std::string& shown);

    ::WebKitWebView* view;
    // Held: the view lets go of its controller before it lets go of this bar.
    WebKitFindController* find;
    // The bar is held by a reference of its own, so it outlives its removal from the overlay; the
    // entry and the label belong to the row inside it and need none.
    GtkWidget* bar;
    GtkWidget* entry;
    GtkWidget* count;
};

GtkWidget* arrowButton(const char* icon, const char* tip) {
    GtkWidget* button = gtk_button_new_from_icon_name(icon);
    gtk_widget_set_tooltip_text(button, tip);
    // A click on an arrow leaves the focus in the entry, so the user can go on typing.
    gtk_widget_set_focus_on_click(button, false);
    return button;
}

FindBar::FindBar(::WebKitWebView* view, GtkOverlay* overlay)
    : view(view), find(WEBKIT_FIND_CONTROLLER(g_object_ref(webkit_web_view_get_find_controller(view)))),
      bar(GTK_WIDGET(g_object_ref_sink(gtk_search_bar_new()))), entry(gtk_search_entry_new()),
      count(gtk_label_new(nullptr)) {
    GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
    GtkWidget* up = arrowButton("go-up-symbolic", "Find Previous");
    GtkWidget* down = arrowButton("go-down-symbolic", "Find Next");
    gtk_editable_set_width_chars(GTK_EDITABLE(entry), 24);
    gtk_widget_add_css_class(count, "dim-label");
    gtk_box_append(GTK_BOX(row), entry);
    gtk_box_append(GTK_BOX(row), count);
    gtk_box_append(GTK_BOX(row), up);
    gtk_box_append(GTK_BOX(row), down);
    gtk_search_bar_set_child(GTK_SEARCH_BAR(bar), row);
    gtk_search_bar_connect_entry(GTK_SEARCH_BAR(bar), GTK_EDITABLE(entry));
    gtk_search_bar_set_show_close_button(GTK_SEARCH_BAR(bar), true);
    gtk_widget_set_halign(bar, GTK_ALIGN_CENTER);
    gtk_widget_set_valign(bar, GTK_ALIGN_START);
    gtk_overlay_add_overlay(overlay, bar);

    g_signal_connect(entry, "search-changed", G_CALLBACK(changed), this);
    // Swapped connections pass this bar as the first argument, which lets next() and previous()
    // serve the entry's signals and the buttons alike.
    g_signal_connect_swapped(entry, "activate", G_CALLBACK(next), this);
    g_signal_connect_swapped(entry, "next-match", G_CALLBACK(next), this);
    g_signal_connect_swapped(entry, "previous-match", G_CALLBACK(previous), this);
    g_signal_connect_swapped(down, "clicked", G_CALLBACK(next), this);
    g_signal_connect_swapped(up, "clicked", G_CALLBACK(previous), this);
    GtkEventController* keys = gtk_event_controller_key_new();
    // The capture phase shows the key to pressed() before the entry's own handling can turn Enter
    // into a forward step.
    gtk_event_controller_set_propagation_phase(keys, GTK_PHASE_CAPTURE);
    g_signal_connect(keys, "key-pressed", G_CALLBACK(pressed), this);
    gtk_widget_add_controller(entry, keys);
    g_signal_connect(bar, "notify::search-mode-enabled", G_CALLBACK(shownOrHidden), this);
    g_signal_connect(find, "counted-matches", G_CALLBACK(counted), this);
}

// These handlers carry a plain pointer to this bar, and the controller may live on elsewhere, so
// they are disconnected before the bar is taken apart. The parent is null when the overlay has
// already let the bar go.
FindBar::~FindBar() {
    g_signal_handlers_disconnect_by_data(find, this);
    g_signal_handlers_disconnect_by_data(bar, this);
    g_signal_handlers_disconnect_by_data(entry, this);
    GtkWidget* row = gtk_search_bar_get_child(GTK_SEARCH_BAR(bar));
    for (GtkWidget* each = gtk_widget_get_first_child(row); each; each = gtk_widget_get_next_sibling(each))
        g_signal_handlers_disconnect_by_data(each, this);
    if (GtkWidget* overlay = gtk_widget_get_parent(bar))
        gtk_overlay_remove_overlay(GTK_OVERLAY(overlay), bar);
    g_object_unref(bar);
    g_object_unref(find);
}

void FindBar::show() {
    // Use Selection for Find may have set the text to look for meanwhile.
    if (const char* wanted = webkit_find_controller_get_search_text(find); wanted && text() != wanted)
        gtk_editable_set_text(GTK_EDITABLE(entry), wanted);
    gtk_search_bar_set_search_mode(GTK_SEARCH_BAR(bar), true);
    gtk_widget_grab_focus(entry);
    gtk_editable_select_region(GTK_EDITABLE(entry), 0, -1);
}

void FindBar::search() {
    const auto wanted = text();
    // The error style goes at once, since the new count arrives only later through counted().
    gtk_widget_remove_css_class(entry, "error");
    if (wanted.empty()) {
        webkit_find_controller_search_finish(find);
        tell("");
        return;
    }
    webkit_find_controller_count_matches(find, wanted.c_str(), webFindOptions, G_MAXUINT);
    webkit_find_controller_search(find, wanted.c_str(), webFindOptions, G_MAXUINT);
}

// An empty entry has no search to step through, so the step is skipped.
void FindBar::next(FindBar* self) {
    if (!self->text().empty()) webkit_find_controller_search_next(self->find);
}

void FindBar::previous(FindBar* self) {
    if (!self->text().empty()) webkit_find_controller_search_previous(self->find);
}

// Returning true stops Shift+Enter here; plain Enter passes on to the entry, whose activate signal
// runs next().
gboolean FindBar::pressed(GtkEventControllerKey*, guint key, guint, GdkModifierType mods, FindBar* self) {
    const bool enter = key == GDK_KEY_Return || key == GDK_KEY_KP_Enter || key == GDK_KEY_ISO_Enter;
    if (!enter || !(mods & GDK_SHIFT_MASK)) return false;
    previous(self);
    return true;
}

void FindBar::shownOrHidden(GObject*, GParamSpec*, FindBar* self) {
    if (gtk_search_bar_get_search_mode(GTK_SEARCH_BAR(self->bar))) return;
    webkit_find_controller_search_finish(self->find);
    gtk_widget_remove_css_class(self->entry, "error");
    self->tell("");
    if (gtk_widget_get_root(GTK_WIDGET(self->view))) gtk_widget_grab_focus(GTK_WIDGET(self->view));
}

// With 0 matches the entry takes the error style and the label says "Not found"; 1 gives "1 match"
// and 12 gives "12 matches". The style is taken away again by search() or by hiding the bar.
void FindBar::counted(WebKitFindController*, guint matches, FindBar* self) {
    if (matches == 0) gtk_widget_add_css_class(self->entry, "error");
    if (matches == 0)
        self->tell("Not found");
    else if (matches == 1)
        self->tell("1 match");
    else
        self->tell(std::to_string(matches) + " matches");
}

void FindBar::tell(const std::string& shown) {
    gtk_label_set_text(GTK_LABEL(count), shown.c_str());
}

} // namespace

void showFindBar(::WebKitWebView* view) {
    auto* bar = static_cast<FindBar*>(g_object_get_data(G_OBJECT(view), findBarKey));
    if (!bar) {
        GtkWidget* parent = gtk_widget_get_parent(GTK_WIDGET(view));
        // Also returns for a view without a parent, because the type check fails on null; nothing
        // is stored, so a later call tries again.
        if (!GTK_IS_OVERLAY(parent)) return;
        bar = new FindBar(view, GTK_OVERLAY(parent));
        g_object_set_data_full(G_OBJECT(view), findBarKey, bar,
                               [](gpointer data) { delete static_cast<FindBar*>(data); });
    }
    bar->show();
}

} // namespace quorin
