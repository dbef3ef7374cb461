/*
 * Draws a camera pointer, one black icon over nine shifted white ones, and turns it into a GDK
 * cursor. Each cursor is built on first request and kept in a function-local static, so callers
 * share it and must not unref it. The crosshair stands in when no texture comes out, and GDK also
 * gets it as the texture cursor's fallback.
 */
#include "menubar-note/CameraCursor.hpp"
#include "design/WebIconImage.hpp"

#include <array>

namespace quorin::menunote {
namespace {

constexpr ui::Color black{0, 0, 0, 1};
constexpr ui::Color white{255, 255, 255, 1};
// The icon's strokes have one width at every size: the outline comes from the white icon
// drawn around the black one.
constexpr double outline = 1.5;

void drawCamera(cairo_t* cr, const ui::Rect& rect, const ui::Color&) {
    // The margin of 2 leaves room for the outline's shift of 1.5; a side of 22 gives an 18-wide
    // icon.
    const ui::Rect inner = rect.insetBy(ui::EdgeInsets::all(2));
    constexpr std::array<std::pair<double, double>, 9> around{{{0, 0},
                                                               {-outline, 0},
                                                               {outline, 0},
                                                               {0, -outline},
                                                               {0, outline},
                                                               {-1, -1},
                                                               {1, -1},
                                                               {-1, 1},
                                                               {1, 1}}};
    // White goes first, because the black icon has to cover its middle.
    for (const auto& [dx, dy] : around)
        draw(WebIcon::camera, cr, inner.offsetBy(dx, dy), 1, white);
    draw(WebIcon::camera, cr, inner, 1, black);
}

} // namespace

GlyphImage cameraCursorImage() {
    return GlyphImage({cameraCursorSide, cameraCursorSide}, drawCamera, false, std::nullopt);
}

GdkCursor* crosshairCursor() {
    static GdkCursor* const cursor = gdk_cursor_new_from_name("crosshair", nullptr);
    return cursor;
}

GdkCursor* cameraCursor() {
    static GdkCursor* const cursor = [] {
        // The black passed here changes nothing, as drawCamera ignores its colour argument.
        const auto texture = cameraCursorImage().texture(black, 1);
        const int middle = static_cast<int>(cameraCursorSide / 2);
        return texture ? gdk_cursor_new_from_texture(texture.get(), middle, middle, crosshairCursor())
                       : crosshairCursor();
    }();
    return cursor;
}

} // namespace quorin::menunote
