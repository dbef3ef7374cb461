/*
 * Draws the face of a note card in layers: a page behind, the cover body with its spine and panel,
 * an edge, and a bookmark for the ribbon look. noteCardColors settles the colours first, then a
 * short-lived Face builds the parts, with many measures in hundredths of the card's width so that
 * they scale with it. The panel holds a column of title, date, excerpt and footer. The excerpt
 * gets the height the others leave and asks noteCardExcerptLines for lines already broken to fit.
 */
#include "design/WebNoteCardFace.hpp"

#include "design/CardPapers.hpp"
#include "design/CardTextLines.hpp"
#include "design/CoverFiles.hpp"
#include "design/CoverFill.hpp"
#include "design/FolderGlyph.hpp"
#include "design/UiColors.hpp"
#include "design/WebCardShapes.hpp"
#include "design/WebClampedText.hpp"
#include "design/WebExcerpt.hpp"
#include "design/WebLineLayout.hpp"
#include "design/WebNoteCardShadow.hpp"
#include "design/WebTextView.hpp"
#include "design/styles/WebStyles.hpp"
#include "ui/Accessibility.hpp"
#include "ui/GeometryReader.hpp"
#include "ui/Shape.hpp"
#include "ui/Text.hpp"

#include <glib.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace quorin {
namespace {

using ui::View;

constexpr double infinity = std::numeric_limits<double>::infinity();

const WebComputedStyle& cardStyle(const WebStylePair& pair, ColorScheme scheme) {
    return scheme == ColorScheme::dark ? pair.dark : pair.light;
}

View inked(const View& view, const RGBA& color) {
    return view.environment([ink = toUi(color)](ui::Environment& values) { values.foreground = ink; });
}

View line(const std::string& text, const WebTextStyle& style) {
    return webText(ui::Text(text), style).lineLimit(1).truncationMode(ui::TruncationMode::tail);
}

View cardShape(const RGBA& color, double w, double h) {
    return ui::Shape(WebCornersShape::noteCard.path({{0, 0}, {w, h}})).fill(toUi(color)).frame(w, h);
}

std::optional<std::pair<RGBA, RGBA>> noteColors(const NoteCardModel& model, ColorScheme scheme) {
    // Own colours count only as a pair: a note with a paper but no ink goes on to the cover's
    // theme. Next come the colours known for a cover file; if there are none, the empty result
    // sends noteCardColors to the standard styles.
    if (model.paper && model.ink) return std::pair{model.paper->resolve(scheme), model.ink->resolve(scheme)};
    if (const auto theme = model.cover.theme())
        return std::pair{theme->paperFor(scheme), theme->inkFor(scheme)};
    if (const auto* file = std::get_if<NoteCover::File>(&model.cover.value))
        if (const auto colors = CoverFiles::shared().colors(file->key))
            return std::pair{colors->paper.resolve(scheme), colors->ink.resolve(scheme)};
    return std::nullopt;
}

// Holds references to the model and the context, so a Face must not outlive the call that made it.
// Views that build later, as the excerpt does, have to copy what they need instead of capturing
// this.
struct Face {
    const NoteCardModel& model;
    bool unsynced;
    const NoteCardFaceContext& context;
    NoteCardColors colors;
    double w, h, u;

    bool underChrome() const { return context.chrome.has_value(); }
    double spacing() const { return underChrome() ? 0 : WebTextStyle::bodyLetterSpacing; }

    std::string title() const { return model.title.empty() ? std::string("Untitled") : model.title; }

    View titleRow() const {
        // Phones use fixed sizes; elsewhere the type scales with the card. At a width of 200, u is
        // 2, the size 13.8 and the line height 16.836.
        const WebTextStyle style =
            context.phone ? WebTextStyle{WebFontFamily::display, 17, 22, 600, -0.085}
                          : WebTextStyle{WebFontFamily::display, 6.9 * u, 1.22 * 6.9 * u, 500, 0.0345 * u};
        const double width = noteCardTitleWidth(w, context.menuRoom);
        return inked(
                   WebClampedText(title(), style, 2, width, ui::HorizontalAlignment::leading, context.phone),
                   colors.ink)
            .frame(ui::FrameLimits().maxWidth(infinity).aligned(ui::Alignment::leading()));
    }

