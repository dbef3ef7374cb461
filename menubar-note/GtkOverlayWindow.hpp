#pragma once
// The capture overlay's window: borderless, full screen on the captured screen, above other
// windows, holding the overlay's view tree with the camera or crosshair pointer.
#include "menubar-note/OverlayScreenshots.hpp"
#include "ui/TimerClock.hpp"

#include <gtk/gtk.h>

#include <memory>

namespace quorin::menunote {

class GtkOverlayWindow final : public OverlayPresenter {
  public:
    explicit GtkOverlayWindow(std::shared_ptr<ui::TimerClock> clock) : clock(std::move(clock)) {}
    ~GtkOverlayWindow() override { dismiss(); }
    GtkOverlayWindow(const GtkOverlayWindow&) = delete;
    GtkOverlayWindow& operator=(const GtkOverlayWindow&) = delete;

    void present(std::shared_ptr<LiveOverlay> overlay, const CaptureScreen& screen) override;
    void dismiss() override;

    // The window while the overlay is up, for tests.
    GtkWindow* window() const { return shownWindow ? GTK_WINDOW(shownWindow) : nullptr; }
    GtkWidget* host() const { return hostWidget; }

  private:
    std::shared_ptr<ui::TimerClock> clock;
    std::shared_ptr<LiveOverlay> shown;
    GtkWidget* shownWindow = nullptr;
    GtkWidget* hostWidget = nullptr;
};

} // namespace quorin::menunote
