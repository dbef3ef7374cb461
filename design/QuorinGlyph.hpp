#pragma once
// Glyph names: "web:" followed by an icon's name stands for that icon of our set; any other
// text is a system symbol name, drawn with the icon that stands for it on Linux, or the
// assistant mark for its own symbol name.
#include "design/GlyphImage.hpp"
#include "design/WebIcon.hpp"
#include "ui/View.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace quorin {

struct QuorinGlyph {
    static constexpr std::string_view prefix = "web:";

    static std::string name(WebIcon icon);
    // The icon named after the prefix; none without the prefix or for an unknown name.
    static std::optional<WebIcon> webIcon(std::string_view text);

    // A template image of the icon or symbol in the environment's foreground colour (the
    // assistant mark keeps its gradient), size x size points. A symbol nothing stands for
    // takes its place and draws nothing.
    static ui::View image(std::string_view text, double size);
    // As image, for leaf widgets; none for a symbol nothing stands for.
    static std::optional<GlyphImage> nsImage(std::string_view text, double size,
                                             std::optional<std::string> label);
};

} // namespace quorin
