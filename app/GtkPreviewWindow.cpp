/*
 * Shows a list of files in one window of its own. The flow is show, then contentOf, then viewOf,
 * which asks kindOf for the sniffed type and builds a picture, a web view or a name label. The
 * window pointer and the closing callback are set together, and close clears both before
 * destroying the window, so the callback is told when the window goes by another route, such as
 * its close button.
 */
#include "app/GtkPreviewWindow.hpp"

#include "platform/GtkAppWindow.hpp"

#include <webkit/webkit.h>

#include <utility>

namespace quorin {
namespace {

// Decides the widget a file gets; image wins over pdf, and pdf over text, by the order of the
// tests in kindOf.
enum class Kind { image, pdf, text, other };

// Asks GIO for the content type. A file that is missing or unreadable gives no info and counts as
// other, so the window still opens with its name.
Kind kindOf(const std::filesystem::path& path) {
    GFile* file = g_file_new_for_path(path.c_str());
    // Sniffed from the first bytes as well as the name, as the page names files as it likes.
    GFileInfo* info = g_file_query_info(file, G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE, G_FILE_QUERY_INFO_NONE,
                                        nullptr, nullptr);
    g_object_unref(file);
    if (!info) return Kind::other;
    // The string belongs to info, so info is released after the comparisons and not here.
    const char* type = g_file_info_get_content_type(info);
    auto kind = Kind::other;
    // The MIME pattern takes in the whole image family, while the is_a tests below also accept
    // types derived from the named one, so a Markdown file counts as plain text.
    if (type && g_content_type_is_mime_type(type, "image/*"))
        kind = Kind::image;
    else if (type && g_content_type_is_a(type, "application/pdf"))
        kind = Kind::pdf;
    else if (type && g_content_type_is_a(type, "text/plain"))
        kind = Kind::text;
    g_object_unref(info);
    return kind;
}

// Only the document first loaded: a link in it goes nowhere.
gboolean onlyFirstLoad(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                       gpointer) {
    // FALSE leaves the decision to WebKit's default handling; without it the document's own
    // response would be held back and nothing would show.
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
    auto* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    // A load started by this program arrives as OTHER and passes. A clicked link has another
    // navigation type and falls through to be ignored.
    if (webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_OTHER) return FALSE;
    webkit_policy_decision_ignore(decision);
    return TRUE;
}

// Each document gets its own ephemeral session and settings, so turning scripts on for a PDF
// doesn't reach a text tab beside it. The PDF path has to be absolute, as g_filename_to_uri
// requires.
GtkWidget* documentView(const std::filesystem::path& path, Kind kind) {
    WebKitNetworkSession* session = webkit_network_session_new_ephemeral();
    WebKitSettings* settings = webkit_settings_new();
    // The PDF viewer is a script of WebKit's own; text needs none.
    webkit_settings_set_enable_javascript(settings, kind == Kind::pdf);
    auto* view = WEBKIT_WEB_VIEW(
        g_object_new(WEBKIT_TYPE_WEB_VIEW, "network-session", session, "settings", settings, nullptr));
    // The view holds its own references by now; these drop the ones the constructors gave.
    g_object_unref(settings);
    g_object_unref(session);
    g_signal_connect(view, "decide-policy", G_CALLBACK(onlyFirstLoad), nullptr);
    if (kind == Kind::pdf) {
        char* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
        webkit_web_view_load_uri(view, uri);
        g_free(uri);
    } else {
        gchar* contents = nullptr;
        gsize length = 0;
        // When the file can't be read the view stays blank and the tab remains.
        if (g_file_get_contents(path.c_str(), &contents, &length, nullptr)) {
            // The bytes take over the buffer, so contents must not be freed separately.
            GBytes* bytes = g_bytes_new_take(contents, length);
            webkit_web_view_load_bytes(view, bytes, "text/plain", "UTF-8", nullptr);
            g_bytes_unref(bytes);
        }
    }
    return GTK_WIDGET(view);
}

GtkWidget* viewOf(const std::filesystem::path& path) {
    switch (const auto kind = kindOf(path)) {
    case Kind::image: {
        GtkWidget* picture = gtk_picture_new_for_filename(path.c_str());
        gtk_picture_set_can_shrink(GTK_PICTURE(picture), TRUE);
        return picture;
    }
    case Kind::pdf:
    case Kind::text:
        return documentView(path, kind);
    case Kind::other:
        break;
    }
    GtkWidget* label = gtk_label_new(path.filename().c_str());
    gtk_widget_add_css_class(label, "title-2");
    return label;
}

// One file fills the window without tabs, and two or more get a scrollable notebook. The caller
// has already turned away an empty list.
GtkWidget* contentOf(const std::vector<std::filesystem::path>& files) {
    if (files.size() == 1) return viewOf(files.front());
    GtkWidget* tabs = gtk_notebook_new();
    gtk_notebook_set_scrollable(GTK_NOTEBOOK(tabs), TRUE);
    for (const auto& file : files)
        gtk_notebook_append_page(GTK_NOTEBOOK(tabs), viewOf(file), gtk_label_new(file.filename().c_str()));
    return tabs;
}

} // namespace

GtkPreviewWindow::~GtkPreviewWindow() {
    close();
}

void GtkPreviewWindow::show(std::vector<std::filesystem::path> files, std::shared_ptr<Window> parent,
                            std::function<void()> whenClosed) {
    // Runs before the new callback is stored, because close clears it; an earlier window therefore
    // goes without its callback being told.
    close();
    if (files.empty()) return;
    shown = GTK_WINDOW(gtk_window_new());
    gtk_window_set_title(shown, files.front().filename().c_str());
    gtk_window_set_default_size(shown, 720, 540);
    // A null parent or another kind of window fails the cast, and the preview then stands alone.
    if (auto* main = dynamic_cast<GtkAppWindow*>(parent.get()))
        gtk_window_set_transient_for(shown, main->gtkWindow());
    gtk_window_set_child(shown, contentOf(files));
    closed = std::move(whenClosed);
    g_signal_connect(shown, "destroy", G_CALLBACK(onDestroy), this);
    gtk_window_present(shown);
}

// Closing from the program is silent: the callback is dropped first, and the handler is
// disconnected before the destroy that would otherwise run it. Calling it with nothing shown is
// harmless.
void GtkPreviewWindow::close() {
    closed = nullptr;
    if (auto* window = std::exchange(shown, nullptr)) {
        g_signal_handlers_disconnect_by_data(window, this);
        gtk_window_destroy(window);
    }
}

void GtkPreviewWindow::onDestroy(GtkWidget* window, gpointer data) {
    auto& self = *static_cast<GtkPreviewWindow*>(data);
    // Guards against a destroy signal from a window that is no longer the current one.
    if (GTK_WINDOW(window) != self.shown) return;
    self.shown = nullptr;
    // Pointer and callback are both cleared before the call, so the callback may itself show new
    // files.
    if (auto tell = std::exchange(self.closed, nullptr)) tell();
}

} // namespace quorin
