#pragma once
// One row of the destination picker: the kind's icon, the title, the path shortened from its
// beginning, and a check mark on the current destination, over a rounded highlight. The picker
// decides everything about the row and passes it in.
#include "menubar-note/DestinationRows.hpp"
#include "ui/View.hpp"

#include <functional>
#include <string>

namespace quorin::menunote {

struct DestinationRowView {
    static constexpr double height = 28;

    DestinationRow row;
    bool picked = false;
    bool highlighted = false;
    // Before the content, past the 12 points every row has.
    double indent = 0;
    std::function<void()> action;

    // The title, then ", " and the path when there is one.
    static std::string accessibilityLabel(const DestinationRow& row);

    ui::View body() const;
    operator ui::View() const { return body(); }
};

// The text cut from its beginning, behind an ellipsis, to fit the width it is given.
ui::View headTruncatedText(std::string text);

} // namespace quorin::menunote
