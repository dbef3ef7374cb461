/*
 * Runs the desktop side of a download with GTK. chooseDestination() lists an Asking for each shown
 * chooser, onResponse() turns the reply into a local path, and finish() takes the entry off the
 * list before it hands the path on. Without a display the choice is answered with no file at once
 * and failures are not shown. saved() adds the finished file to the recent files.
 */
#include "app/GtkDownloadDesktop.hpp"

#include <algorithm>

namespace quorin {
namespace {

namespace fs = std::filesystem;

std::optional<fs::path> chosenFile(GtkFileChooser* chooser) {
    GFile* file = gtk_file_chooser_get_file(chooser);
    if (!file) return std::nullopt;
    // A remote location has no local path for the download to write to.
    char* path = g_file_get_path(file);
    g_object_unref(file);
    if (!path) return std::nullopt;
    fs::path made(path);
    g_free(path);
    return made;
}

} // namespace

struct GtkDownloadDesktop::Asking {
    Asking(GtkDownloadDesktop& owner, GtkFileChooserNative* chooser, Chosen chosen)
        : owner(owner), chooser(chooser), chosen(std::move(chosen)) {}
    // Disconnected first, so nothing the chooser emits while it is hidden and released reaches an
    // entry being destroyed.
    ~Asking() {
        g_signal_handlers_disconnect_by_data(chooser, this);
        if (gtk_native_dialog_get_visible(GTK_NATIVE_DIALOG(chooser)))
            gtk_native_dialog_hide(GTK_NATIVE_DIALOG(chooser));
        g_object_unref(chooser);
    }
    Asking(const Asking&) = delete;
    Asking& operator=(const Asking&) = delete;

    GtkDownloadDesktop& owner;
    GtkFileChooserNative* chooser;
    Chosen chosen;
};

GtkDownloadDesktop::GtkDownloadDesktop() = default;
// Destroys the entries left in the list, which closes their choosers without calling their
// callbacks. Defined here because unique_ptr needs the full Asking type to delete it.
GtkDownloadDesktop::~GtkDownloadDesktop() = default;

void GtkDownloadDesktop::chooseDestination(GtkWindow* parent, const std::string& name, Chosen chosen) {
    if (!gdk_display_get_default()) return chosen(std::nullopt);
    auto* chooser =
        gtk_file_chooser_native_new("Save", parent, GTK_FILE_CHOOSER_ACTION_SAVE, "Save", nullptr);
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(chooser), TRUE);
    gtk_file_chooser_set_create_folders(GTK_FILE_CHOOSER(chooser), TRUE);
    gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(chooser), name.c_str());
    // Null when the user has no such folder set; the chooser then opens where GTK chooses.
    if (const char* downloads = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD)) {
        GFile* folder = g_file_new_for_path(downloads);
        gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(chooser), folder, nullptr);
        g_object_unref(folder);
    }
    auto* opened = asking.emplace_back(std::make_unique<Asking>(*this, chooser, std::move(chosen))).get();
    g_signal_connect(chooser, "response", G_CALLBACK(onResponse), opened);
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
}

void GtkDownloadDesktop::onResponse(GtkNativeDialog* chooser, int response, gpointer data) {
    auto* done = static_cast<Asking*>(data);
    std::optional<fs::path> file;
    if (response == GTK_RESPONSE_ACCEPT) file = chosenFile(GTK_FILE_CHOOSER(chooser));
    done->owner.finish(done, std::move(file));
}

void GtkDownloadDesktop::finish(Asking* done, std::optional<fs::path> file) {
    const auto found =
        std::ranges::find_if(asking, [done](const auto& entry) { return entry.get() == done; });
    if (found == asking.end()) return;
    // Moved out and erased first, so the callback may start another chooser; the old one is
    // released when this function returns.
    const auto entry = std::move(*found);
    asking.erase(found);
    entry->chosen(std::move(file));
}

void GtkDownloadDesktop::showFailure(GtkWindow* parent, const std::string& message,
                                     const std::string& detail) {
    if (!gdk_display_get_default()) return;
    // The text goes in as an argument to "%s", because a file name such as "50%s.pdf" would
    // otherwise be read as a format.
    auto* dialog = gtk_message_dialog_new(
        parent, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
        GTK_MESSAGE_WARNING, GTK_BUTTONS_OK, "%s", message.c_str());
    if (!detail.empty())
        gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", detail.c_str());
    g_signal_connect(dialog, "response", G_CALLBACK(gtk_window_destroy), nullptr);
    gtk_window_present(GTK_WINDOW(dialog));
}

void GtkDownloadDesktop::saved(const fs::path& file) {
    // The recent list takes URIs, not paths, so a space in the name becomes %20.
    GFile* made = g_file_new_for_path(file.c_str());
    char* uri = g_file_get_uri(made);
    gtk_recent_manager_add_item(gtk_recent_manager_get_default(), uri);
    g_free(uri);
    g_object_unref(made);
}

} // namespace quorin
