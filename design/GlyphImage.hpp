#pragma once
// A glyph as an image for leaf toolkit widgets, which show pictures rather than views. It is
// drawn on demand, at the pixel scale the widget needs. A template image is drawn in the
// colour the widget asks for (its foreground); any other keeps its own colours.
#include "ui/Color.hpp"
#include "ui/Geometry.hpp"
#include "ui/Picture.hpp"
#include "ui/PictureTexture.hpp"

#include <cairo.h>

#include <functional>
#include <optional>
#include <string>

namespace quorin {

class GlyphImage {
  public:
    // Draws the glyph into the rectangle, in the colour when the image is a template.
    using Drawing = std::function<void(cairo_t* cr, const ui::Rect& rect, const ui::Color& color)>;

    GlyphImage(ui::Size size, Drawing drawing, bool isTemplate, std::optional<std::string> label)
        : imageSize(size), drawing(std::move(drawing)), templated(isTemplate), description(std::move(label)) {
    }

    ui::Size size() const { return imageSize; }
    bool isTemplate() const { return templated; }
    // For accessibility; none when the image carries no description.
    const std::optional<std::string>& label() const { return description; }

    // size x scale pixels on a transparent background. Throws std::length_error when that is
    // no pixel or more than a picture may hold.
    ui::Picture picture(const ui::Color& color, double scale) const;
    ui::TexturePtr texture(const ui::Color& color, double scale) const;

  private:
    ui::Size imageSize;
    Drawing drawing;
    bool templated;
    std::optional<std::string> description;
};

} // namespace quorin
