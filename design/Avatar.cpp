/*
 * Colours come from the scheme found in the environment, so both views do their work inside a
 * reader that holds its own copy of the struct. The avatar chooses a picture or initials first and
 * then sizes and clips either one the same way. The check box reads its binding once per build,
 * and that one value decides fill, edge, tick, spoken value and animation; a click writes the
 * opposite value back through the binding.
 */
#include "design/Avatar.hpp"

#include "design/Motion.hpp"
#include "design/Palette.hpp"
#include "design/QuorinFont.hpp"
#include "design/QuorinGlyph.hpp"
#include "design/UiColors.hpp"
#include "design/WebHover.hpp"
#include "ui/Accessibility.hpp"
#include "ui/Button.hpp"
#include "ui/EnvironmentReader.hpp"
#include "ui/Shape.hpp"
#include "ui/Text.hpp"
#include "ui/TextLayout.hpp"

#include <glib.h>

#include <memory>

namespace quorin {

// Works on grapheme clusters rather than bytes, so a letter built from several code points stays
// whole. " ada  byron king" skips the leading space, takes "a", skips two spaces, takes "b" and
// stops at two words, giving "AB". An empty name, or one of spaces alone, gives an empty string.
std::string Avatar::initials(std::string_view name) {
    std::string first;
    int words = 0;
    std::size_t at = 0;
    while (at < name.size() && words < 2) {
        if (name[at] == ' ') {
            ++at;
            continue;
        }
        std::size_t end = name.find(' ', at);
        if (end == std::string_view::npos) end = name.size();
        const auto characters = ui::graphemeClusters(name.substr(at, end - at));
        if (!characters.empty()) first += characters.front();
        ++words;
        at = end;
    }
    // The returned buffer belongs to the caller, hence the g_free deleter. Upper-casing can
    // lengthen the text: "ß" becomes "SS".
    const std::unique_ptr<gchar, decltype(&g_free)> upper(g_utf8_strup(first.c_str(), -1), g_free);
    return upper ? std::string(upper.get()) : first;
}

ui::View Avatar::body() const {
    return ui::EnvironmentReader([avatar = *this](const ui::Environment& environment) {
        const ui::ColorScheme scheme = environment.colorScheme;
        ui::View face = ui::EmptyView();
        if (avatar.image) {
            face = ui::ImageView(*avatar.image, ui::ContentMode::fill);
        } else {
            // The letters scale with the tile: the default size of 32 gives a 12.8-point font.
            const ui::Font font =
                QuorinFonts::font(FontFamily::ui, 0.4 * avatar.size, FontWeight::semibold, false);
            const ui::Color ink = toUi(Quorin::color.accentSoftInk.resolve(scheme));
            const ui::View letters = ui::Text(initials(avatar.name))
                                         .lineLimit(1)
                                         .environment([font, ink](ui::Environment& values) {
                                             values.font = font;
                                             values.tracking = 0;
                                             values.foreground = ink;
                                         });
            face = ui::ZStack({ui::ColorView(toUi(Quorin::color.accentSoft.resolve(scheme))), letters});
        }
        // Speaks the full name, whether the face shows a picture or initials.
        ui::Accessibility element;
        element.label = avatar.name;
        return ui::accessibilityElement(
            face.frame(avatar.size, avatar.size)
                .clipShape(ui::RoundedRectangle(radius, ui::RoundedCornerStyle::continuous)),
            std::move(element));
    });
}

ui::View Checkbox::body() const {
    // Siblings with equal labels and no identity would end up with the same button name, so they
    // need identities of their own.
    const std::string name = identity.empty() ? "checkbox:" + label : identity;
    return ui::EnvironmentReader([box = *this, name](const ui::Environment& environment) {
        const ui::ColorScheme scheme = environment.colorScheme;
        const bool on = box.isOn.get();
        const ui::Shape shape = ui::RoundedRectangle(radius, ui::RoundedCornerStyle::continuous);
        std::vector<ui::View> layers{
            shape.fill(toUi((on ? Quorin::color.moss : Quorin::color.surface).resolve(scheme))),
            shape.strokeBorder(
                toUi((on ? Quorin::color.checkboxCheckedEdge : Quorin::color.checkboxEdge).resolve(scheme)),
                ui::StrokeStyle{1.5})};
        // Pushed last so that the tick lies over both the fill and the edge. It is white in both
        // schemes.
        if (on)
            layers.push_back(QuorinGlyph::image("checkmark", 11).environment([](ui::Environment& values) {
                values.foreground = {255, 255, 255, 1};
            }));
        const ui::View drawn =
            webHover(ui::ZStack(std::move(layers)).frame(side, side), "hover", radius, "glass-hover", true);
        // A negative inset enlarges the click area without changing the layout: 20 + 2 × 12 makes
        // it 44 on a side. Neighbours closer than that overlap it.
        const ui::ButtonStyle grown = [](const ui::ButtonConfiguration& configuration) {
            return configuration.label.contentShape(ui::Rectangle().inset(-hitOutset));
        };
        // The click reads the binding again instead of using the value captured for drawing, so it
        // inverts what is current at that moment.
        const ui::Binding<bool> isOn = box.isOn;
        ui::Accessibility element;
        element.label = box.label;
        element.value = on ? "Done" : "Not done";
        element.traits.button = true;
        return quorinAnimation(
            ui::accessibilityElement(ui::Button(
                                         name, drawn, [isOn] { isOn.set(!isOn.get()); }, grown),
                                     std::move(element)),
            0.14, on);
    });
}

} // namespace quorin
