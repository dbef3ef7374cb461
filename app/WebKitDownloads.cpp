/*
 * Follows each download of a WebKit session from its start until it is saved, fails or is
 * cancelled. The user picks a file, WebKit writes to a hidden partial file beside it, and the
 * finished download is renamed to the chosen name. The map holds a reference to each running
 * download and its target, which is empty until a file is chosen and again after a failure. WebKit
 * sends "finished" after "failed" too, so entries are released there alone.
 */
#include "app/WebKitDownloads.hpp"

#include "platform/Uuid.hpp"
#include "shell/downloads/DownloadNames.hpp"

#include <system_error>
#include <utility>

namespace quorin {
namespace {

namespace fs = std::filesystem;

constexpr const char* notAFile = "Something that isn't a file already has that name.";

// A hidden name of its own beside the chosen file, in the same folder so it can take its place.
fs::path partialBeside(const fs::path& file) {
    return file.parent_path() / (".quorin-download-" + Uuid::random().text().substr(0, 8));
}

// WebKit itself writes to a file of this name first.
fs::path intermediateOf(const fs::path& file) {
    // The suffix is added after the whole name: "a.pdf" becomes "a.pdf.wkdownload".
    return fs::path(file.string() + ".wkdownload");
}

void removeRegularFile(const fs::path& file) {
    // Deletes only what is classed as a replaceable file and leaves anything else under that name.
    // Errors are dropped, since this is cleanup after a failure that is reported anyway.
    if (downloadDestination(file) != DownloadDestination::replacesFile) return;
    std::error_code ignored;
    fs::remove(file, ignored);
}

std::string downloadFailureMessage(const fs::path& file) {
    return "Quorin couldn't save " + file.filename().string();
}

} // namespace

WebKitDownloads::WebKitDownloads(Parts parts) : parts(std::move(parts)) {
    // The parameter has the same name as the member and has been moved from, so the member is
    // named through this.
    g_signal_connect(this->parts.session, "download-started", G_CALLBACK(onStarted), this);
}

WebKitDownloads::~WebKitDownloads() {
    g_signal_handlers_disconnect_by_data(parts.session, this);
    for (const auto& [download, target] : downloads) {
        // The handlers carry this object's pointer, so they go before it does; the reference taken
        // at the start is then returned.
        g_signal_handlers_disconnect_by_data(download, this);
        g_object_unref(download);
    }
}

void WebKitDownloads::onStarted(WebKitNetworkSession*, WebKitDownload* download, gpointer data) {
    auto* self = static_cast<WebKitDownloads*>(data);
    self->downloads.emplace(WEBKIT_DOWNLOAD(g_object_ref(download)), std::nullopt);
    g_signal_connect(download, "decide-destination", G_CALLBACK(onDecideDestination), self);
    g_signal_connect(download, "failed", G_CALLBACK(onFailed), self);
    g_signal_connect(download, "finished", G_CALLBACK(onFinished), self);
}

gboolean WebKitDownloads::onDecideDestination(WebKitDownload* download, gchar* suggested, gpointer data) {
    auto* self = static_cast<WebKitDownloads*>(data);
    // The choice may arrive after this object is gone, so the weak pointer is checked before self
    // is touched. Returning TRUE tells WebKit that the destination will be set later.
    self->parts.desktop.chooseDestination(
        self->parentOf(download), downloadFileName(suggested ? suggested : ""),
        [self, download, alive = std::weak_ptr(self->alive)](const std::optional<fs::path>& file) {
            if (!alive.expired()) self->chosen(download, file);
        });
    return TRUE;
}

void WebKitDownloads::chosen(WebKitDownload* download, const std::optional<fs::path>& file) {
    // The download may have ended while the chooser was open. Until the entry is found, the
    // pointer serves only as a key and is not followed.
    const auto entry = downloads.find(download);
    if (entry == downloads.end()) return;
    if (!file) {
        // The target is still empty, so the failure that follows the cancelling shows the user no
        // message.
        webkit_download_cancel(download);
        return;
    }
    const auto destination = downloadDestination(*file);
    if (destination == DownloadDestination::refused) {
        webkit_download_cancel(download);
        parts.desktop.showFailure(parentOf(download), downloadFailureMessage(*file), notAFile);
        return;
    }
    // Recorded before WebKit gets the path, so that a failure from here on knows which files to
    // remove and which name to report.
    entry->second = Target{*file, partialBeside(*file)};
    // The partial name should be new; if something has it already, the download fails instead of
    // overwriting it.
    webkit_download_set_allow_overwrite(download, FALSE);
    webkit_download_set_destination(download, entry->second->partial.c_str());
}

void WebKitDownloads::onFailed(WebKitDownload* download, GError* error, gpointer data) {
    auto* self = static_cast<WebKitDownloads*>(data);
    const auto entry = self->downloads.find(download);
    if (entry == self->downloads.end() || !entry->second) return;
    // Emptying the entry makes the "finished" that follows only release the download, without a
    // second message or a rename.
    const auto target = *std::exchange(entry->second, std::nullopt);
    self->fail(download, target, error && error->message ? error->message : "");
}

void WebKitDownloads::fail(WebKitDownload* download, const Target& target, const std::string& why) {
    // Depending on how far WebKit got, the data may be under either name, so both are tried.
    removeRegularFile(intermediateOf(target.partial));
    removeRegularFile(target.partial);
    parts.desktop.showFailure(parentOf(download), downloadFailureMessage(target.file), why);
}

void WebKitDownloads::onFinished(WebKitDownload* download, gpointer data) {
    auto* self = static_cast<WebKitDownloads*>(data);
    const auto entry = self->downloads.find(download);
    if (entry == self->downloads.end()) return;
    const auto target = entry->second;
    if (!target) return self->release(download);
    // What has the name may have changed while the download ran.
    std::error_code failed;
    // The name is checked again before the rename, which replaces an existing file in one step;
    // until then the old file stays whole.
    if (downloadDestination(target->file) == DownloadDestination::refused)
        self->fail(download, *target, notAFile);
    else if (fs::rename(target->partial, target->file, failed); failed)
        self->fail(download, *target, failed.message());
    else
        self->parts.desktop.saved(target->file);
    // Comes last, because reporting a failure still asks the download for its window.
    self->release(download);
}

GtkWindow* WebKitDownloads::parentOf(WebKitDownload* download) const {
    if (auto* view = webkit_download_get_web_view(download))
        if (auto* root = gtk_widget_get_root(GTK_WIDGET(view)); root && GTK_IS_WINDOW(root))
            return GTK_WINDOW(root);
    // Reached when the download has no web view or the view is in no window; the result may be
    // null.
    return parts.application ? gtk_application_get_active_window(parts.application) : nullptr;
}

void WebKitDownloads::release(WebKitDownload* download) {
    const auto entry = downloads.find(download);
    if (entry == downloads.end()) return;
    // With the entry gone, a repeated call returns early, so the reference is dropped once. The
    // unref comes last because disconnecting needs a live object.
    downloads.erase(entry);
    g_signal_handlers_disconnect_by_data(download, this);
    g_object_unref(download);
}

} // namespace quorin
