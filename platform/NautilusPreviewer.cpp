/*
 * Previews a list of files through the desktop's previewer over D-Bus, one file at a time, and
 * hands the list to a fallback when that fails. show() makes the current preview and asks for its
 * first file; the reply in onShown() either marks it as shown there or passes the whole list on.
 * Selection signals then move its index and ask again. Pending replies hold the preview weakly, so
 * one that was closed or replaced in the meantime is left alone.
 */
#include "platform/NautilusPreviewer.hpp"

#include "platform/GtkAppWindow.hpp"

#include <gdk/x11/gdkx.h>

namespace quorin {
namespace {

// The directions of GtkDirectionType that step forward: tab, down and right.
bool stepsForward(guint32 direction) {
    // Any other value counts as a step back, unknown ones included.
    return direction == GTK_DIR_TAB_FORWARD || direction == GTK_DIR_DOWN || direction == GTK_DIR_RIGHT;
}

// The previewer stays above the page's window on X11; elsewhere there is no handle to give.
gint32 windowHandle(const std::shared_ptr<Window>& parent) {
    // The cast of a null pointer is null, so a parent that is gone gives handle 0 too.
    auto* window = dynamic_cast<GtkAppWindow*>(parent.get());
    if (!window) return 0;
    GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(window->gtkWindow()));
    if (!surface || !GDK_IS_X11_SURFACE(surface)) return 0;
    return static_cast<gint32>(gdk_x11_surface_get_xid(surface));
}

std::string uriOf(const std::filesystem::path& path) {
    // Null for a path that is not absolute; the text is then empty, and g_free accepts the null.
    char* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
    std::string made = uri ? uri : "";
    g_free(uri);
    return made;
}

} // namespace

// The state of one show() call. Only current owns it for long, so dropping current ends it.
struct NautilusPreviewer::Preview {
    Preview(NautilusPreviewer* owner, std::vector<std::filesystem::path> files, std::weak_ptr<Window> parent,
            std::function<void()> closed)
        : owner(owner), files(std::move(files)), parent(std::move(parent)), closed(std::move(closed)) {}
    ~Preview() {
        // A call still under way then finishes with G_IO_ERROR_CANCELLED, which onShown() does not
        // take for a refusal.
        g_cancellable_cancel(cancellable);
        g_object_unref(cancellable);
    }
    Preview(const Preview&) = delete;
    Preview& operator=(const Preview&) = delete;

    NautilusPreviewer* owner;
    std::vector<std::filesystem::path> files;
    std::weak_ptr<Window> parent;
    std::function<void()> closed;
    std::size_t index = 0;
    GCancellable* cancellable = g_cancellable_new();
    // The desktop's previewer has shown a file of it.
    bool shownThere = false;
};

NautilusPreviewer::NautilusPreviewer(GDBusConnection* connection, Previewer& fallback)
    : connection(connection ? G_DBUS_CONNECTION(g_object_ref(connection)) : nullptr), fallback(fallback) {
    if (!connection) return;
    // The object itself is the user data, so the subscription must not outlive it; the destructor
    // ends it.
    selections =
        g_dbus_connection_signal_subscribe(connection, busName, interfaceName, "SelectionEvent", objectPath,
                                           nullptr, G_DBUS_SIGNAL_FLAGS_NONE, onSelection, this, nullptr);
}

NautilusPreviewer::~NautilusPreviewer() {
    current.reset();
    if (!connection) return;
    g_dbus_connection_signal_unsubscribe(connection, selections);
    g_object_unref(connection);
}

void NautilusPreviewer::show(std::vector<std::filesystem::path> files, std::shared_ptr<Window> parent,
                             std::function<void()> closed) {
    fallback.close();
    if (files.empty()) return;
    if (!connection) return fallback.show(std::move(files), std::move(parent), std::move(closed));
    // Replacing an earlier preview destroys it, which cancels its pending call.
    current = std::make_shared<Preview>(this, std::move(files), parent, std::move(closed));
    showCurrent();
}

// Asks for the file at the current index, so current and the connection must both exist.
void NautilusPreviewer::showCurrent() {
    auto& preview = *current;
    // The bus starts the previewer when it is installed but not yet running.
    g_dbus_connection_call(connection, busName, objectPath, interfaceName, "ShowFile",
                           g_variant_new("(sib)", uriOf(preview.files[preview.index]).c_str(),
                                         windowHandle(preview.parent.lock()), FALSE),
                           nullptr, G_DBUS_CALL_FLAGS_NONE, -1, preview.cancellable, onShown,
                           new std::weak_ptr<Preview>(current));
}

void NautilusPreviewer::onShown(GObject* source, GAsyncResult* result, gpointer data) {
    // Takes over the weak pointer allocated in showCurrent(). GIO calls back once per call,
    // cancelled or not, so it is freed on every path.
    std::unique_ptr<std::weak_ptr<Preview>> asked(static_cast<std::weak_ptr<Preview>*>(data));
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
    // From here on the pointer only tells success from failure; the reply is not read.
    if (reply) g_variant_unref(reply);
    const auto preview = asked->lock();
    const bool cancelled = error && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
    if (error) g_error_free(error);
    if (!preview || cancelled) return;
    if (reply) {
        preview->shownThere = true;
        return;
    }
    // Not on the bus, or it could not show the file: our own window shows the preview.
    auto& owner = *preview->owner;
    if (owner.current != preview) return;
    // Cleared first, so that selection signals no longer act on it. The local pointer keeps the
    // files and the callback alive for the moves below.
    owner.current.reset();
    owner.fallback.show(std::move(preview->files), preview->parent.lock(), std::move(preview->closed));
}

void NautilusPreviewer::onSelection(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                                    GVariant* parameters, gpointer data) {
    auto& self = *static_cast<NautilusPreviewer*>(data);
    // The type is checked before unpacking because g_variant_get needs a value that matches its
    // format.
    if (!self.current || !self.current->shownThere ||
        !g_variant_is_of_type(parameters, G_VARIANT_TYPE("(u)")))
        return;
    guint32 direction = 0;
    g_variant_get(parameters, "(u)", &direction);
    auto& preview = *self.current;
    if (stepsForward(direction)) {
        // The ends do not wrap: with three files, index 2 gives 2 + 1 >= 3 and the last file
        // stays.
        if (preview.index + 1 >= preview.files.size()) return;
        ++preview.index;
    } else {
        // The index is unsigned; a step back from 0 would become a huge number.
        if (preview.index == 0) return;
        --preview.index;
    }
    self.showCurrent();
}

void NautilusPreviewer::close() {
    fallback.close();
    // Emptied at once, so later signals find no preview. The local pointer goes at the end of this
    // method, which cancels a call still pending.
    const auto preview = std::exchange(current, nullptr);
    if (!preview || !preview->shownThere) return;
    // A previewer that has quit meanwhile is not started again to be closed.
    g_dbus_connection_call(connection, busName, objectPath, interfaceName, "Close", nullptr, nullptr,
                           G_DBUS_CALL_FLAGS_NO_AUTO_START, -1, nullptr, nullptr, nullptr);
}

} // namespace quorin
