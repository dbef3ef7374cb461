#pragma once
// Text set into lines: wrapped to a width, cut to a line limit with an ellipsis, placed on
// baselines either in CSS line boxes or at the face's own line height. Also the two measures
// that line breakers build on: the width of a run and its user-perceived characters.
#include "ui/Alignment.hpp"
#include "ui/Color.hpp"
#include "ui/Font.hpp"
#include "ui/FontSource.hpp"
#include "ui/Geometry.hpp"
#include "ui/TextLineBox.hpp"

#include <cairo.h>
#include <pango/pango.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorin::ui {

// A stretch of text with its own weight or colour; absent fields take the text's.
struct TextRun {
    std::string text;
    std::optional<double> weight;
    std::optional<Color> color;

    bool operator==(const TextRun&) const = default;
};

struct TextSettings {
    Font font;
    // Letter spacing in points.
    double tracking = 0;
    // A CSS line height; absent: lines as tall as the rounded ascent and descent, lineSpacing
    // apart.
    std::optional<double> lineHeight;
    double lineSpacing = 0;
    // Absent: as many lines as the text needs.
    std::optional<int> lineLimit;
    TruncationMode truncation = TruncationMode::tail;
    bool upperCase = false;
    // Where lines shorter than the widest sit.
    HorizontalAlignment alignment = HorizontalAlignment::leading;

    bool operator==(const TextSettings&) const = default;
};

// One set line; positions from the top left of the text.
struct TextLine {
    // The part of the text the line shows (before any ellipsis).
    std::string text;
    double baseline = 0;
    double width = 0;
    bool truncated = false;
};

class TextLayout {
  public:
    // Wraps at word boundaries (inside a word when one word is too wide) to `width`; absent:
    // only at line breaks of the text. Text that is not valid UTF-8 is mended first.
    static std::shared_ptr<const TextLayout> make(std::shared_ptr<FontSource> source,
                                                  const std::vector<TextRun>& runs,
                                                  const TextSettings& settings, std::optional<double> width);
    ~TextLayout();
    TextLayout(const TextLayout&) = delete;
    TextLayout& operator=(const TextLayout&) = delete;

    // The widest line by the line box height.
    Size size() const { return extent; }
    const std::vector<TextLine>& lines() const { return set; }
    double firstBaseline() const { return set.front().baseline; }
    double lastBaseline() const { return set.back().baseline; }
    // Everything the glyphs cover, which may pass the size: ascenders above a tight line box.
    Rect inkBounds() const { return ink; }

    // Draws with the text at `origin`; runs without a colour of their own take `color`.
    void draw(cairo_t* cr, Point origin, const Color& color) const;

  private:
    struct Placed {
        PangoLayout* layout;
        int line;
    };

    TextLayout() = default;

    std::shared_ptr<FontSource> source;
    std::vector<PangoLayout*> layouts;
    std::vector<Placed> placed;
    std::vector<double> drawOffsets;
    std::vector<TextLine> set;
    Size extent;
    Rect ink;
};

// The logical width of the text set on one line, unhinted.
double measureWidth(const FontSource& source, const Font& font, double tracking, std::string_view text);

// The text cut into user-perceived characters (grapheme clusters), in order.
std::vector<std::string_view> graphemeClusters(std::string_view text);

} // namespace quorin::ui
