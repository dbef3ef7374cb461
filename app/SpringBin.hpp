#pragma once
// A widget holding one child that it can draw scaled about its top centre, growing it back to
// full size on a spring: the opening of the menu-bar note's panel.
#include "ui/Animation.hpp"

#include <gtk/gtk.h>

namespace quorin {

// A floating reference; the bin takes the child's.
GtkWidget* springBinNew(GtkWidget* child);
// Scales the child from `from` to 1 along the animation's progress, on the widget's frame clock.
void springBinGrow(GtkWidget* bin, double from, ui::Animation animation);
// The scale drawn now.
double springBinScale(GtkWidget* bin);

} // namespace quorin
