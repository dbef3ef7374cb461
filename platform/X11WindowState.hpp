#pragma once
// Window states GTK 4 no longer offers, asked of the window manager through Xlib: staying above
// other windows and showing on every desktop. Elsewhere (Wayland) nothing happens.
#include <gtk/gtk.h>

namespace quorin {

// Keeps the window above normal windows and on all desktops, or makes it a normal window again.
// A window not yet on screen gets the state when it is mapped.
void setKeptAbove(GtkWindow* window, bool above);

} // namespace quorin
