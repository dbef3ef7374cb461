/*
 * Shows native file choosers and answers through callbacks. open() either answers at once or adds
 * an Asking to the list; a response, the parent window's closing or stop() then leads to finish(),
 * the one place that answers a listed question. finish() removes the entry before it calls the
 * answer, so an answer comes once, and a callback may open another chooser or call stop() without
 * upsetting the list.
 */
#include "app/GtkChooserRuns.hpp"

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
        // The list hands out a new reference to each item; it can go at once because only the
        // addresses are compared.
        g_object_unref(item);
        if (item == window) return true;
    }
    return false;
}

std::optional<fs::path> chosenPath(GtkFileChooser* chooser) {
    GFile* file = gtk_file_chooser_get_file(chooser);
    if (!file) return std::nullopt;
    // A remote location has no local path to read or write.
    char* path = g_file_get_path(file);
    g_object_unref(file);
    if (!path) return std::nullopt;
    fs::path chosen(path);
    g_free(path);
    return chosen;
}

} // namespace

// A dynamic_cast of null gives null, so an empty window needs no check of its own.
GtkWindow* gtkParentOf(const std::shared_ptr<Window>& window) {
    if (auto* shown = dynamic_cast<GtkAppWindow*>(window.get())) return shown->gtkWindow();
    return nullptr;
}

// One open chooser: it holds the chooser and its parent until the chooser answers.
struct GtkChooserRuns::Asking {
    Asking(GtkChooserRuns& runs, GtkFileChooserNative* chooser, GtkWindow* parent, Answer answer)
        : runs(runs), chooser(chooser), parent(parent ? GTK_WINDOW(g_object_ref(parent)) : nullptr),
          answer(std::move(answer)) {}
    ~Asking() {
        g_signal_handlers_disconnect_by_data(chooser, this);
        if (parentWatch) g_signal_handler_disconnect(gtk_window_get_toplevels(), parentWatch);
        g_object_unref(chooser);
        if (parent) g_object_unref(parent);
    }
    Asking(const Asking&) = delete;
    Asking& operator=(const Asking&) = delete;

    GtkChooserRuns& runs;
    GtkFileChooserNative* chooser;
    // The reference keeps a destroyed parent's address from being reused by a new window, which
    // isOpen() would take for the old one.
    GtkWindow* parent;
    gulong parentWatch = 0;
    Answer answer;
};

GtkChooserRuns::GtkChooserRuns(Log log, std::string what) : log(std::move(log)), what(std::move(what)) {}

GtkChooserRuns::~GtkChooserRuns() {
    stop();
}

// A stopped object or a closed parent is answered before open() returns, so callers must be ready
// for the callback during the call.
void GtkChooserRuns::open(GtkWindow* parent, const Question& question, Answer answer) {
    if (stopped || (parent && !isOpen(parent))) return answer(std::nullopt);
    if (!parent && !gdk_display_get_default()) {
        if (!std::exchange(toldCannotOpen, true))
            log.error({"the ", Log::Public(what), " cannot open: there is no display"});
        return answer(std::nullopt);
    }
    auto* chooser =
        gtk_file_chooser_native_new(question.title, parent, question.action, question.acceptLabel, nullptr);
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(chooser), TRUE);
    gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(chooser), FALSE);
    gtk_file_chooser_set_create_folders(GTK_FILE_CHOOSER(chooser), TRUE);
    if (question.currentName)
        gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(chooser), question.currentName->c_str());
    // The list owns the entry through a unique_ptr, so the address given to the signals stays
    // valid as the list changes.
    auto* opened =
        asking.emplace_back(std::make_unique<Asking>(*this, chooser, parent, std::move(answer))).get();
    g_signal_connect(chooser, "response", G_CALLBACK(onResponse), opened);
    if (parent)
        opened->parentWatch = g_signal_connect(gtk_window_get_toplevels(), "items-changed",
                                               G_CALLBACK(onToplevelsChanged), opened);
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
}

void GtkChooserRuns::finish(Asking* done, std::optional<fs::path> path) {
    const auto found =
        std::ranges::find_if(asking, [done](const auto& entry) { return entry.get() == done; });
    if (found == asking.end()) return;
    // The local entry keeps the chooser and the callback alive until the answer has run.
    const auto entry = std::move(*found);
    asking.erase(found);
    if (gtk_native_dialog_get_visible(GTK_NATIVE_DIALOG(entry->chooser)))
        gtk_native_dialog_hide(GTK_NATIVE_DIALOG(entry->chooser));
    entry->answer(std::move(path));
}

void GtkChooserRuns::onResponse(GtkNativeDialog* chooser, int response, gpointer data) {
    auto* done = static_cast<Asking*>(data);
    std::optional<fs::path> path;
    if (response == GTK_RESPONSE_ACCEPT || response == GTK_RESPONSE_OK)
        path = chosenPath(GTK_FILE_CHOOSER(chooser));
    done->runs.finish(done, std::move(path));
}

// Runs when windows come or go anywhere in the program; only the loss of this chooser's own parent
// ends it.
void GtkChooserRuns::onToplevelsChanged(GListModel*, guint, guint, guint, gpointer data) {
    auto* watching = static_cast<Asking*>(data);
    if (!isOpen(watching->parent)) watching->runs.finish(watching, std::nullopt);
}

void GtkChooserRuns::stop() {
    // Set first, so an answer that asks again is refused by open() and the loop runs out.
    stopped = true;
    while (!asking.empty())
        finish(asking.front().get(), std::nullopt);
}

} // namespace quorin
