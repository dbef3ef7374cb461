#pragma once
// The program's save panel: GTK's file chooser in save mode, offering the suggested name, modal
// to the window of the page that asks (see GtkChooserRuns). GTK asks before a file is replaced.
// Cancelling, a chooser that cannot open, and a window or saver that goes away first all answer
// nothing.
#include "app/GtkChooserRuns.hpp"
#include "platform/RunLoop.hpp"
#include "shell/FileSaver.hpp"

namespace quorin {

class GtkFileSaver final : public FileSaver {
  public:
    explicit GtkFileSaver(RunLoop& loop) : loop(loop) {}

    // Windows other than GTK main windows, and none, give a chooser without a parent.
    Task<std::optional<std::filesystem::path>> chooseSaveFile(std::string name,
                                                              std::shared_ptr<Window> window) override;

    // Closes the open choosers, which answer nothing, and answers nothing from now on.
    void stop() { runs.stop(); }

  private:
    RunLoop& loop;
    GtkChooserRuns runs{Log("com.quorin.shell", "save-panel"), "save panel"};
};

} // namespace quorin
