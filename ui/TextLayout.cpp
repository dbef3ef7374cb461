/*
 * Turns styled runs into positioned Pango lines and measures or draws them. `make` mends and joins
 * the runs, wraps them, replaces the last permitted line with an ellipsized one when there are too
 * many, then works out baselines, widths, alignment and ink. The lists of placed lines, line data
 * and draw offsets run in parallel, and `draw` relies on that. Pango objects are created, used and
 * released inside the font source's `withContext`. The remaining functions measure a single string
 * and split text into grapheme clusters.
 */
#include "ui/TextLayout.hpp"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace quorin::ui {

namespace {

struct GFreeString {
    void operator()(gchar* text) const { g_free(text); }
};
using OwnedChars = std::unique_ptr<gchar, GFreeString>;

struct AttrListUnref {
    void operator()(PangoAttrList* list) const { pango_attr_list_unref(list); }
};
using AttrListPtr = std::unique_ptr<PangoAttrList, AttrListUnref>;

// Text from outside may carry broken UTF-8, which Pango would cut off at the first fault.
std::string validText(std::string_view text) {
    if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return std::string(text);
    // A faulty byte becomes U+FFFD, which takes three bytes, so offsets into the original no
    // longer hold afterwards.
    const OwnedChars mended(g_utf8_make_valid(text.data(), static_cast<gssize>(text.size())));
    return mended.get();
}

std::string upperCased(const std::string& text) {
    // Upper-casing can change the number of characters: "ß" becomes "SS".
    const OwnedChars upper(g_utf8_strup(text.c_str(), static_cast<gssize>(text.size())));
    return upper.get();
}

int pangoUnits(double points) {
    return static_cast<int>(std::lround(points * PANGO_SCALE));
}

double points(int units) {
    return static_cast<double>(units) / PANGO_SCALE;
}

std::string weightVariation(double weight) {
    gchar number[G_ASCII_DTOSTR_BUF_SIZE];
    // `g_ascii_dtostr` writes a point whatever the locale. A decimal comma would be taken for a
    // separator in the list of variations.
    return std::string("wght=") + g_ascii_dtostr(number, sizeof number, weight);
}

guint16 channel(double value, double scale) {
    // Written this way round so that NaN also gives 0.
    if (!(value > 0)) return 0;
    // Colours run from 0 to 255 with a scale of 257, so 255 reaches 65535; alpha runs from 0 to 1
    // with a scale of 65535. Capping the value before the product keeps an infinite one from
    // reaching `lround`, and the outer cap catches an alpha above 1.
    return static_cast<guint16>(std::min(std::lround(std::min(value, 255.0) * scale), 65535L));
}

double finiteOr(double value, double fallback) {
    return std::isfinite(value) ? value : fallback;
}

// Lengths that are not numbers would spread through every line position.
TextSettings sanitized(TextSettings settings) {
    settings.tracking = finiteOr(settings.tracking, 0);
    settings.lineSpacing = finiteOr(settings.lineSpacing, 0);
    // A negative or non-finite line height is dropped, and the font's own metrics then set the
    // lines. Zero is kept.
    if (settings.lineHeight && !(std::isfinite(*settings.lineHeight) && *settings.lineHeight >= 0))
        settings.lineHeight.reset();
    return settings;
}

// Start and end are byte offsets into the layout's text, with the end excluded. The list takes
// ownership of the attribute.
void insert(PangoAttrList* list, PangoAttribute* attribute, std::size_t start, std::size_t end) {
    attribute->start_index = static_cast<guint>(start);
    attribute->end_index = static_cast<guint>(end);
    pango_attr_list_insert(list, attribute);
}

// Letter spacing and features over the whole text.
void addTextAttributes(PangoAttrList* list, const Font& font, double tracking) {
    // An attribute with no range set covers the whole text.
    if (tracking != 0 && std::isfinite(tracking))
        pango_attr_list_insert(list, pango_attr_letter_spacing_new(pangoUnits(tracking)));
    if (!font.features.empty()) {
        // The tags "tnum" and "ss01" become "tnum=1,ss01=1".
        std::string features;
        for (const std::string& tag : font.features)
            features += (features.empty() ? "" : ",") + tag + "=1";
        pango_attr_list_insert(list, pango_attr_font_features_new(features.c_str()));
    }
}

void addRunAttributes(PangoAttrList* list, const TextRun& run, std::size_t start, std::size_t end) {
    if (start == end) return;
    if (run.weight) {
        // Only the weight and variations are set, so family and size still come from the base
        // font. A weight of 450.6 asks for 451 as the face weight and 450.6 on the variable axis;
        // NaN falls back to 400.
        PangoFontDescription* description = pango_font_description_new();
        const double clamped = std::isnan(*run.weight) ? 400 : std::clamp(*run.weight, 1.0, 1000.0);
        const int weight = static_cast<int>(std::lround(clamped));
        pango_font_description_set_weight(description, static_cast<PangoWeight>(weight));
        pango_font_description_set_variations(description, weightVariation(clamped).c_str());
        insert(list, pango_attr_font_desc_new(description), start, end);
        // The attribute holds its own copy of the description.
        pango_font_description_free(description);
    }
    if (run.color) {
        const Color& color = *run.color;
        insert(list,
               pango_attr_foreground_new(channel(color.red, 257), channel(color.green, 257),
                                         channel(color.blue, 257)),
               start, end);
        // Pango reads an alpha of 0 as "not set": the faintest it can draw stands in.
        insert(list, pango_attr_foreground_alpha_new(std::max<guint16>(channel(color.alpha, 65535), 1)),
               start, end);
    }
}

// The caller owns the layout returned: `make` hands it to the result, `measureWidth` releases it
// itself. The layout keeps its own hold on the attributes and a copy of the font description.
PangoLayout* newLayout(PangoContext* context, const std::string& text, const CachedFont& base,
                       PangoAttrList* attributes) {
    PangoLayout* layout = pango_layout_new(context);
    pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
    pango_layout_set_font_description(layout, base.description);
    pango_layout_set_attributes(layout, attributes);
    return layout;
}

// Pango spaces letters only between them; CSS and CoreText also after the last one.
double trackedWidth(int logicalWidth, std::size_t length, double tracking) {
    // With a tracking of 2, a logical width of 30 becomes 32; an empty text stays at its logical
    // width.
    return points(logicalWidth) + (length > 0 ? tracking : 0);
}

// A line fits when it measures at most the width plus 0.01, as the web's own layout allows.
// Pango's line breaking counts the spacing after the last letter too, as CSS does.
int wrapWidth(double width) {
    // A width of 100 gives 102410 units instead of 102400. Rounding down keeps the result within
    // the tolerance.
    return static_cast<int>(std::floor((width + 0.01) * PANGO_SCALE));
}

} // namespace

