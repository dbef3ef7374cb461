#pragma once
// Native form fields: their metrics, the box drawn around a field and the label above it.
#include "ui/Stateful.hpp"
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
    // The box with a hover flag of its own, kept under `identity`; its whole rectangle takes
    // the pointer.
    ui::View tracked(const ui::View& content, std::string identity) const;
};

// A one-line text entry in the native field look, `height` high, in the 13-point system face.
// Its focus is its own, kept under `identity`: a click anywhere in the box, its padding
// included, focuses it, and a live host binds that focus to the entry's text widget both ways.
ui::View nativeTextField(ui::Binding<std::string> text, std::string placeholder, double height,
                         std::string identity);

// The label above a field: the text verbatim, on one line.
ui::View NativeFieldLabel(std::string text);

} // namespace quorin
