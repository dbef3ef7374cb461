/*
 * Turns a space, a name and a side length into one square view that shows either a picture or a
 * letter. The picture path screens the record's address, then asks a store for that address, using
 * the environment's store if there is one and the shared one if not. Whenever no image comes back,
 * the letter path runs instead: trim the text, cut it into grapheme clusters, upper-case the
 * first. Both paths end in the same frame, clip and border, so the mark keeps its size when a
 * picture replaces the letter.
 */
#include "menubar-note/views/SpaceMark.hpp"

#include "menubar-note/views/PanelLook.hpp"
#include "menubar-note/views/SpacePictures.hpp"
#include "ui/Accessibility.hpp"
#include "ui/EnvironmentReader.hpp"
#include "ui/Image.hpp"
#include "ui/Shape.hpp"
#include "ui/Text.hpp"
#include "ui/TextLayout.hpp"

#include <glib.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace quorin::menunote {
namespace {

// Blanks, but not line breaks.
bool isBlank(gunichar c) {
    return c == '\t' || g_unichar_type(c) == G_UNICODE_SPACE_SEPARATOR;
}

// The result points into the argument, so the caller's string has to outlive it. A tab and a space
// before "Ada" are cut, but in "Ada \n" the line break stops the backward walk and the space
// before it stays.
std::string_view trimmed(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        const char* at = text.data() + begin;
        const gunichar c = g_utf8_get_char_validated(at, static_cast<gssize>(text.size() - begin));
        // The validating decoder answers -1 for malformed and -2 for incomplete UTF-8; trimming
        // stops there instead of stepping over broken bytes.
        if (c == gunichar(-1) || c == gunichar(-2) || !isBlank(c)) break;
        begin = static_cast<std::size_t>(g_utf8_next_char(at) - text.data());
    }
    std::size_t end = text.size();
    while (end > begin) {
        const char* last = g_utf8_find_prev_char(text.data() + begin, text.data() + end);
        if (!last || !isBlank(g_utf8_get_char(last))) break;
        end = static_cast<std::size_t>(last - text.data());
    }
    return text.substr(begin, end - begin);
}

} // namespace

std::string SpaceMark::initial(const std::optional<NoteSpace>& space, std::string_view name) {
    // A mark name that is set but empty still wins over the name, and so ends as "?".
    const std::string source = space && space->markName ? *space->markName : std::string(name);
    const auto characters = ui::graphemeClusters(trimmed(source));
    if (characters.empty()) return "?";
    const std::string first(characters.front());
    // Upper-casing works on a string, not one character, because the result can be longer: "ß"
    // becomes "SS".
    const std::unique_ptr<gchar, decltype(&g_free)> upper(g_utf8_strup(first.c_str(), -1), g_free);
    return upper ? std::string(upper.get()) : first;
}

double SpaceMark::letterSize(double size) {
    // A side of 24 gives 12; a side of 16 gives 8, which is raised to 9.
    return std::max(9.0, std::round(size * 0.5));
}

ui::View SpaceMark::body() const {
    // The reader captures a copy, since the mark is often a temporary that is gone by the time the
    // environment is read.
    return ui::EnvironmentReader([mark = *this](const ui::Environment& environment) {
        const ui::ColorScheme scheme = environment.colorScheme;
        const ui::Color primary = systemPrimary(scheme);
        std::optional<ui::Image> picture;
        if (const auto address = securePictureAddress(mark.space ? mark.space->imageUrl : std::nullopt)) {
            CoverFiles* store = environment.entries.get(spacePicturesEntry);
            picture = (store ? *store : sharedSpacePictures()).image(*address);
        }
        ui::View content = ui::EmptyView();
        if (picture) {
            content = ui::ImageView(*picture, ui::ContentMode::fill).identifier("space-mark-picture");
        } else {
            const ui::Color ink = panelCssColor("color-heading", scheme, primary);
            const double unlimited = std::numeric_limits<double>::infinity();
            // The unlimited frame lets the tile colour fill the whole square; without it the
            // background would only hug the letter.
            content = panelFont(inked(ui::Text(initial(mark.space, mark.name)).lineLimit(1), ink),
                                FontFamily::ui, letterSize(mark.size), FontWeight::semibold)
                          .frame(ui::FrameLimits().maxWidth(unlimited).maxHeight(unlimited))
                          .background(ui::ColorView(
                              panelCssColor("color-surface-sunken", scheme, primary.opacity(0.06))));
        }
        const ui::Shape shape =
            ui::RoundedRectangle(cornerRadius(mark.size), ui::RoundedCornerStyle::continuous);
        return ui::accessibilityHidden(
            content.frame(mark.size, mark.size)
                .clipShape(shape)
                .overlay(shape.strokeBorder(primary.opacity(0.08), ui::StrokeStyle{1})));
    });
}

ui::View spaceMark(const NoteSpace* space, const std::string& name, double side) {
    // The space is copied, so the pointer has to be valid only during this call.
    return SpaceMark{space ? std::optional<NoteSpace>(*space) : std::nullopt, name, side};
}

} // namespace quorin::menunote
