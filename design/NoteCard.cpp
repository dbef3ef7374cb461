/*
 * Draws a note as a paper card from its model. NoteCardView::body fixes the proportions with
 * AspectFit, reads the resulting size and the colour scheme, and hands both to card, which picks
 * the colours, builds title, creation line, preview and footer as a column beside the cover strip,
 * and lays that page over a second sheet. Lengths are mostly multiples of u, a hundredth of the
 * card's width, which the helper functions take as a parameter.
 */
#include "design/ColorRamps.hpp"
#include "design/CoverFiles.hpp"
#include "design/CoverFill.hpp"
#include "design/FolderGlyph.hpp"
#include "design/NativeShadow.hpp"
#include "design/NoteCardModel.hpp"
#include "design/QuorinFont.hpp"
#include "design/QuorinGlyph.hpp"
#include "design/UiColors.hpp"
#include "design/WebIconView.hpp"
#include "design/WordWrappedText.hpp"
#include "ui/Accessibility.hpp"
#include "ui/CustomLayout.hpp"
#include "ui/EnvironmentReader.hpp"
#include "ui/GeometryReader.hpp"
#include "ui/Shape.hpp"
#include "ui/Text.hpp"

#include <algorithm>
#include <limits>

namespace quorin {

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();

// The largest size of the ratio inside the offer; an absent side follows from the other.
class AspectFit final : public ui::Layout {
  public:
    explicit AspectFit(double ratio) : ratio(ratio) {}

    ui::Size sizeThatFits(ui::ProposedSize proposal, const std::vector<ui::LayoutSubview>&) const override {
        double width = 0;
        // With the ratio 25/27, an offer of 250 by 540 is bound by its width, min(250, 500), and
        // gives 250 by 270; 500 by 270 is bound by its height and gives the same.
        if (proposal.width && proposal.height)
            width = std::min(*proposal.width, *proposal.height * ratio);
        else if (proposal.width)
            width = *proposal.width;
        else if (proposal.height)
            width = *proposal.height * ratio;
        // An infinite, negative or wholly absent offer yields a width of 0, so the height derived
        // from it stays finite too.
        width = std::isfinite(width) ? std::max(width, 0.0) : 0;
        return {width, width / ratio};
    }

    std::vector<ui::Rect> placeSubviews(const ui::Rect& bounds, ui::ProposedSize,
                                        const std::vector<ui::LayoutSubview>& subviews) const override {
        // Subviews get the full bounds without being measured, so the content has to adapt to the
        // card and not the reverse.
        return std::vector<ui::Rect>(subviews.size(), bounds);
    }

  private:
    double ratio;
};

// As wide as the content wants, never wider than `most` or the offer.
class CappedWidth final : public ui::Layout {
  public:
    explicit CappedWidth(double most) : most(most) {}

    ui::Size sizeThatFits(ui::ProposedSize proposal,
                          const std::vector<ui::LayoutSubview>& subviews) const override {
        // Needs at least one subview, as front() on an empty list is undefined; folderChip passes
        // exactly one.
        const ui::LayoutSubview& content = subviews.front();
        // Measured twice: first without a width to learn the ideal one, then at the capped width,
        // because the height may depend on it. Content wanting 70 with a cap of 54 and an offer of
        // 40 ends up 40 wide.
        double width = std::min(content.sizeThatFits({std::nullopt, proposal.height}).width, most);
        if (proposal.width) width = std::min(width, *proposal.width);
        return {width, content.sizeThatFits({width, proposal.height}).height};
    }

    std::vector<ui::Rect> placeSubviews(const ui::Rect& bounds, ui::ProposedSize,
                                        const std::vector<ui::LayoutSubview>& subviews) const override {
        return std::vector<ui::Rect>(subviews.size(), bounds);
    }

