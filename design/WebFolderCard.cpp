/*
 * Draws a folder card from stacked layers whose positions are fractions of the card's width, so it
 * scales as a whole. The card's body first records hover changes in its state, then a geometry
 * reader supplies the width for a Drawing. At rest, with a picture store available, the shadow and
 * the folder are shown as two cached pictures; otherwise the same Drawing methods are laid out
 * live with the lift animation. Both routes share the drawing code, so a change there shows in
 * both, and whatever alters the look at rest must also be reflected in the picture keys.
 */
#include "design/WebFolderCard.hpp"

#include "design/CardHover.hpp"
#include "design/CardPicture.hpp"
#include "design/CoverFiles.hpp"
#include "design/CubicBezier.hpp"
#include "design/NativeChrome.hpp"
#include "design/ShadowTokens.hpp"
#include "design/UiColors.hpp"
#include "design/WebCardAspect.hpp"
#include "design/WebCardEnvironment.hpp"
#include "design/WebCardShapes.hpp"
#include "design/WebClampedText.hpp"
#include "design/WebFolderCardParts.hpp"
#include "design/WebNoteCard.hpp"
#include "design/WebTextView.hpp"
#include "ui/Accessibility.hpp"
#include "ui/Animation.hpp"
#include "ui/GeometryReader.hpp"
#include "ui/Shape.hpp"
#include "ui/Stateful.hpp"
#include "ui/Text.hpp"

namespace quorin {
namespace {

using ui::View;

// Space kept around the card for parts that reach past its edges. It is used both for the
// compositing layer in Drawing and for the side and bottom insets of the cached shadow.
constexpr double room = 48;
constexpr double lift = 4;
// These three tables are indexed by a note's position, so each needs at least folderPeekingNotes
// entries.
constexpr double rotations[] = {-1.6, 3.0, -3.4, 2.4, -2.6};
constexpr double jitters[] = {0, 0.03, -0.025, 0.02, -0.015};
// Fractions of a note's height. On a card 200 wide a note is 140 * 27 / 25 = 151.2 high, so the
// first rises 7.56 and the fifth 1.512.
constexpr double rises[] = {0.05, 0.035, 0.025, 0.015, 0.01};

ui::Animation liftCurve(double duration) {
    constexpr CubicBezier curve{0.2, 0.8, 0.2, 1};
    return ui::Animation([curve](double time) { return curve.value(time); }, duration);
}

struct Drawing {
    const FolderCardModel& model;
    double labelScale;
    bool menuRoom;
    bool phone;
    // The surroundings' chrome asks for system text.
    bool textChrome;
    ui::ColorScheme scheme;
    // The side of the square card; heights are fractions of it too.
    double w;

    // One hundredth of the width, for paddings that scale with the card.
    double u() const { return w / 100; }

    // The shadow is cast by a plate that starts 16% of the way down the back. If the back's top is
    // 0.1, the plate starts at 0.1 + 0.9 * 0.16 = 0.244: on a card 200 wide it is offset 48.8 and
    // 151.2 high, ending at the card's bottom. The outer square frame gives it the same origin as
    // the body.
    View shadowPlate() const {
        const double top = folderBackTop(model.subfolders);
        const double plate = top + (1 - top) * 0.16;
        std::vector<ShadowLayer> layers;
        // Goes in ahead of the resting layers, and only in the dark scheme.
        if (scheme == ui::ColorScheme::dark)
            layers.push_back(ShadowLayer{0, 0, 0, 1, RGBA{255, 255, 255, 0.04}, false});
        const auto& resting = QuorinTokens::Shadow::resting().resolve(scheme);
        layers.insert(layers.end(), resting.begin(), resting.end());
        return WebShapeBox{WebCornersShape{14, 14, 14, 14, 0}, std::nullopt, layers}
            .body()
            .frame(w, (1 - plate) * w)
            .offset(0, plate * w)
            .frame(w, w, ui::Alignment::topLeading());
    }

