#pragma once
// Drawing the insert catalog's pictures: into a Cairo context in canvas units, or as a view
// framed at 48 x 36 points.
#include "design/InsertArt.hpp"
#include "design/TokenTypes.hpp"
#include "ui/Color.hpp"
#include "ui/FontSource.hpp"
#include "ui/View.hpp"

#include <cairo.h>

#include <memory>

#include <span>
#include <string_view>

namespace quorin {

inline constexpr double insertCanvasWidth = 48;
inline constexpr double insertCanvasHeight = 36;

// The three inks of one colour scheme: Chrome ink, raised surface and muted ink.
struct InsertInks {
    ui::Color current;
    ui::Color paper;
    ui::Color accent;

    static InsertInks resolve(ColorScheme scheme);
    const ui::Color& operator[](InsertInk ink) const;
};

// What a picture is drawn with: its inks and the faces its text is set in.
struct InsertArtContext {
    InsertInks inks;
    std::shared_ptr<ui::FontSource> fonts;
};

// Draws the elements in order in the context's user space, leaving the context as it was.
void drawInsertArt(cairo_t* cr, std::span<const InsertArt> elements, const InsertArtContext& context);

// The picture of a preview key, stretched from the 48 x 36 canvas to the view's frame; a key
// the catalog lacks draws nothing but still takes its frame.
ui::View InsertPicture(std::string_view preview);

} // namespace quorin
