#pragma once
// What a download needs of the desktop: where to save it, an alert when it could not be saved,
// and the recent files to tell of one that was. The program's is GTK's; tests script it.
#include <gtk/gtk.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace quorin {

class DownloadDesktop {
  public:
    using Chosen = std::function<void(std::optional<std::filesystem::path>)>;

    virtual ~DownloadDesktop() = default;

    // Asks where to save a file proposed as `name`, modal to `parent` (or to the application
    // when none); answers the chosen file, or none when the user cancelled.
    virtual void chooseDestination(GtkWindow* parent, const std::string& name, Chosen chosen) = 0;
    // Tells the user a download failed: `message` names the file, `detail` says why.
    virtual void showFailure(GtkWindow* parent, const std::string& message, const std::string& detail) = 0;
    // A file saved whole.
    virtual void saved(const std::filesystem::path& file) = 0;
};

} // namespace quorin
