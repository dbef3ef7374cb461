#pragma once
// The one-line text field of the web look: a live entry inside the measured input box, the
// native field under a native chrome, and plain text in stills, so a still never holds a live
// field.
#include "ui/Stateful.hpp"
#include "ui/View.hpp"

#include <optional>
#include <string>

namespace quorin {

struct WebTextField {
    // Shown while the text is empty.
    std::string placeholder;
    ui::Binding<std::string> text;
    // Absent leaves the width to the surrounding layout.
    std::optional<double> width = std::nullopt;
    // Names the field's focus and hover among its siblings; empty takes the placeholder.
    std::string identity = {};

    ui::View body() const;
    operator ui::View() const { return body(); }
};

} // namespace quorin
