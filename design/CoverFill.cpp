/*
 * Chooses what to paint for each kind of cover once the environment is known, so scheme-dependent
 * colours follow light and dark. The cases run in order and return as soon as one can paint. A
 * theme without art falls back to a gradient, then to a plain sunken colour, and a file cover
 * whose picture is absent reaches the neutral fill at the end.
 */
#include "design/CoverFill.hpp"

#include "design/ColorRamps.hpp"
#include "design/CoverArt.hpp"
#include "design/UiColors.hpp"
#include "ui/DynamicColor.hpp"
#include "ui/EnvironmentReader.hpp"
#include "ui/Image.hpp"
#include "ui/Shape.hpp"

namespace quorin {
namespace {

// From the top leading corner to the bottom trailing one.
ui::View diagonal(const RGBA& from, const RGBA& to) {
    return ui::Rectangle().fill(
        ui::LinearGradient{ui::Gradient::evenlySpaced({toUi(from), toUi(to)}), {0, 0}, {1, 1}});
}

ui::View flat(const RGBA& color) {
    return ui::ColorView(toUi(color));
}

} // namespace

RGBA CoverFill::neutral(ColorScheme scheme) {
    return QuorinTokens::Chrome::canvas.resolve(scheme).mix(QuorinTokens::Chrome::heading.resolve(scheme),
                                                            0.93);
}

ui::View CoverFill::body() const {
    // The closure copies the cover but only points to the store, so a store passed in must outlive
    // the view.
    return ui::EnvironmentReader(
        [cover = cover, files = files](const ui::Environment& environment) -> ui::View {
            const ColorScheme scheme = environment.colorScheme;
            if (const auto* art = std::get_if<NoteCover::Theme>(&cover.value)) {
                if (auto picture = CoverArtProvider::of(environment).load(art->id))
                    return ui::ImageView(*picture, ui::ContentMode::fill);
                if (const auto theme = cover.theme()) {
                    const RGBA& accent = theme->accentFor(scheme);
                    // mix keeps the given share of the colour it is called on: 0.45 paper with
                    // 0.55 accent at the start, full accent at the end.
                    return diagonal(theme->paperFor(scheme).mix(accent, 0.45), accent);
                }
                const auto& sunken = QuorinTokens::Chrome::surfaceSunken;
                return ui::ColorView(ui::DynamicColor{toUi(sunken.light), toUi(sunken.dark)});
            }
            if (const auto* color = std::get_if<NoteCover::Color>(&cover.value))
                return color->second ? diagonal(color->first, *color->second) : flat(color->first);
            if (const auto* image = std::get_if<NoteCover::Image>(&cover.value))
                return ui::ImageView(image->box.image, ui::ContentMode::fill);
            if (const auto* file = std::get_if<NoteCover::File>(&cover.value)) {
                CoverFiles& store = files ? *files : CoverFiles::shared();
                // The lookup asks for a missing picture and marks this view as its reader, so the
                // arrival rebuilds it.
                if (auto picture = store.image(file->key))
                    return ui::ImageView(*picture, ui::ContentMode::fill);
            }
            return flat(neutral(scheme));
        });
}

} // namespace quorin
