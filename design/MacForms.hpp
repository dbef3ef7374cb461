#pragma once
// Native-look forms: a titled rounded box of rows with an optional footer, one row of it with
// a label, an optional helper line and a trailing control, and the fade that hides a
// scrolling strip's content towards its edges.
#include "ui/Gradient.hpp"
#include "ui/View.hpp"

#include <optional>
#include <string>
#include <vector>

namespace quorin {

ui::View FormGroup(std::optional<std::string> title, std::optional<std::string> footer,
                   std::vector<ui::View> rows);

// `first`: the row draws no separator above itself.
ui::View FormRow(std::string label, std::optional<std::string> helper, bool first, ui::View control);

struct EdgeFade {
    bool leading = false;
    bool trailing = false;
    // A band at the trailing end, after the trailing fade, hidden when trailing is set.
    double trailingInset = 0;

    // The alpha mask across a strip of that width, left to right.
    ui::Gradient mask(double width) const;
    // The content masked; the strip's width is measured as it is laid out.
    ui::View applied(const ui::View& content, std::string identity = "edge-fade") const;
};

} // namespace quorin