    View memoHeader() const {
        std::string upper = title();
        gchar* folded = g_utf8_strup(upper.c_str(), -1);
        upper = folded;
        g_free(folded);
        const bool phone = context.phone;
        const WebTextStyle style{WebFontFamily::mono, phone ? 12 : 4 * u, phone ? 16 : 5.2 * u, 500,
                                 phone ? 0.72 : 0.24 * u};
        // Paper and ink trade places here, giving paper-coloured text on an ink label. The
        // background is applied before the full-width frame, so the label hugs its text.
        const View label =
            inked(webText(ui::Text(upper), style).lineLimit(2), colors.paper)
                .padding({phone ? 4 : 1.2 * u, phone ? 8 : 2.4 * u, phone ? 4 : 1.2 * u, phone ? 8 : 2.4 * u})
                .background(ui::RoundedRectangle(4).fill(toUi(colors.ink)));
        return label.frame(ui::FrameLimits().maxWidth(infinity).aligned(ui::Alignment::leading()));
    }

    View excerpt() const {
        const std::string text = NoteCardView::previewText(model.preview, model.excerpt);
        const WebTextStyle style{WebFontFamily::sans, 4.25 * u, 5.9 * u, 400, spacing()};
        const bool phone = context.phone;
        // Capturing this reference by value copies the whole context into the closure, which may
        // run when the Face is gone.
        const NoteCardFaceContext& around = context;
        // The card's width, not the excerpt's, since noteCardExcerptLines derives its unit from
        // it; the room for the text goes in separately as `area`.
        const double width = w;
        const RGBA ink = colors.excerpt;
        View lines = ui::GeometryReader([text, style, phone, around, width, ink](ui::Size area) {
            if (text.empty())
                return inked(webText(ui::Text("Empty page").environment([](ui::Environment& values) {
                                 values.font.italic = true;
                             }),
                                     style)
                                 .lineLimit(1),
                             ink)
                    .frame(area.width, area.height, ui::Alignment::topLeading());
            std::vector<View> rows;
            for (const std::string& shown : noteCardExcerptLines(text, width, area, phone, around))
                rows.push_back(line(shown, style));
            return inked(ui::VStack(std::move(rows), ui::HorizontalAlignment::leading, 0), ink)
                .frame(area.width, area.height, ui::Alignment::topLeading());
        });
        // The rules repeat at 5.9u, the excerpt's line height, so that text and rules keep step.
        // The two values have to change together.
        if (model.look() == NoteCardLook::index)
            lines = lines.background(RuledLines{5.9 * u, RGBA{120, 160, 210, 0.35}}.body());
        // Takes every point the rows above and the footer leave.
        return lines.frame(ui::FrameLimits().minHeight(0).maxHeight(infinity))
            .identifier("note-card-excerpt");
    }

    WebTextStyle footerStyle() const {
        // A miniature shrinks its footer with the card, to a size of 3.8 at a width of 100; other
        // cards keep 10 at any width.
        return context.miniature ? WebTextStyle{WebFontFamily::sans, 3.8 * u, 1.55 * 3.8 * u, 400, spacing()}
                                 : WebTextStyle{WebFontFamily::sans, 10, 13.333333333333334, 400, spacing()};
    }

