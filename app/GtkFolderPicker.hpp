#pragma once
// The program's folder picker: GTK's file chooser in folder mode, modal to the window of the
// page that asks (GTK 4.8 has no GtkFileDialog). GtkFileChooserNative goes through the desktop
// portal where GTK is told to use one, and shows GTK's own dialog elsewhere. Cancelling, a
// chooser that cannot open, and a window or picker that goes away first all answer nothing.
#include "platform/Log.hpp"
#include "platform/RunLoop.hpp"
#include "shell/FolderPicker.hpp"

#include <gtk/gtk.h>

#include <functional>
#include <list>
#include <memory>

namespace quorin {

class GtkFolderPicker final : public FolderPicker {
  public:
    // The prompt on the chooser's accept button.
    static constexpr const char* acceptLabel = "Use This Folder";

    explicit GtkFolderPicker(RunLoop& loop);
    // Stops first.
    ~GtkFolderPicker() override;
    GtkFolderPicker(const GtkFolderPicker&) = delete;
    GtkFolderPicker& operator=(const GtkFolderPicker&) = delete;

    // Windows other than GTK main windows, and none, give a chooser without a parent.
    Task<std::optional<std::filesystem::path>> pickFolder(std::shared_ptr<Window> window) override;

    // Closes the open choosers, which answer nothing, and answers nothing from now on: for
    // quitting, when no chooser may keep a call waiting.
    void stop();

  private:
    struct Asking;
    using Answer = std::function<void(std::optional<std::filesystem::path>)>;

    void open(GtkWindow* parent, Answer answer);
    void finish(Asking* asking, std::optional<std::filesystem::path> folder);
    static void onResponse(GtkNativeDialog* chooser, int response, gpointer asking);
    static void onToplevelsChanged(GListModel* toplevels, guint, guint, guint, gpointer asking);

    RunLoop& loop;
    Log log{"com.quorin.shell", "folder-picker"};
    std::list<std::unique_ptr<Asking>> asking;
    bool stopped = false;
    // A chooser that cannot open is logged the first time only.
    bool toldCannotOpen = false;
};

} // namespace quorin
