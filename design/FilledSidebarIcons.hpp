#pragma once
// Filled variants of the sidebar's symbols, drawn from parts on a 24-unit grid: filled parts,
// outlined parts, and cuts that erase what the glyph drew before them so the background
// shows through.
#include "design/WebIconNode.hpp"
#include "ui/View.hpp"

#include <span>
#include <string_view>
#include <vector>

namespace quorin {

struct FilledIconPart {
    enum class Kind { fill, stroke, cutStroke, cutFill };
    Kind kind;
    WebIconNode shape;

    bool operator==(const FilledIconPart&) const = default;
};

// The parts of the symbol's filled glyph; empty for a symbol without one.
std::span<const FilledIconPart> filledSidebarGlyph(std::string_view symbolName);
bool hasFilledSidebarGlyph(std::string_view symbolName);

// The glyph in the foreground colour in a size x size square; strokeWidth is in grid units and
// scales with the glyph. The cuts erase only the glyph's own parts.
struct FilledSidebarIconView {
    FilledSidebarIconView(std::vector<FilledIconPart> parts, double size, double strokeWidth)
        : parts(std::move(parts)), size(size), strokeWidth(strokeWidth) {}

    std::vector<FilledIconPart> parts;
    double size;
    double strokeWidth;

    ui::View body() const;
    operator ui::View() const { return body(); }
};

} // namespace quorin
