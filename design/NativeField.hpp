#pragma once
// Native form fields: their metrics, the box drawn around a field and the label above it.
#include "ui/View.hpp"

#include <optional>
#include <string>

namespace quorin {

namespace NativeField {
inline constexpr double height = 34;
inline constexpr double radius = 8;
// Horizontal text inset.
inline constexpr double inset = 12;
inline constexpr double textSize = 13;
inline constexpr double labelSize = 12;
// Between a label and its field.
inline constexpr double labelGap = 6;
// Between consecutive fields.
inline constexpr double fieldGap = 16;
} // namespace NativeField

// The fill, border and focus halo around a field's content, in continuous corners; faded when
// disabled. Changes of focus and hover animate.
struct NativeFieldBox {
    bool focused = false;
    // Absent: as high as the content and the vertical padding.
    std::optional<double> height;
    double vertical = 0;

    ui::View body(const ui::View& content, bool hovered) const;
};

// The label above a field: the text verbatim, on one line.
ui::View NativeFieldLabel(std::string text);

} // namespace quorin
