#include "app/GtkFolderPicker.hpp"

#include "platform/Awaitables.hpp"
#include "platform/GtkAppWindow.hpp"

#include <algorithm>
#include <utility>

namespace quorin {
namespace {

namespace fs = std::filesystem;

// Whether the window is still open: a destroyed window leaves GTK's list of windows, although
// whoever holds a reference to it still has the object.
bool isOpen(GtkWindow* window) {
    GListModel* toplevels = gtk_window_get_toplevels();
    for (guint i = 0, count = g_list_model_get_n_items(toplevels); i < count; ++i) {
        auto* item = g_list_model_get_item(toplevels, i);
        g_object_unref(item);
        if (item == window) return true;
    }
    return false;
}

std::optional<fs::path> chosenFolder(GtkFileChooser* chooser) {
    GFile* file = gtk_file_chooser_get_file(chooser);
    if (!file) return std::nullopt;
    // A folder without a local path (a remote location) cannot hold a library.
    char* path = g_file_get_path(file);
    g_object_unref(file);
    if (!path) return std::nullopt;
    fs::path folder(path);
    g_free(path);
    return folder;
}

} // namespace

// One open chooser: it holds the chooser and its parent until the chooser answers.
struct GtkFolderPicker::Asking {
    Asking(GtkFolderPicker& picker, GtkFileChooserNative* chooser, GtkWindow* parent, Answer answer)
        : picker(picker), chooser(chooser), parent(parent ? GTK_WINDOW(g_object_ref(parent)) : nullptr),
          answer(std::move(answer)) {}
    ~Asking() {
        g_signal_handlers_disconnect_by_data(chooser, this);
        if (parentWatch) g_signal_handler_disconnect(gtk_window_get_toplevels(), parentWatch);
        g_object_unref(chooser);
        if (parent) g_object_unref(parent);
    }
    Asking(const Asking&) = delete;
    Asking& operator=(const Asking&) = delete;

    GtkFolderPicker& picker;
    GtkFileChooserNative* chooser;
    GtkWindow* parent;
    gulong parentWatch = 0;
    Answer answer;
};

GtkFolderPicker::GtkFolderPicker(RunLoop& loop) : loop(loop) {}

GtkFolderPicker::~GtkFolderPicker() {
    stop();
}

Task<std::optional<fs::path>> GtkFolderPicker::pickFolder(std::shared_ptr<Window> window) {
    GtkWindow* parent = nullptr;
    if (auto* shown = dynamic_cast<GtkAppWindow*>(window.get())) parent = shown->gtkWindow();
    auto start = [this, parent](ReplyOnce<std::optional<fs::path>> reply) {
        open(parent, [reply](std::optional<fs::path> folder) { reply(std::move(folder)); });
    };
    co_return co_await awaitReply<std::optional<fs::path>>(loop, start);
}

void GtkFolderPicker::open(GtkWindow* parent, Answer answer) {
    if (stopped || (parent && !isOpen(parent))) return answer(std::nullopt);
    if (!parent && !gdk_display_get_default()) {
        if (!std::exchange(toldCannotOpen, true))
            log.error({"the folder chooser cannot open: there is no display"});
        return answer(std::nullopt);
    }
    auto* chooser = gtk_file_chooser_native_new("Choose a Folder", parent,
                                                GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, acceptLabel, nullptr);
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(chooser), TRUE);
    gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(chooser), FALSE);
    gtk_file_chooser_set_create_folders(GTK_FILE_CHOOSER(chooser), TRUE);
    auto* opened =
        asking.emplace_back(std::make_unique<Asking>(*this, chooser, parent, std::move(answer))).get();
    g_signal_connect(chooser, "response", G_CALLBACK(onResponse), opened);
    if (parent)
        opened->parentWatch = g_signal_connect(gtk_window_get_toplevels(), "items-changed",
                                               G_CALLBACK(onToplevelsChanged), opened);
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
}

void GtkFolderPicker::finish(Asking* done, std::optional<fs::path> folder) {
    const auto found =
        std::ranges::find_if(asking, [done](const auto& entry) { return entry.get() == done; });
    if (found == asking.end()) return;
    const auto entry = std::move(*found);
    asking.erase(found);
    if (gtk_native_dialog_get_visible(GTK_NATIVE_DIALOG(entry->chooser)))
        gtk_native_dialog_hide(GTK_NATIVE_DIALOG(entry->chooser));
    entry->answer(std::move(folder));
}

void GtkFolderPicker::onResponse(GtkNativeDialog* chooser, int response, gpointer data) {
    auto* done = static_cast<Asking*>(data);
    std::optional<fs::path> folder;
    if (response == GTK_RESPONSE_ACCEPT || response == GTK_RESPONSE_OK)
        folder = chosenFolder(GTK_FILE_CHOOSER(chooser));
    done->picker.finish(done, std::move(folder));
}

void GtkFolderPicker::onToplevelsChanged(GListModel*, guint, guint, guint, gpointer data) {
    auto* watching = static_cast<Asking*>(data);
    if (!isOpen(watching->parent)) watching->picker.finish(watching, std::nullopt);
}

void GtkFolderPicker::stop() {
    stopped = true;
    while (!asking.empty())
        finish(asking.front().get(), std::nullopt);
}

} // namespace quorin