    View footer() const {
        const WebTextStyle style = footerStyle();
        std::vector<View> items;
        if (unsynced) {
            const WebTextStyle mark{WebFontFamily::sans, 12, 16, 500, spacing()};
            // The dot is filled with the inherited foreground, so the one inked call colours both
            // it and the words.
            items.push_back(inked(ui::HStack({ui::Circle().fill(ui::ForegroundStyle{}).frame(6, 6),
                                              line("Waiting to sync", mark)},
                                             ui::VerticalAlignment::center, 4),
                                  colors.ink));
        }
        items.push_back(inked(line(model.timeText, style), colors.time)
                            .frame(ui::FrameLimits().maxWidth(infinity).aligned(ui::Alignment::leading())));
        if (model.showsFolder) {
            std::vector<View> chip;
            if (model.folderName) {
                chip.push_back(FolderGlyph(model.folderColorId, 1.15 * style.size, FolderGlyph::Kind::notes));
                chip.push_back(line(*model.folderName, style));
            } else {
                chip.push_back(line("Draft", style));
            }
            // Follows the card's width but, outside miniatures, stops at 14: a width of 150 gives
            // 12.9, raised to 14, and 200 gives 17.2.
            const double height = context.miniature ? 8.6 * u : std::max(14.0, 8.6 * u);
            // Padding and height come first, then the fill, and the width cap last, so the fill
            // fits the chip and not the whole allowance. The cap is about 50.7u, or 101 at a width
            // of 200.
            items.push_back(
                inked(ui::HStack(std::move(chip), ui::VerticalAlignment::center, 1.8 * u), colors.ink)
                    .padding({0, context.miniature ? 3 * u : 4, 0, context.miniature ? 3 * u : 4})
                    .frame(std::nullopt, height)
                    .background(ui::RoundedRectangle(4).fill(toUi(colors.chip)))
                    .frame(
                        ui::FrameLimits().maxWidth(87 * u * 0.62 * 0.94).aligned(ui::Alignment::trailing())));
        }
        return ui::HStack(std::move(items), ui::VerticalAlignment::center, 2 * u)
            .identifier("note-card-footer");
    }

    View column() const {
        const NoteCardLook look = model.look();
        std::vector<View> rows;
        rows.push_back(look == NoteCardLook::memo ? memoHeader() : titleRow());
        if (look == NoteCardLook::index) {
            rows.push_back(ui::EmptyView().frame(std::nullopt, 2.4 * u));
            rows.push_back(
                ui::ColorView(toUi(RGBA{232, 142, 142, 1}))
                    .frame(ui::FrameLimits().maxWidth(infinity).minHeight(0.5 * u).maxHeight(0.5 * u)));
        }
        if (!context.phone) {
            const WebTextStyle created = cardInterface(
                {WebFontFamily::sans, 5.3 * u, 1.3 * 5.3 * u, 400, WebTextStyle::bodyLetterSpacing},
                context.chrome && !context.chrome->brandText);
            rows.push_back(ui::EmptyView().frame(std::nullopt, u));
            rows.push_back(
                inked(line(model.createdText, created), colors.excerpt)
                    .frame(ui::FrameLimits().maxWidth(infinity).aligned(ui::Alignment::leading())));
        }
        rows.push_back(ui::EmptyView().frame(std::nullopt, 4.6 * u));
        // Of these rows the excerpt is the one that stretches in height, which keeps the footer at
        // the bottom however short the text is.
        rows.push_back(excerpt());
        rows.push_back(ui::EmptyView().frame(std::nullopt, 3.5 * u));
        rows.push_back(footer());
        return ui::VStack(std::move(rows), ui::HorizontalAlignment::leading, 0)
            .padding({8 * u, 7 * u, 6 * u, 6 * u});
    }

    View panel(double width, double height) const {
        const NoteCardLook look = model.look();
        std::vector<View> layers{ui::ColorView(toUi(colors.paper))};
        if (look == NoteCardLook::graph)
            layers.push_back(GraphPaper{6 * u, colors.ink.oklabMix(colors.paper, 0.09)}.body());
        if (look == NoteCardLook::pocket) {
            // At a height of 300 the pocket is 132 tall. It is framed to its own size and then to
            // the whole panel with bottom alignment, which sets it on the lower edge; the column
            // is added later and so lies over it.
            const double pocket = 0.44 * height;
            layers.push_back(
                ui::ColorView(toUi(colors.ink.opacity(0.14)))
                    .overlay(
                        ui::ColorView(toUi(colors.ink.oklabMix(colors.paper, 0.07))).frame(std::nullopt, 1),
                        ui::Alignment::top())
                    .frame(width, pocket)
                    .frame(width, height, {ui::HorizontalAlignment::center, ui::VerticalAlignment::bottom}));
        }
        layers.push_back(column().frame(width, height, ui::Alignment::topLeading()));
        return ui::ZStack(std::move(layers), ui::Alignment::topLeading()).frame(width, height);
    }