    View back(const RGBA& tint, bool sheet, double width, double height) const {
        // The gradient runs from the top left corner to the bottom right, so its angle follows the
        // sheet's proportions.
        const auto [from, to] = folderBackGradient(tint, sheet, scheme);
        return ui::Shape(FrostBackShape{14}.path({{0, 0}, {width, height}}))
            .fill(ui::LinearGradient{ui::Gradient::evenlySpaced({toUi(from), toUi(to)}), {0, 0}, {1, 1}})
            .frame(width, height);
    }

    View notes(bool lifted) const {
        std::vector<View> shown;
        const double noteWidth = 0.7 * w, noteHeight = 0.7 * w * 27 / 25;
        const double top = model.subfolders >= 1 ? 0.07 : 0.03;
        // The lower of the two counts, which also keeps k within the tables above. A folder
        // without notes gives an empty stack.
        for (std::size_t k = 0; k < std::min(model.notes.size(), folderPeekingNotes); ++k) {
            // Subtracted from the vertical offset below, so a larger value moves the note up.
            const double rise = lifted ? noteHeight * rises[k] : 0;
            // State is kept by position, not by note. The tilt turns about the middle of the
            // bottom edge, so the note's foot stays put while its top swings. On a card 200 wide
            // without subfolders, the third note lands at x = (0.15 - 0.025) * 200 = 25 and y =
            // (0.03 + 0.028) * 200 = 11.6.
            const View note =
                ui::Stateful("folder-note|" + std::to_string(k),
                             [note = model.notes[k], noteWidth, noteHeight](const ui::StateScope&) {
                                 return WebFolderNote{note}.body().frame(noteWidth, noteHeight);
                             })
                    .rotationEffect(rotations[k], {0.5, 1})
                    .offset((0.15 + jitters[k]) * w, (top + 0.014 * double(k)) * w - rise);
            // The notes take 0.3 to slide, longer than the card's own 0.2, so they are still
            // settling when the card has stopped.
            shown.push_back(ui::animation(note, liftCurve(0.3), lifted));
        }
        return ui::ZStack(std::move(shown), ui::Alignment::topLeading());
    }

    View front() const {
        // Together with WebFolderCard::frontTop this has to make 1: 0.45 + 0.55 puts the panel's
        // bottom on the card's bottom edge.
        const double fh = 0.55 * w;
        const FolderFrontColors colors = folderFrontColors(folderCardTint(model.colorId, scheme), scheme);
        const bool night = scheme == ui::ColorScheme::dark;
        // The last argument tells the label layout whether the edited line will take up part of
        // the panel.
        const FolderCardLabel label =
            folderCardLabel(w, labelScale, phone, menuRoom, !model.editedText.empty());
        const WebFontFamily family = textChrome ? WebFontFamily::system : WebFontFamily::sans;
        const double spacing = textChrome ? 0 : WebTextStyle::bodyLetterSpacing;
        // Turns on tabular figures, so digits take equal widths and the text does not shift as a
        // count changes.
        const auto tabular = [](const View& view) {
            return view.environment([](ui::Environment& values) { values.font.features.push_back("tnum"); });
        };
        const WebTextStyle meta{family, label.metaSize, label.metaLeading, 400, spacing};
        const WebTextStyle edited{family, 10, 13.333333333333334, 400, spacing};
        // The spacer takes up the free height, which keeps the name and count at the top and
        // pushes the edited text to the bottom.
        std::vector<View> lines{
            WebClampedText(model.name,
                           {WebFontFamily::display, label.nameSize, label.nameLeading, 600, -0.096},
                           label.nameLines, label.nameWidth, ui::HorizontalAlignment::leading, false),
            ui::EmptyView().frame(std::nullopt, u()),
            webText(tabular(ui::Text(model.countText())), meta)
                .lineLimit(1)
                .truncationMode(ui::TruncationMode::tail)
                .opacity(0.9),
            ui::Spacer(0)};
        if (!model.editedText.empty())
            lines.push_back(webText(tabular(ui::Text(model.editedText)), edited)
                                .lineLimit(1)
                                .truncationMode(ui::TruncationMode::tail)
                                .opacity(0.85));
        // The block is 0.86 of the width and set in by 7 hundredths, leaving 7 on the right as
        // well. On a card 200 wide it is 172 wide and 110 - 24 = 86 high. The maximum with 0 keeps
        // the height from going negative.
        const View text =
            ui::VStack(std::move(lines), ui::HorizontalAlignment::leading, 0)
                .environment([ink = toUi(colors.label)](ui::Environment& values) { values.foreground = ink; })
                .frame(0.86 * w, std::max(0.0, fh - 12 * u()), ui::Alignment::topLeading())
                .offset(7 * u(), 6.4 * u());
        const ui::Shape panel = ui::RoundedRectangle(14);
        // Stacked from the bottom up: the tinted gradient, a faint light spreading from the top
        // left corner, the border, then the text. The clip cuts whatever would pass the rounded
        // corners.
        return ui::ZStack(
                   {panel.fill(ui::LinearGradient{
                        ui::Gradient::evenlySpaced({toUi(colors.top), toUi(colors.bottom)}),
                        {0.5, 0},
                        {0.5, 1}}),
                    panel.fill(
                        ui::EllipticalGradient{ui::Gradient::evenlySpaced({ui::Color{255, 255, 255, 0.031},
                                                                           ui::Color{255, 255, 255, 0}}),
                                               {0, 0},
                                               0,
                                               0.9}),
                    panel.strokeBorder(ui::Color{255, 255, 255, night ? 0.08 : 0.275}, ui::StrokeStyle{}),
                    text},
                   ui::Alignment::topLeading())
            .frame(w, fh, ui::Alignment::topLeading())
            .clipShape(panel);
    }

