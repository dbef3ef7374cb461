/*
 * Builds the picture behind a note card as layers stacked from back to front, and the key that
 * picture is shared under. webNoteCardShadow reads the title and paper colours of the scheme from
 * the style table, adds turned sheets for the stack look or index tabs for the tabs look, and puts
 * the animated shadow box on last. The key takes its look from noteShadowKind, so a look given its
 * own backdrop needs its own kind there too.
 */
#include "design/WebNoteCardShadow.hpp"

#include "design/CubicBezier.hpp"
#include "design/ShadowTokens.hpp"
#include "design/ShortestNumber.hpp"
#include "design/UiColors.hpp"
#include "design/WebCardShapes.hpp"
#include "design/styles/WebStyles.hpp"
#include "ui/Animation.hpp"
#include "ui/Shape.hpp"

namespace quorin {
namespace {

const WebComputedStyle& cardStyle(const WebStylePair& pair, ColorScheme scheme) {
    return scheme == ColorScheme::dark ? pair.dark : pair.light;
}

ui::Color shown(const RGBA& color) {
    return toUi(color);
}

// A sheet of the stack look: behind the card, turned about its centre.
ui::View sheet(const RGBA& fill, double degrees, double dx, double dy, double w, double h,
               ColorScheme scheme) {
    std::vector<ShadowLayer> shadows{ShadowLayer{0, 0, 0, 1, RGBA{0, 0, 0, 0.08}, true}};
    // The sheets keep the resting shadow even while the card is lifted; only the box in
    // webNoteCardShadow changes.
    const auto& resting = QuorinTokens::Shadow::resting().resolve(scheme);
    shadows.insert(shadows.end(), resting.begin(), resting.end());
    return WebShapeBox{WebCornersShape::noteCard, fill, shadows}
        .body()
        .frame(0.97 * w, 0.98 * h)
        .frame(w, h)
        .rotationEffect(degrees)
        .offset(dx, dy);
}

// The strip is 5 u wide and starts 2 u inside the card's right edge, so 3 u stick out. It runs
// from 0.12 h to 0.74 h, the 0.62 h that noteCardTabs shares out.
ui::View tabs(const RGBA& title, const RGBA& paper, double w, double h) {
    const double u = w / 100;
    const NoteCardTabs sizes = noteCardTabs(w, h);
    const WebCornersShape corners{0, 4, 4, 0, 0};
    const auto tab = [&](const RGBA& color, double height) {
        return ui::Shape(corners.path({{0, 0}, {5 * u, height}})).fill(shown(color)).frame(5 * u, height);
    };
    return ui::VStack({tab(title, sizes.first), tab(title.oklabMix(paper, 0.30), sizes.rest),
                       tab(title.oklabMix(paper, 0.16), sizes.rest)},
                      ui::HorizontalAlignment::center, 1.4 * u)
        .frame(5 * u, std::nullopt)
        .offset(w - 2 * u, 0.12 * h);
}

} // namespace

std::string_view noteShadowKind(NoteCardLook look) {
    if (look == NoteCardLook::stack) return "stack";
    if (look == NoteCardLook::tabs) return "tabs";
    return "plain";
}

std::string noteShadowKey(NoteCardLook look, bool phone, double shadowScale) {
    return "note-shadow|" + std::string(noteShadowKind(look)) + "|" + (phone ? "true" : "false") + "|" +
           roundTripNumber(shadowScale);
}

// Solves 1.2 t + t + t plus two gaps of 1.4 u for 0.62 h. For a card of 100 × 100, t is (62 - 2.8)
// / 3.2 = 18.5 and the first tab 22.2. The gap here must match the spacing in tabs().
NoteCardTabs noteCardTabs(double w, double h) {
    const double t = (0.62 * h - 2.8 * (w / 100)) / 3.2;
    return {1.2 * t, t};
}

ui::View webNoteCardShadow(NoteCardLook look, bool lifted, double w, double h, ColorScheme scheme) {
    const RGBA title = cardStyle(WebStyles::named("notes.card.title"), scheme).color;
    const RGBA paper = cardStyle(WebStyles::named("notes.card.sheet"), scheme).background;
    std::vector<ui::View> layers;
    if (look == NoteCardLook::stack) {
        // The sheet turned further goes in first, so it lies behind the other one.
        layers.push_back(sheet(title.oklabMix(paper, 0.16), 5, 0.03 * w, 0.02 * h, w, h, scheme));
        layers.push_back(sheet(title.oklabMix(paper, 0.09), -3.5, 0, 0.01 * h, w, h, scheme));
    }
    if (look == NoteCardLook::tabs) layers.push_back(tabs(title, paper, w, h));
    const std::vector<ShadowLayer> outer =
        lifted ? QuorinTokens::Shadow::lifted().resolve(scheme)
               : visibleShadows(cardStyle(WebStyles::named("notes.card.link"), scheme));
    constexpr CubicBezier curve{0.2, 0.8, 0.2, 1};
    const ui::Animation lift([curve](double time) { return curve.value(time); }, noteCardLiftDuration);
    layers.push_back(ui::animation(
        WebShapeBox{WebCornersShape::noteCard, std::nullopt, outer}.body().frame(w, h), lift, lifted));
    return ui::ZStack(std::move(layers), ui::Alignment::topLeading())
        .frame(w, h, ui::Alignment::topLeading());
}

} // namespace quorin
