#pragma once
// GTK's file chooser, run for one question at a time each, modal to the window of the page that
// asks (GTK 4.8 has no GtkFileDialog). GtkFileChooserNative goes through the desktop portal
// where GTK is told to use one, and shows GTK's own dialog elsewhere. Cancelling, a chooser that
// cannot open, and a window that goes away first all answer nothing. Main thread only.
#include "platform/Log.hpp"

#include <gtk/gtk.h>

#include <filesystem>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>

namespace quorin {

class Window;

// The GTK window of a GTK main window; none for other windows and for none.
GtkWindow* gtkParentOf(const std::shared_ptr<Window>& window);

class GtkChooserRuns {
  public:
    struct Question {
        const char* title;
        GtkFileChooserAction action;
        const char* acceptLabel;
        // The file name offered, for saving.
        std::optional<std::string> currentName;
    };
    using Answer = std::function<void(std::optional<std::filesystem::path>)>;

    // `what` names the chooser in the log.
    GtkChooserRuns(Log log, std::string what);
    // Stops first.
    ~GtkChooserRuns();
    GtkChooserRuns(const GtkChooserRuns&) = delete;
    GtkChooserRuns& operator=(const GtkChooserRuns&) = delete;

    // Answers the chosen local path, or nothing.
    void open(GtkWindow* parent, const Question& question, Answer answer);

    // Closes the open choosers, which answer nothing, and answers nothing from now on: for
    // quitting, when no chooser may keep a call waiting.
    void stop();

  private:
    struct Asking;

    void finish(Asking* asking, std::optional<std::filesystem::path> path);
    static void onResponse(GtkNativeDialog* chooser, int response, gpointer asking);
    static void onToplevelsChanged(GListModel* toplevels, guint, guint, guint, gpointer asking);

    Log log;
    std::string what;
    std::list<std::unique_ptr<Asking>> asking;
    bool stopped = false;
    // A chooser that cannot open is logged the first time only.
    bool toldCannotOpen = false;
};

} // namespace quorin
