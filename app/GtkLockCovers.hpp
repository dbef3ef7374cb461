#pragma once
// The app lock's covers on GTK. Over every main and floating window goes the lock screen, a
// host widget in the window's overlay under the window buttons; capture-phase controllers on
// the window swallow every key but Ctrl+Q, Ctrl+W, Ctrl+M and Ctrl+H (with any other modifiers),
// which go on to the menus' shortcuts, and every press or scroll aimed past the cover. Return
// and Space ask for the unlock. The widget that had the keyboard gets it back when the covers
// come down; a window being made while they are up is covered as it is realized, before it
// shows. Main thread only.
#include "shell/lock/AppLock.hpp"
#include "ui/Environment.hpp"

#include <gtk/gtk.h>

#include <functional>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace quorin {

class FloatWindows;
class GtkAppWindow;
class WindowManager;

class GtkLockCovers final : public lock::LockCovers {
  public:
    struct Parts {
        GtkApplication* application;
        WindowManager& windows;
        FloatWindows& floats;
        // Starts the unlock: the cover's button, Return or Space.
        std::function<void()> unlock;
        // Whether covers are wanted: a window realized then is covered at once.
        std::function<bool()> wanted;
        // The desktop's appearance the covers draw in.
        std::function<ui::Environment()> environment;
    };

    explicit GtkLockCovers(Parts parts);
    ~GtkLockCovers() override;
    GtkLockCovers(const GtkLockCovers&) = delete;
    GtkLockCovers& operator=(const GtkLockCovers&) = delete;

    void putUp() override;
    void takeDown() override;

    // The cover over a window, or nullptr.
    GtkWidget* coverOf(GtkWindow* window) const;

  private:
    struct Cover {
        GtkWidget* cover = nullptr;
        GtkEventController* keys = nullptr;
        GtkEventController* pointer = nullptr;
        // The widget that had the keyboard; it may go while the window is covered.
        GWeakRef keyboard;
        // The window's page, which gets the keyboard when that widget is gone.
        GWeakRef page;
    };

    static void onWindowAdded(GtkApplication*, GtkWindow* window, gpointer self);
    static void onRealized(GtkWidget* window, gpointer self);
    // The open main and floating windows with their pages.
    std::vector<std::pair<GtkAppWindow*, GtkWidget*>> collect() const;
    void forgetClosed(const std::set<GtkWindow*>& open);
    void cover(GtkWindow* window, GtkWidget* page);
    void uncover(GtkWindow* window, Cover& cover);

    Parts parts;
    std::map<GtkWindow*, Cover> covers;
    gulong windowAdded = 0;
};

} // namespace quorin