std::shared_ptr<const TextLayout> TextLayout::make(std::shared_ptr<FontSource> fontSource,
                                                   const std::vector<TextRun>& runs,
                                                   const TextSettings& asked, std::optional<double> width) {
    const TextSettings settings = sanitized(asked);
    // Negative: no wrapping. Pango's widths are ints of 1/1024 point, so wider offers are capped.
    const double wrapAt = width && std::isfinite(*width) ? std::clamp(*width, 0.0, 1e6) : -1;
    std::shared_ptr<TextLayout> result(new TextLayout());
    // Set before any layout is added, because the destructor goes through the source to release
    // them.
    result->source = fontSource;
    // A limit of 0 or less counts as one line.
    const int limit = settings.lineLimit ? std::max(*settings.lineLimit, 1) : std::numeric_limits<int>::max();
    fontSource->withContext([&](PangoContext* context) {
        const CachedFont& base = fontSource->font(settings.font);

        std::string text;
        AttrListPtr attributes(pango_attr_list_new());
        addTextAttributes(attributes.get(), settings.font, settings.tracking);
        for (const TextRun& run : runs) {
            std::string piece = validText(run.text);
            if (settings.upperCase) piece = upperCased(piece);
            // Offsets are taken after mending and upper-casing, since both can change the byte
            // length. After "ab", a run "é" covers bytes 2 to 4.
            const std::size_t start = text.size();
            text += piece;
            addRunAttributes(attributes.get(), run, start, text.size());
        }

        PangoLayout* whole = newLayout(context, text, base, attributes.get());
        // Stored at once, so the result releases it even if a later step throws.
        result->layouts.push_back(whole);
        if (wrapAt >= 0) {
            pango_layout_set_width(whole, wrapWidth(wrapAt));
            // Breaks between words, and inside a word only when it does not fit on a line by
            // itself.
            pango_layout_set_wrap(whole, PANGO_WRAP_WORD_CHAR);
        }
        const int count = pango_layout_get_line_count(whole);
        const int kept = std::min(count, limit);
        const bool cut = kept < count;
        const int wholeLines = cut ? kept - 1 : kept;
        for (int i = 0; i < wholeLines; ++i)
            result->placed.push_back({whole, i});
        if (cut) {
            // The rest of the text on one line, ellipsized to the width.
            const auto from =
                static_cast<std::size_t>(pango_layout_get_line_readonly(whole, wholeLines)->start_index);
            std::string rest = text.substr(from);
            // Each break is replaced by a single byte, so the attribute offsets stay right.
            std::replace_if(
                rest.begin(), rest.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
            // Works on a copy, as the whole layout still uses the original list. Removing the
            // first `from` bytes moves the ranges back: with `from` at 40, a run at 50 to 60 lands
            // at 10 to 20.
            AttrListPtr shifted(pango_attr_list_copy(attributes.get()));
            pango_attr_list_update(shifted.get(), 0, static_cast<int>(from), 0);
            PangoLayout* last = newLayout(context, rest, base, shifted.get());
            pango_layout_set_single_paragraph_mode(last, TRUE);
            // Without a width there is nothing to ellipsize to: under a limit of one, "a" and "b"
            // on separate lines become the single line "a b".
            if (wrapAt >= 0) {
                // The ellipsized line, with the spacing after its last letter, stays inside the
                // offer: a cut line is never wider than what it was given.
                const double room = std::max(wrapAt - std::max(settings.tracking, 0.0), 0.0);
                pango_layout_set_width(last, static_cast<int>(std::floor(room * PANGO_SCALE)));
                pango_layout_set_ellipsize(last, settings.truncation == TruncationMode::middle
                                                     ? PANGO_ELLIPSIZE_MIDDLE
                                                     : PANGO_ELLIPSIZE_END);
            }
            result->layouts.push_back(last);
            result->placed.push_back({last, 0});
        }

        // Line positions come from the base font's metrics and not from the glyphs on each line,
        // so a fallback font does not disturb the spacing. Pango gives even an empty text one
        // line, so the height is never that of zero lines.
        const FontMetrics& metrics = base.metrics;
        double first = 0;
        double pitch = 0;
        double height = 0;
        const auto lines = static_cast<double>(result->placed.size());
        if (settings.lineHeight) {
            const LineBox box = cssLineBox(metrics.ascent, metrics.descent, *settings.lineHeight);
            first = box.baseline;
            pitch = box.pitch();
            // Under a limit of one the height is the line height asked for, not the pitch of the
            // line box.
            height = limit == 1 ? *settings.lineHeight : lines * pitch;
        } else {
            // Ascent and descent are rounded separately: 11.6 and 3.2 give 12 + 3 = 15. Three
            // lines with a spacing of 4 then have baselines at 12, 31 and 50 and a height of 3 ×
            // 15 + 2 × 4 = 53.
            const double ascent = std::round(metrics.ascent);
            const double lineHeight = ascent + std::round(metrics.descent);
            first = ascent;
            pitch = lineHeight + settings.lineSpacing;
            height = lines * lineHeight + (lines - 1) * settings.lineSpacing;
        }

        double widest = 0;
        std::vector<std::optional<Rect>> glyphRects;
        for (std::size_t i = 0; i < result->placed.size(); ++i) {
            const Placed& where = result->placed[i];
            PangoLayoutLine* line = pango_layout_get_line_readonly(where.layout, where.line);
            PangoRectangle inkRect;
            PangoRectangle logical;
            pango_layout_line_get_extents(line, &inkRect, &logical);
            TextLine set;
            // A line's start index counts within its own layout, which for the cut line holds
            // `rest` and not the full text.
            const char* own = pango_layout_get_text(where.layout);
            set.text.assign(own + line->start_index, static_cast<std::size_t>(line->length));
            set.baseline = first + static_cast<double>(i) * pitch;
            set.width = trackedWidth(logical.width, set.text.size(), settings.tracking);
            // A cut line that fits once its breaks are spaces is not ellipsized and does not count
            // as truncated.
            set.truncated = where.layout != whole && pango_layout_is_ellipsized(where.layout);
            widest = std::max(widest, set.width);
            // Ink is measured from the logical left edge, matching the draw offset below. A line
            // without ink gets an empty entry, which keeps the indices in step with the lines.
            glyphRects.push_back(inkRect.width > 0 && inkRect.height > 0
                                     ? std::optional<Rect>(makeRect(
                                           points(inkRect.x - logical.x), set.baseline + points(inkRect.y),
                                           points(inkRect.width), points(inkRect.height)))
                                     : std::nullopt);
            result->set.push_back(std::move(set));
            result->drawOffsets.push_back(-points(logical.x));
        }
        // Shorter lines move within the widest by the text's alignment.
        const double share = settings.alignment == HorizontalAlignment::center     ? 0.5
                             : settings.alignment == HorizontalAlignment::trailing ? 1.0
                                                                                   : 0.0;
        std::optional<Rect> inked;
        for (std::size_t i = 0; i < result->set.size(); ++i) {
            // With a widest line of 100, a centred line of 60 moves by 20 and a trailing one by
            // 40.
            const double shift = (widest - result->set[i].width) * share;
            result->drawOffsets[i] += shift;
            // Skipped only after the offset is updated, since a line without ink still has its
            // place.
            if (!glyphRects[i]) continue;
            const Rect glyphs = glyphRects[i]->offsetBy(shift, 0);
            // The first inked line starts the union; starting from an empty rectangle would
            // stretch it to the origin.
            if (!inked) {
                inked = glyphs;
            } else {
                const double minX = std::min(inked->minX(), glyphs.minX());
                const double minY = std::min(inked->minY(), glyphs.minY());
                inked = makeRect(minX, minY, std::max(inked->maxX(), glyphs.maxX()) - minX,
                                 std::max(inked->maxY(), glyphs.maxY()) - minY);
            }
        }
        // The width is that of the widest line, not the width offered.
        result->extent = {widest, height};
        result->ink = inked.value_or(Rect{});
    });
    return result;
}

TextLayout::~TextLayout() {
    source->withContext([this](PangoContext*) {
        for (PangoLayout* layout : layouts)
            g_object_unref(layout);
    });
}

void TextLayout::draw(cairo_t* cr, Point origin, const Color& color) const {
    source->withContext([&](PangoContext*) {
        // Saving and restoring keeps the caller's colour and other state. The colour set here is
        // used where a run has none of its own.
        cairo_save(cr);
        cairo_set_source_rgba(cr, color.red / 255, color.green / 255, color.blue / 255, color.alpha);
        for (std::size_t i = 0; i < placed.size(); ++i) {
            // `origin` is the top left of the text, while Pango draws a line from its baseline.
            cairo_move_to(cr, origin.x + drawOffsets[i], origin.y + set[i].baseline);
            pango_cairo_show_layout_line(cr,
                                         pango_layout_get_line_readonly(placed[i].layout, placed[i].line));
        }
        cairo_restore(cr);
    });
}

double measureWidth(const FontSource& source, const Font& font, double asked, std::string_view text) {
    const double tracking = finiteOr(asked, 0);
    return source.withContext([&](PangoContext* context) {
        const CachedFont& base = source.font(font);
        AttrListPtr attributes(pango_attr_list_new());
        addTextAttributes(attributes.get(), font, tracking);
        PangoLayout* layout = newLayout(context, validText(text), base, attributes.get());
        PangoRectangle logical;
        // No width is set, so nothing wraps, and text with line breaks measures as wide as its
        // widest line.
        pango_layout_get_extents(layout, nullptr, &logical);
        g_object_unref(layout);
        return trackedWidth(logical.width, text.size(), tracking);
    });
}

// The pieces are views into the caller's text, in order and without gaps, so they last only as
// long as that text. "a", a stray 0xFF byte and "b" give three pieces; an empty text gives none.
std::vector<std::string_view> graphemeClusters(std::string_view text) {
    std::vector<std::string_view> clusters;
    while (!text.empty()) {
        const char* end = nullptr;
        // `end` is left at the first fault, or at the end of the text when there is none.
        g_utf8_validate(text.data(), static_cast<gssize>(text.size()), &end);
        const auto valid = static_cast<std::size_t>(end - text.data());
        if (valid > 0) {
            const std::string_view part = text.substr(0, valid);
            const auto characters =
                static_cast<std::size_t>(g_utf8_strlen(part.data(), static_cast<gssize>(valid)));
            // Pango describes the positions between characters, including both ends, so n
            // characters need n + 1 entries.
            std::vector<PangoLogAttr> attributes(characters + 1);
            pango_get_log_attrs(part.data(), static_cast<int>(valid), -1, pango_language_get_default(),
                                attributes.data(), static_cast<int>(attributes.size()));
            const char* start = part.data();
            const char* at = part.data();
            // Starts at 1 because position 0 would close an empty piece. An "e" followed by a
            // combining accent has no cursor position between the two, so both go into one piece
            // of three bytes.
            for (std::size_t i = 1; i <= characters; ++i) {
                at = g_utf8_next_char(at);
                if (attributes[i].is_cursor_position || i == characters) {
                    clusters.emplace_back(start, static_cast<std::size_t>(at - start));
                    start = at;
                }
            }
        }
        text.remove_prefix(valid);
        // A byte that is not UTF-8 stands alone.
        if (!text.empty()) {
            clusters.push_back(text.substr(0, 1));
            text.remove_prefix(1);
        }
    }
    return clusters;
}

} // namespace quorin::ui