    View spine(double width, double height) const {
        // A plain cover takes the spine's own style. Other covers are drawn at the spine's size
        // and clipped to it, so their fill cannot spill onto the panel.
        const bool plain = std::holds_alternative<NoteCover::Plain>(model.cover.value);
        const View fill =
            plain ? ui::ColorView(
                        toUi(cardStyle(WebStyles::named("notes.card.spine"), context.scheme).background))
                  : CoverFill(model.cover).body().frame(width, height).clipShape(ui::Rectangle());
        return fill.frame(width, height)
            .overlay(ui::ColorView(toUi(RGBA{0, 0, 0, 0.06})).frame(1, height), ui::Alignment::trailing());
    }

    View spiral(double bodyWidth, double bodyHeight) const {
        std::vector<View> rings;
        // A spacer goes between rings but not before the first, so the nine rings spread evenly
        // with one at each end of the column.
        for (int ring = 0; ring < 9; ++ring) {
            if (ring > 0) rings.push_back(ui::Spacer(0));
            rings.push_back(ui::ZStack({ui::Circle().fill(toUi(colors.paper)),
                                        ui::Circle().fill(toUi(colors.ink.opacity(0.82))).padding(-0.6 * u)})
                                .padding(0.6 * u)
                                .frame(2.6 * u, 2.6 * u));
        }
        // The column is 0.88 of the body's height and starts 0.06 down, which leaves 0.06 below.
        // Across, 0.0375 is half the spine's 0.075 share and 1.3u half a ring's 2.6u, so the rings
        // are centred on the spine: on a card 200 wide they start at 7.425 - 2.6 = 4.825.
        return ui::VStack(std::move(rings), ui::HorizontalAlignment::center, 0)
            .frame(std::nullopt, 0.88 * bodyHeight)
            .offset(0.0375 * bodyWidth - 1.3 * u, 0.06 * bodyHeight);
    }

    View coverBody() const {
        // One unit less each way leaves the page layer showing at the right and bottom. On a card
        // 200 wide the body is 198, its spine 14.85 and the panel 183.15.
        const double bodyWidth = w - u, bodyHeight = h - u;
        const double spineWidth = 0.075 * bodyWidth;
        std::vector<View> layers{
            ui::HStack({spine(spineWidth, bodyHeight), panel(bodyWidth - spineWidth, bodyHeight)},
                       ui::VerticalAlignment::center, 0)};
        if (model.look() == NoteCardLook::spiral) layers.push_back(spiral(bodyWidth, bodyHeight));
        return ui::ZStack(std::move(layers), ui::Alignment::topLeading())
            .frame(bodyWidth, bodyHeight, ui::Alignment::topLeading())
            .clipShape(ui::Shape(WebCornersShape::noteCard.path({{0, 0}, {bodyWidth, bodyHeight}})));
    }

    View ribbon() const {
        const RGBA fill = context.scheme == ColorScheme::dark ? RGBA{214, 211, 204, 1} : RGBA{30, 29, 26, 1};
        const ui::Shape shape(BookmarkRibbon{}.path({{0, 0}, {7 * u, 11.2 * u}}));
        const View drawn =
            ui::ZStack({shape.fill(toUi(RGBA{0, 0, 0, 0.3})).blur(0.75).offset(0, 1), shape.fill(toUi(fill))},
                       ui::Alignment::topLeading())
                .frame(7 * u, 11.2 * u);
        // The ribbon is 7u wide, so it ends 3.5u inside the card's right edge, and its top stands
        // 1.2u above the card. It has to be a layer outside coverBody, whose clipping would cut
        // that part off.
        return ui::accessibilityElement(drawn, ui::Accessibility{"Bookmarked", {}, {}, {}, {}})
            .offset(w - 10.5 * u, -1.2 * u);
    }
};

} // namespace

NoteCardColors noteCardColors(const NoteCardModel& model, ColorScheme scheme) {
    if (const auto own = noteColors(model, scheme)) {
        const auto& [paper, ink] = *own;
        // The softer tones are mixed from the same two colours, so a palette of its own needs just
        // a paper and an ink. Both returns fill the result by position and must keep the same
        // order.
        const RGBA chip = ink.oklabMix(paper, 0.12);
        return {paper, ink, ink.oklabMix(paper, 0.62), ink.oklabMix(paper, 0.74), chip.opacity(0.75)};
    }
    return {cardStyle(WebStyles::named("notes.card.sheet"), scheme).background,
            cardStyle(WebStyles::named("notes.card.title"), scheme).color,
            cardStyle(WebStyles::named("notes.card.created"), scheme).color,
            cardStyle(WebStyles::named("notes.card.time"), scheme).color,
            cardStyle(WebStyles::named("notes.card.chip"), scheme).background};
}

