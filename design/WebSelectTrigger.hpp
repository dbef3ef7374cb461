#pragma once
// The closed face of a select box: the current choice and a downward chevron at the trailing
// edge, in the measured trigger box. Only a face, with no action of its own.
#include "ui/View.hpp"

#include <string>

namespace quorin {

struct WebSelectTrigger {
    std::string label;
    // Above 0 the trigger, padding included, is exactly this wide; otherwise it takes the width
    // its container offers.
    double minWidth = 0;

    ui::View body() const;
    operator ui::View() const { return body(); }
};

} // namespace quorin
