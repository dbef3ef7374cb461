#pragma once
// The small drawn folder that stands for a folder wherever one is listed: a folder with a sheet in
// it, a stack of three, or an empty one, tinted from the folder's colour by fixed OKLab mixes for
// each scheme. Decoration only.
#include "design/FolderColor.hpp"
#include "design/TokenTypes.hpp"
#include "ui/View.hpp"

#include <cairo.h>

#include <optional>
#include <string>

namespace quorin {

struct FolderGlyph {
    enum class Kind { notes, stack, empty };

    struct Tints {
        RGBA backStart;
        RGBA backEnd;
        RGBA pocketTop;
        RGBA pocketBottom;
        RGBA paper;
        RGBA pocketShadow;
        RGBA highlight;
        RGBA glyphShadow;
    };

    // The colour is resolved at once: an id, an earlier edition's alias, else "sky".
    FolderGlyph(std::optional<std::string> colorId, double size, Kind kind);

    FolderColor color;
    // The height in points; the width follows from the kind.
    double size;
    Kind kind;

    static Tints tints(const RGBA& folder, ColorScheme scheme);
    // 240 wide; 264 high for a stack, else 220.
    static double designHeight(Kind kind) { return kind == Kind::stack ? 264 : 220; }
    double width() const { return size * 240 / designHeight(kind); }

    // The art in the rectangle's design units (one unit: its height over the design height).
    static void draw(cairo_t* cr, const ui::Rect& rect, Kind kind, const Tints& tints, ColorScheme scheme);

    // A fixed frame of width() × size, in the environment's scheme, with its soft drop shadow.
    ui::View body() const;
    operator ui::View() const { return body(); }
};

} // namespace quorin
