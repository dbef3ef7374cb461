/*
 * Holds one process-wide choice in an atomic flag and applies it to scrolled windows.
 */
#include "ui/Scrollers.hpp"

#include <gtk/gtk.h>

#include <atomic>

namespace quorin::ui {

namespace {

std::atomic<bool> overlay{false};

} // namespace

void useOverlayScrollers() {
    overlay.store(true);
}

bool overlayScrollersInUse() {
    return overlay.load();
}

void applyScrollers(GtkScrolledWindow* window) {
    // Without the choice the window is left as it is; overlay scrolling is not turned off.
    if (overlayScrollersInUse()) gtk_scrolled_window_set_overlay_scrolling(window, TRUE);
}

} // namespace quorin::ui
