/*
 * Stacks a small note card from back to front: the box with its fill and shadows, the title, the
 * folder badge if the model shows one, and a faint inner edge. Styles are looked up by name and
 * picked for the environment's colour scheme each time the reader runs. The link style gives
 * radius, shadows and height, while the card style gives the fill.
 */
#include "design/WebCompactNoteCard.hpp"

#include "design/NativeChrome.hpp"
#include "design/UiColors.hpp"
#include "design/WebCardShapes.hpp"
#include "design/WebFolderBadge.hpp"
#include "design/WebTextView.hpp"
#include "design/styles/WebStyles.hpp"
#include "ui/Accessibility.hpp"
#include "ui/EnvironmentReader.hpp"
#include "ui/Text.hpp"

#include <limits>

namespace quorin {

ui::View WebCompactNoteCard::body() const {
    // Copies the model instead of capturing `this`, so the view does not depend on the card object
    // staying alive.
    return ui::EnvironmentReader([model = model](const ui::Environment& environment) {
        const bool dark = environment.colorScheme == ui::ColorScheme::dark;
        // The return type is spelled out because a plain lambda would return a copy of the whole
        // style.
        const auto half = [dark](const WebStylePair& pair) -> const WebComputedStyle& {
            return dark ? pair.dark : pair.light;
        };
        const WebComputedStyle& link = half(WebStyles::named("notes.compact.link"));
        const WebComputedStyle& card = half(WebStyles::named("notes.compact.card"));
        const WebComputedStyle& title = half(WebStyles::named("notes.compact.title"));
        const WebComputedStyle& footer = half(WebStyles::named("notes.compact.footer"));
        const NativeChrome* chrome = nativeChrome(environment);
        const WebCornersShape shape{link.radius, link.radius, link.radius, link.radius, 0};
        constexpr double infinity = std::numeric_limits<double>::infinity();

        std::vector<ui::View> layers;
        layers.push_back(WebShapeBox{shape, card.background, visibleShadows(link)});
        // An empty title is replaced by "Untitled". The frame stretches to the full width, which
        // keeps a short title at the leading edge.
        layers.push_back(
            webText(ui::Text(model.title.empty() ? std::string("Untitled") : model.title), textStyle(title))
                .lineLimit(2)
                .environment([ink = toUi(title.color)](ui::Environment& values) { values.foreground = ink; })
                .padding(14)
                .frame(ui::FrameLimits().maxWidth(infinity).aligned(ui::Alignment::leading())));
        if (model.showsFolder) {
            // Without a chrome this is false; with one, the chrome decides whether the footer uses
            // system text.
            const bool system = chrome && chrome->forText();
            const ui::View badge = WebFolderBadge(model.folderName, model.folderColorId, chrome != nullptr);
            // The spacer pushes the badge to the right. The frame takes the full height and aligns
            // to the bottom, and the outer padding then lifts the row 14 points; inside the
            // frame's alignment the sides keep 16 points.
            layers.push_back(webText(ui::HStack({ui::Spacer(0), badge}, ui::VerticalAlignment::center, 8),
                                     cardInterface(textStyle(footer), system))
                                 .environment([ink = toUi(footer.color)](ui::Environment& values) {
                                     values.foreground = ink;
                                 })
                                 .padding({0, 16, 0, 16})
                                 .frame(ui::FrameLimits().maxHeight(infinity).aligned(
                                     {ui::HorizontalAlignment::center, ui::VerticalAlignment::bottom}))
                                 .padding({0, 0, 14, 0}));
        }
        // Added last so that the 5% black edge lies over the layers before it; it has no fill,
        // which would hide them.
        layers.push_back(
            WebShapeBox{shape, std::nullopt, {ShadowLayer{0, 0, 0, 1, RGBA{0, 0, 0, 0.05}, true}}});
        // Top-leading alignment holds the title at the top, while the badge reaches the bottom
        // through its own frame.
        const ui::View stack =
            ui::ZStack(std::move(layers), ui::Alignment::topLeading()).frame(std::nullopt, link.height);
        return noteContent(
            ui::accessibilityElement(stack, ui::Accessibility{model.accessibilityText(), {}, {}, {}, {}}));
    });
}

} // namespace quorin
