#pragma once
// Whether one of the application's GTK windows is the one the user works in. Focus moving
// between two of our windows passes through "none active", so the state is settled on the
// main loop after the window signals, and that brief gap is never reported.
#include "platform/AppActivity.hpp"
#include "platform/AppActivityState.hpp"
#include "platform/RunLoop.hpp"

#include <gtk/gtk.h>

namespace quorin {

class GtkAppActivity final : public AppActivity {
  public:
    // On the main thread, before the application makes windows.
    GtkAppActivity(GtkApplication* application, RunLoop& loop);
    ~GtkAppActivity() override;
    GtkAppActivity(const GtkAppActivity&) = delete;
    GtkAppActivity& operator=(const GtkAppActivity&) = delete;

    bool isActive() const override { return state.isActive(); }
    Subscription onDidBecomeActive(Handler handler) override {
        return state.onDidBecomeActive(std::move(handler));
    }
    Subscription onDidResignActive(Handler handler) override {
        return state.onDidResignActive(std::move(handler));
    }

  private:
    static void onWindowAdded(GtkApplication*, GtkWindow* window, gpointer self);
    static void onWindowChanged(GObject*, GParamSpec*, gpointer self);
    void settleLater();

    GtkApplication* application;
    RunLoop& loop;
    // The state and its subscribers; set from the windows' signals.
    AppActivityState state{false};
    bool settling = false;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

} // namespace quorin