  private:
    double most;
};

struct CardColors {
    RGBA paper;
    RGBA ink;
};

// Picks paper and ink as a pair from the first source that has them: the model's explicit colours,
// the cover's theme, the colours of a cover file, and last the chrome's surface and heading. A
// file whose colours are not known yet falls through to the chrome.
CardColors cardColors(const NoteCardModel& model, CoverFiles* files, ColorScheme scheme) {
    // One explicit colour without the other is ignored.
    if (model.paper && model.ink) return {model.paper->resolve(scheme), model.ink->resolve(scheme)};
    if (const auto theme = model.cover.theme()) return {theme->paperFor(scheme), theme->inkFor(scheme)};
    if (const auto* file = std::get_if<NoteCover::File>(&model.cover.value))
        // Asking marks the card, which is built again once the colours arrive.
        if (const auto colors = (files ? *files : CoverFiles::shared()).colors(file->key))
            return {colors->paper.resolve(scheme), colors->ink.resolve(scheme)};
    return {QuorinTokens::Chrome::surface.resolve(scheme), QuorinTokens::Chrome::heading.resolve(scheme)};
}

FontFamily previewFamily(NoteFontType type) {
    switch (type) {
    case NoteFontType::modern:
        return FontFamily::modern;
    case NoteFontType::serif:
        return FontFamily::display;
    case NoteFontType::mono:
        return FontFamily::mono;
    case NoteFontType::soft:
        return FontFamily::rounded;
    // Shares the return below the switch, which also serves a value outside the enumerators.
    case NoteFontType::system:
        break;
    }
    return FontFamily::ui;
}

// Sets the foreground only, so the title and the bookmark icon keep the rest of their own styling.
ui::View inked(const ui::View& view, const RGBA& color) {
    return view.environment([color = toUi(color)](ui::Environment& values) { values.foreground = color; });
}

// Sets font and colour and also clears tracking, line height, line spacing and upper case, so that
// values from the surrounding environment do not leak into the card's text.
ui::View styled(const ui::View& view, const ui::Font& font, const RGBA& color) {
    return view.environment([font, color = toUi(color)](ui::Environment& values) {
        values.font = font;
        values.foreground = color;
        values.tracking = 0;
        values.lineHeight.reset();
        values.lineSpacing = 0;
        values.upperCase = false;
    });
}

// These radii are plain numbers and do not grow with u.
ui::Shape pageShape() {
    return ui::UnevenRoundedRectangle({4, 8, 8, 4}, ui::RoundedCornerStyle::continuous);
}

ui::View preview(const NoteCardModel& model, double u, const RGBA& softInk) {
    const FontFamily family = previewFamily(model.fontType);
    const double size = 3.6 * u;
    const ui::Font regular = QuorinFonts::font(family, size, FontWeight::regular, false);
    // This tests the lines and the excerpt together, so past this block at least one of them has
    // text.
    if (NoteCardView::previewText(model.preview, model.excerpt).empty()) {
        // Faces without italics of their own are slanted by the typesetter.
        ui::Font italic = regular;
        italic.italic = true;
        return styled(ui::Text("Empty page").identifier("preview"), italic, softInk);
    }
    std::vector<ui::TextRun> runs;
    // Only the weight is taken from the semibold font; heading runs override with it, while the
    // others carry no weight and use the regular font set on the whole text.
    const double semibold = QuorinFonts::font(family, size, FontWeight::semibold, false).weight;
    // parts returns a fresh vector that lives as long as the loop, so the text can be moved out of
    // it.
    for (NoteCardView::Part& part : NoteCardView::parts(model.preview)) {
        const bool heading = part.kind == CardPreviewLine::Kind::heading;
        runs.push_back(
            {std::move(part.text), heading ? std::optional(semibold) : std::nullopt, std::nullopt});
    }
    // No runs means the lines gave nothing, and the check above then guarantees a non-empty
    // excerpt.
    if (runs.empty()) runs.push_back({model.excerpt, std::nullopt, std::nullopt});
    // Aims at 5u from line to line, counting a line itself as 1.2 times the size: with u = 2 the
    // size is 7.2 and the spacing 10 - 8.64 = 1.36.
    const double spacing = 5 * u - 1.2 * size;
    return styled(ui::Text(std::move(runs)).identifier("preview"), regular, softInk)
        .environment([spacing](ui::Environment& values) {
            values.lineSpacing = spacing;
            values.lineLimit.reset();
        })
        .frame(ui::FrameLimits().maxWidth(infinity).aligned(ui::Alignment::leading()));
}

ui::View folderChip(const NoteCardModel& model, double u, const RGBA& ink, const RGBA& fill) {
    std::vector<ui::View> row;
    // A missing name is shown as a draft; whether a chip appears at all is decided in card by
    // showsFolder.
    if (model.folderName) {
        row.push_back(FolderGlyph(model.folderColorId, 4.4 * u, FolderGlyph::Kind::notes));
        row.push_back(ui::Text(*model.folderName).lineLimit(1));
    } else {
        row.push_back(QuorinGlyph::image("pencil.line", 3.6 * u));
        row.push_back(ui::Text("Draft").lineLimit(1));
    }
    const ui::View chip =
        styled(ui::HStack(std::move(row), ui::VerticalAlignment::center, 1.8 * u),
               QuorinFonts::font(FontFamily::ui, 3.8 * u, FontWeight::semibold, false), ink)
            .padding({0, 3 * u, 0, 3 * u})
            .frame(std::nullopt, 8.6 * u)
            .background(ui::RoundedRectangle(4, ui::RoundedCornerStyle::continuous).fill(toUi(fill)));
    // The cap is 53.94u, about 108 on a card 200 wide, so a long folder name cannot crowd out the
    // time text.
    return ui::CustomLayout(std::make_shared<CappedWidth>(62 * u * 0.87), {chip}).identifier("folderChip");
}

ui::View bookmarkTab(double u, const RGBA& ink, const RGBA& fill) {
    return inked(WebIconView(WebIcon::bookmark, 7.5 * u, 2.4, false).body(), ink)
        .frame(12 * u, 12 * u)
        .background(
            ui::UnevenRoundedRectangle({0, 0, 0, 6}, ui::RoundedCornerStyle::continuous).fill(toUi(fill)))
        .clipShape(ui::UnevenRoundedRectangle({0, 8, 0, 0}, ui::RoundedCornerStyle::continuous))
        .identifier("bookmark");
}

ui::View card(const NoteCardModel& model, CoverFiles* files, ui::Size size, ColorScheme scheme) {
    const double w = size.width;
    const double h = size.height;
    // A card 250 wide has u = 2.5 and, through AspectFit, a height of 270.
    const double u = w / 100;
    const auto [paper, ink] = cardColors(model, files, scheme);
    // Mixed from chrome colours alone, so the second sheet has the same tone whatever the note's
    // cover or paper.
    const RGBA backing =
        QuorinTokens::Chrome::canvas.resolve(scheme).mix(QuorinTokens::Chrome::heading.resolve(scheme), 0.87);
    const RGBA softInk = ink.mix(paper, 0.62);
    const RGBA footerInk = ink.mix(paper, 0.74);
    const RGBA chipFill = QuorinTokens::Chrome::line.resolve(scheme).opacity(0.75);
    const RGBA edge{0, 0, 0, 0.06};

    // The last argument comes to 73u. The text starts at 13u, after the 6u strip and 7u of
    // padding, and so ends by 86u, just short of the bookmark tab, which begins at 99u - 12u =
    // 87u. Changing one of these lengths means checking the others.
    const ui::View title =
        inked(WordWrappedText(model.title.empty() ? "Untitled" : model.title, FontFamily::display, 6.6 * u,
                              FontWeight::medium, 2, 1.22, 0.005, 0.94 * w - 21 * u)
                  .body()
                  .identifier("title"),
              ink);
    const ui::View created =
        styled(ui::Text(model.createdText).lineLimit(1),
               QuorinFonts::font(FontFamily::ui, 4.5 * u, FontWeight::regular, false), softInk)
            .padding({u, 0, 0, 0});
    // Proposed no height of its own, so that overflowing lines are cut by the clip, not shortened.
    const ui::View body = preview(model, u, softInk)
                              .fixedSize(false, true)
                              .frame(ui::FrameLimits().maxWidth(infinity).maxHeight(infinity).aligned(
                                  ui::Alignment::topLeading()))
                              .clipShape(ui::Rectangle())
                              .padding({4.6 * u, 0, 0, 0});
    // The time text takes the spare width, which pushes the chip to the trailing edge.
    std::vector<ui::View> footerRow{
        styled(ui::Text(model.timeText).lineLimit(1),
               QuorinFonts::font(FontFamily::ui, 3.8 * u, FontWeight::regular, false), footerInk)
            .frame(ui::FrameLimits().maxWidth(infinity).aligned(ui::Alignment::leading()))};
    if (model.showsFolder) footerRow.push_back(folderChip(model, u, ink, chipFill));
    const ui::View footer = ui::HStack(std::move(footerRow), ui::VerticalAlignment::center, 2 * u)
                                .frame(std::nullopt, 8.6 * u)
                                .padding({3.5 * u, 0, 0, 0});
    // The body is the one child of unlimited height, so it fills what the others leave and holds
    // the footer at the bottom.
    const ui::View column = ui::VStack({title, created, body, footer}, ui::HorizontalAlignment::leading, 0)
                                .padding({8 * u, 7 * u, 6 * u, 6 * u})
                                .frame(ui::FrameLimits().maxWidth(infinity).maxHeight(infinity).aligned(
                                    ui::Alignment::topLeading()));

    // One u short in both directions, which is the room where the second sheet shows.
    const double pageWidth = w - u;
    const double pageHeight = h - u;
    const ui::View strip =
        CoverFill(model.cover, files)
            .body()
            .frame(0.06 * w, pageHeight)
            .clipShape(ui::Rectangle())
            .overlay(ui::Rectangle().fill(toUi(edge)).frame(1, pageHeight), ui::Alignment::trailing());
    // The clip follows the background, so that strip and paper both get the page's corners; the
    // border is laid on afterwards and is not cut by it.
    ui::View page = ui::HStack({strip, column}, ui::VerticalAlignment::center, 0)
                        .frame(pageWidth, pageHeight)
                        .background(ui::Rectangle().fill(toUi(paper)))
                        .clipShape(pageShape())
                        .overlay(pageShape().strokeBorder(ui::Color{0, 0, 0, 0.05}, {1}));
    // Added after the page's clip, which therefore does not round it; bookmarkTab clips its own
    // outer corner to 8, the radius pageShape has there.
    if (model.starred)
        page = page.overlay(bookmarkTab(u, ink, chipFill),
                            ui::Alignment{ui::HorizontalAlignment::trailing, ui::VerticalAlignment::top});

    // Lowered from the top by 1.4 percent of the height and shortened by as much, so it still ends
    // at h: for 270 that is 3.78 of padding plus 266.22 of sheet.
    const ui::View back =
        pageShape().fill(toUi(backing)).frame(w, h - 0.014 * h).padding({0.014 * h, 0, 0, 0});
    const ui::View sheets = ui::ZStack({back, page.padding({0, 0, u, u})}, ui::Alignment::topLeading())
                                .frame(w, h, ui::Alignment::topLeading());
    // Wraps both sheets at once, so the shadow follows their joint outline and neither casts one
    // on the other.
    return nativeShadow(sheets, NativeShadow::card);
}

} // namespace

ui::View NoteCardView::body() const {
    // The closures hold a copy of the model but only the bare pointer to the files, so a
    // CoverFiles passed in must outlive the view.
    const ui::View face = ui::GeometryReader([model = model, files = files](ui::Size size) {
        return ui::EnvironmentReader([model, files, size](const ui::Environment& environment) {
            return card(model, files, size, environment.colorScheme);
        });
    });
    ui::Accessibility element;
    element.label = model.accessibilityText();
    element.traits.button = true;
    // AspectFit sits outside the geometry reader, so the size that card receives already has the
    // card's ratio.
    return ui::accessibilityElement(ui::CustomLayout(std::make_shared<AspectFit>(aspectRatio), {face}),
                                    std::move(element));
}

} // namespace quorin
