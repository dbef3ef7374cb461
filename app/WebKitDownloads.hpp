#pragma once
// Every download of the program's web views, from the chosen destination to the finished file.
// The user picks where it goes; a regular file of that name is replaced once the download is
// whole, anything else (a folder, a link) is refused with an alert. A finished file is
// announced; a failed download loses what it wrote and the user is told why. A cancelled
// chooser cancels the download quietly. Main thread only.
#include "app/DownloadDesktop.hpp"

#include <webkit/webkit.h>

#include <filesystem>
#include <map>
#include <memory>

namespace quorin {

class WebKitDownloads {
  public:
    struct Parts {
        WebKitNetworkSession* session;
        DownloadDesktop& desktop;
        // For the active window, where a download's own view is in none.
        GtkApplication* application;
    };

    explicit WebKitDownloads(Parts parts);
    ~WebKitDownloads();
    WebKitDownloads(const WebKitDownloads&) = delete;
    WebKitDownloads& operator=(const WebKitDownloads&) = delete;

  private:
    struct Target {
        std::filesystem::path file;
        // Where the download writes until it is whole: a file it replaces stays as it was
        // until then, and whatever fails leaves it alone.
        std::filesystem::path partial;
    };

    static void onStarted(WebKitNetworkSession*, WebKitDownload* download, gpointer self);
    static gboolean onDecideDestination(WebKitDownload* download, gchar* suggested, gpointer self);
    static void onFinished(WebKitDownload* download, gpointer self);
    static void onFailed(WebKitDownload* download, GError* error, gpointer self);
    void chosen(WebKitDownload* download, const std::optional<std::filesystem::path>& file);
    GtkWindow* parentOf(WebKitDownload* download) const;
    void release(WebKitDownload* download);
    void fail(WebKitDownload* download, const Target& target, const std::string& why);

    Parts parts;
    // The downloads under way, each held until it ends.
    std::map<WebKitDownload*, std::optional<Target>> downloads;
    std::shared_ptr<const int> alive = std::make_shared<const int>(0);
};

} // namespace quorin
