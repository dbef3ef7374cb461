#pragma once
// The web interface's checkbox: an 18-point box that is ticked or not, and the row that puts
// it before a label and flips the caller's value on a click anywhere along it.
#include "ui/Stateful.hpp"
#include "ui/View.hpp"

#include <string>

namespace quorin {

// `over`: the pointer is over an enabled row. The scheme comes from the environment.
ui::View WebCheckboxBox(bool on, bool over);

// The web row: the box, 8 points, then the label stretched to the full width; the whole row
// takes hits, is drawn at 0.85 while pressed and at 0.5 while disabled. The identity names
// its hover and press state. Under a native chrome it is the platform's checkbox instead.
ui::View WebCheckboxRow(std::string identity, ui::Binding<bool> on, ui::View label);

} // namespace quorin
