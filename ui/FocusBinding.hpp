#pragma once
// A view's keyboard focus bound to a value kept elsewhere, both ways.
#include "ui/Stateful.hpp"
#include "ui/View.hpp"

namespace quorin::ui {

// The view can hold the focus, and holds it while `focus` is true: gaining or losing the focus
// writes the binding, and a binding set true (or false while the view holds the focus) moves the
// focus there (or away) on the next turn of the host's clock, once the views are laid out.
View focused(const View& view, Binding<bool> focus);

} // namespace quorin::ui
