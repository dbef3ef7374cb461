#pragma once
// Downloads on GTK 4.8: a save chooser (GtkFileChooserNative, through the desktop portal where
// GTK uses one) that starts in the user's Downloads folder, a message dialog for a failure, and
// GtkRecentManager for a saved file. A chooser still open when this object goes answers nothing.
#include "app/DownloadDesktop.hpp"

#include <list>
#include <memory>

namespace quorin {

class GtkDownloadDesktop final : public DownloadDesktop {
  public:
    GtkDownloadDesktop();
    ~GtkDownloadDesktop() override;
    GtkDownloadDesktop(const GtkDownloadDesktop&) = delete;
    GtkDownloadDesktop& operator=(const GtkDownloadDesktop&) = delete;

    void chooseDestination(GtkWindow* parent, const std::string& name, Chosen chosen) override;
    void showFailure(GtkWindow* parent, const std::string& message, const std::string& detail) override;
    void saved(const std::filesystem::path& file) override;

  private:
    struct Asking;
    static void onResponse(GtkNativeDialog* chooser, int response, gpointer asking);
    void finish(Asking* done, std::optional<std::filesystem::path> file);

    std::list<std::unique_ptr<Asking>> asking;
};

} // namespace quorin
