#pragma once
// The program's folder picker: GTK's file chooser in folder mode, modal to the window of the
// page that asks (see GtkChooserRuns). Cancelling, a chooser that cannot open, and a window or
// picker that goes away first all answer nothing.
#include "app/GtkChooserRuns.hpp"
#include "platform/RunLoop.hpp"
#include "shell/FolderPicker.hpp"

namespace quorin {

class GtkFolderPicker final : public FolderPicker {
  public:
    // The prompt on the chooser's accept button.
    static constexpr const char* acceptLabel = "Use This Folder";

    explicit GtkFolderPicker(RunLoop& loop) : loop(loop) {}

    // Windows other than GTK main windows, and none, give a chooser without a parent.
    Task<std::optional<std::filesystem::path>> pickFolder(std::shared_ptr<Window> window) override;

    // Closes the open choosers, which answer nothing, and answers nothing from now on.
    void stop() { runs.stop(); }

  private:
    RunLoop& loop;
    GtkChooserRuns runs{Log("com.quorin.shell", "folder-picker"), "folder chooser"};
};

} // namespace quorin
