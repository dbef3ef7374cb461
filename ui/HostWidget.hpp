#pragma once
// The GTK widget that shows a live view tree: it lays the tree out at its allocation, draws
// its display list, feeds it pointer, key, scroll and focus events, and puts a GtkText over
// every text entry and a GtkTextView over every text editor.
#include "ui/ViewHost.hpp"

#include <gtk/gtk.h>

#include <functional>
#include <memory>

namespace quorin::ui {

// A floating reference, as GTK's own constructors return.
GtkWidget* makeHostWidget(std::function<View()> body, std::shared_ptr<TimerClock> clock);
// The host inside a widget made above; nullptr for any other widget.
ViewHost* hostOf(GtkWidget* widget);
// The GtkText placed over the entry with that identity, or the GtkTextView over the editor
// with it; nullptr when there is neither.
GtkWidget* textLeafOf(GtkWidget* widget, const std::string& identity);

} // namespace quorin::ui