    View body(bool lifted) const {
        std::vector<View> backs;
        // The extra sheets go in first and so lie behind the folder's own back. The inset counts
        // on both sides: with inset 0.05 and drop 0.1, a card 200 wide gets a sheet of 180 by 180
        // at (10, 20), which still ends at the card's bottom.
        for (const FolderBackSheet& sheet : folderBackSheets(model, scheme))
            backs.push_back(back(sheet.tint, true, (1 - 2 * sheet.inset) * w, (1 - sheet.drop) * w)
                                .offset(sheet.inset * w, sheet.drop * w));
        const double top = folderBackTop(model.subfolders);
        backs.push_back(
            back(folderCardTint(model.colorId, scheme), false, w, (1 - top) * w).offset(0, top * w));
        // The backs are composited before the opacity is applied, so they fade as one sheet and do
        // not show through one another. The padding enlarges the outer compositing layer by 48 on
        // each side, so tilted or raised notes are not cut at the card's edge, and the negative
        // padding then restores the layout size.
        const View group = ui::ZStack({ui::ZStack(std::move(backs), ui::Alignment::topLeading())
                                           .frame(w, w, ui::Alignment::topLeading())
                                           .compositingGroup()
                                           .opacity(0.85),
                                       notes(lifted)},
                                      ui::Alignment::topLeading())
                               .frame(w, w, ui::Alignment::topLeading())
                               .padding(room)
                               .compositingGroup()
                               .padding(-room);
        // The front is placed after the group and outside it, so it covers the lower part of the
        // notes and does not take on the backs' opacity.
        return ui::ZStack({group, front().offset(0, WebFolderCard::frontTop * w)},
                          ui::Alignment::topLeading())
            .frame(w, w, ui::Alignment::topLeading());
    }
};

} // namespace

View WebFolderNote::body() const {
    // The overrides keep the surrounding card's phone layout and menu room from reaching the
    // miniature, which would otherwise inherit them from the environment. Without hit testing, the
    // pointer meets the folder card and not the note.
    return WebNoteCard(note.card(), false, false)
        .body()
        .environment([](ui::Environment& values) {
            values.entries.set(webPhoneCards, false);
            values.entries.set(webCardMenuRoom, 0.0);
            values.entries.set(webCardMiniature, true);
        })
        .allowsHitTesting(false);
}

View WebFolderCard::body() const {
    return ui::Stateful("web-folder-card|" + model.id, [card = *this](const ui::StateScope& scope) {
        const ui::Environment& environment = scope.environment();
        CardPictures* store = cardPictures(environment);
        const auto hover = scope.state<CardHoverState>("hover", {});
        // Remembers the hover value of the previous build. It starts empty, so a card first built
        // under the pointer does not count as a change.
        const auto seen = scope.state<std::optional<bool>>("hovered", std::nullopt);
        if (seen.get() && *seen.get() != card.hovered && scope.clock())
            cardHoverChanged(hover.binding(), card.hovered, store != nullptr, *scope.clock());
        // Stored after the comparison, so one change is reported once. It is stored even without a
        // clock, in which case the change is not reported later.
        seen.set(card.hovered);
        const CardHoverState state = hover.get();
        const NativeChrome* chrome = nativeChrome(environment);
        const bool phone = environment.entries.get(webPhoneCards);
        // Two separate facts are kept: a chrome may be present without asking for system text. The
        // body key uses its presence, the drawing its text setting.
        const bool textChrome = chrome && chrome->forText();
        const bool hasChrome = chrome != nullptr;
        const double shadowScale = environment.nativeShadowScale;
        const ui::ColorScheme scheme = environment.colorScheme;

        const View reader = ui::GeometryReader([=](ui::Size size) -> View {
            const FolderCardModel& model = card.model;
            const Drawing drawing{model,      card.labelScale, card.menuRoom, phone,
                                  textChrome, scheme,          size.width};
            // The pictures stand in only when the card is neither hovered nor marked live in its
            // hover state. Without a store the card is drawn live throughout.
            if (store && !card.hovered && !state.live) {
                // Takes in the subfolder count and the shadow scale but none of the folder's name,
                // colour or notes, because the shadow plate depends on none of those.
                const std::string shadowKey = folderShadowKey(model.subfolders, shadowScale);
                // The callback tells the key which cover images are available, so a picture made
                // before a cover arrived need not be reused afterwards.
                const std::string bodyKey = folderBodyKey(
                    model, card.labelScale, card.menuRoom, phone, hasChrome,
                    [](const std::string& key) { return CoverFiles::shared().image(key).has_value(); });
                // The shadow picture has wide margins at the sides and bottom, where the shadow
                // spreads, while the body needs just 8 all round. The closures draw the same
                // unlifted layers as the live route.
                return ui::ZStack({CardPicture(
                                       shadowKey, {0, room, 64, room}, true,
                                       [drawing] { return drawing.shadowPlate(); }, *store),
                                   CardPicture(
                                       bodyKey, ui::EdgeInsets::all(8), true,
                                       [drawing] { return drawing.body(false); }, *store)},
                                  ui::Alignment::topLeading());
            }
            const bool lifted = cardLifted(state, card.hovered, store != nullptr);
            // Shadow and body share one stack, so the offset of -4 raises them together.
            const View live =
                ui::ZStack({drawing.shadowPlate(), drawing.body(lifted)}, ui::Alignment::topLeading())
                    .frame(size.width, size.height, ui::Alignment::topLeading())
                    .offset(0, lifted ? -lift : 0);
            return ui::animation(live, liftCurve(0.2), lifted);
        });
        // The whole card is presented as a single link with one text, so assistive tools do not
        // depend on the layers or on whether pictures or live drawing are showing.
        ui::Accessibility element{card.model.accessibilityText(), {}, {}, {}, {}};
        element.traits.link = true;
        // An aspect of 1 gives the reader a square, which Drawing relies on when it derives
        // heights from the width.
        return ui::accessibilityElement(noteContent(aspectFit(reader, WebFolderCard::aspect)),
                                        std::move(element));
    });
}

} // namespace quorin