double noteCardTitleWidth(double w, double menuRoom) {
    const double u = w / 100;
    // With w at 200 and menuRoom at 40, the inset is 44 - 28 = 16 and the width 186.12 - 40 - 16 =
    // 130.12; without menuRoom it is 146.12. On a wide card 14u can exceed menuRoom + 4, and the
    // inset is then 0, not negative.
    const double inset = menuRoom > 0 ? std::max(0.0, menuRoom + 4 - 14 * u) : 0;
    return 0.94 * (w - u) - 20 * u - inset;
}

std::vector<std::string> noteCardExcerptLines(const std::string& text, double w, ui::Size area, bool phone,
                                              const NoteCardFaceContext& context) {
    const double u = w / 100;
    const double spacing = context.chrome ? 0 : WebTextStyle::bodyLetterSpacing;
    const double lineHeight = 5.9 * u;
    const int n = excerptLineCount(area.height, lineHeight);
    const ui::FontSource& source = context.fonts ? *context.fonts : *ui::FontSource::shared();
    WebLineLayout& layout = WebLineLayout::shared();
    // There are three ways to the lines. With no requester, and not on a phone, they are worked
    // out here at once; otherwise the shared layout is asked, and if it has no answer the clamped
    // wrapping at the end fills in.
    if (!layout.hasRequester() && !phone) {
        const WebTextStyle style{WebFontFamily::sans, 4.25 * u, lineHeight, 400, spacing};
        return joinedTailLines(prettyParagraphLines(text, style, area.width, source), n);
    }
    // Rounds to thousandths, so 11.0507 becomes 11.051 and sizes that differ by mere
    // floating-point noise tend to ask for the same layout. The fallback wrapping uses the
    // unrounded sizes.
    const auto rounded = [](double value) { return std::round(value * 1000) / 1000; };
    const auto style = WebLineLayout::Style::make(WebLineLayout::Style::Family::sans, rounded(4.25 * u),
                                                  rounded(lineHeight), 400, spacing, rounded(area.width),
                                                  WebLineLayout::Style::Wrap::pretty, false, n);
    if (auto answered = layout.lines(text, style)) return clampedLayoutLines(std::move(*answered), n);
    return clampedWrappedLines(text, WebFontFamily::sans, n, 4.25 * u, 400, spacing, area.width, source);
}

ui::View webNoteCardFace(const NoteCardModel& model, bool unsynced, const NoteCardFaceContext& context,
                         bool withShadow, bool lifted, double w, double h) {
    const Face face{model, unsynced, context, noteCardColors(model, context.scheme), w, h, w / 100};
    const ColorScheme scheme = context.scheme;
    std::vector<View> layers;
    // `lifted` matters to this layer alone; a caller that draws the shadow itself can pass false
    // for both.
    if (withShadow) layers.push_back(webNoteCardShadow(model.look(), lifted, w, h, scheme));
    // The page is moved down by 0.014 of the height and is shorter by the same share, so its
    // bottom meets the card's: at a height of 216 it starts at 3.024 and is 212.976 tall.
    layers.push_back(
        cardShape(cardStyle(WebStyles::named("notes.card.page"), scheme).background, w, 0.986 * h)
            .offset(0, 0.014 * h));
    layers.push_back(face.coverBody());
    layers.push_back(WebShapeBox{WebCornersShape::noteCard, std::nullopt,
                                 visibleShadows(cardStyle(WebStyles::named("notes.card.edge"), scheme))}
                         .body()
                         .frame(w, h));
    if (context.phone && scheme == ColorScheme::dark)
        layers.push_back(ui::Shape(WebCornersShape::noteCard.path({{0, 0}, {w, h}}))
                             .stroke(toUi(RGBA{255, 255, 255, 0.08}), ui::StrokeStyle{})
                             .frame(w, h));
    if (model.look() == NoteCardLook::ribbon) layers.push_back(face.ribbon());
    return ui::ZStack(std::move(layers), ui::Alignment::topLeading())
        .frame(w, h, ui::Alignment::topLeading());
}

} // namespace quorin
