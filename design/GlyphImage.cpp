/*
 * Renders a glyph's drawing callback into a picture of the image's own size, and wraps that
 * picture as a texture.
 */
#include "design/GlyphImage.hpp"

#include "ui/DisplayList.hpp"

namespace quorin {

ui::Picture GlyphImage::picture(const ui::Color& color, double scale) const {
    // At the origin, since the picture holds nothing else.
    const ui::Rect rect{{}, imageSize};
    ui::DisplayList list;
    list.add(ui::CairoCommand{rect, [this, rect, color](cairo_t* cr) { drawing(cr, rect, color); }});
    return ui::Picture::render(list, imageSize, scale);
}

ui::TexturePtr GlyphImage::texture(const ui::Color& color, double scale) const {
    return ui::makeTexture(picture(color, scale));
}

} // namespace quorin
