/*
 * Draws one row of the picker: icon, title, optional path and optional check mark inside a button
 * of fixed height. The body builds these children in a set order and hands them to a custom
 * layout, which finds them by position and shares out the width. The title is measured first, and
 * the path is cut at its head to fit what remains. Measuring and placing run the same
 * calculations, so a text fitted to a width comes out the same when placed at that width.
 */
#include "menubar-note/views/DestinationRowView.hpp"

#include "menubar-note/views/PanelLook.hpp"
#include "ui/Accessibility.hpp"
#include "ui/Button.hpp"
#include "ui/CustomLayout.hpp"
#include "ui/EnvironmentReader.hpp"
#include "ui/Shape.hpp"
#include "ui/Text.hpp"
#include "ui/TextLayout.hpp"

#include <algorithm>
#include <limits>
#include <memory>

namespace quorin::menunote {
namespace {

constexpr double gap = 8;

// A text measured at exactly the width it is given fits it.
constexpr double slack = 1e-6;

class HeadTruncatedNode final : public ui::ViewNode {
  public:
    explicit HeadTruncatedNode(std::string text) : text(std::move(text)) {}

    // Measures the text as already cut for the proposed width, so the reported size is that of the
    // string shown, not of the full one.
    ui::Size sizeThatFits(ui::ProposedSize proposal, const ui::Environment& environment) const override {
        return shown(proposal.width, environment).node()->sizeThatFits(proposal, environment);
    }
    // Cuts again for the final frame. That frame may be just as wide as the string measured
    // before, which is where the slack keeps a rounding error from dropping one more character.
    void placeChildren(ui::Placed& self) const override {
        ui::placeChild(self, shown(self.frame.width(), self.environment).node(), self.frame);
    }

  private:
    ui::View shown(std::optional<double> width, const ui::Environment& environment) const {
        return ui::Text(fitted(width, environment)).lineLimit(1);
    }
    std::string fitted(std::optional<double> width, const ui::Environment& environment) const {
        const auto source = ui::fontSource(environment);
        const auto measure = [&](std::string_view line) {
            return ui::measureWidth(*source, environment.font, environment.tracking, line);
        };
        // With no width to respect the text is returned whole, as is one that fits.
        if (!width || measure(text) <= *width + slack) return text;
        const auto clusters = ui::graphemeClusters(text);
        // Drops one grapheme cluster more from the front at each turn, so the first candidate that
        // fits keeps the longest possible tail: "Work/Plans" is tried as "…ork/Plans", then
        // "…rk/Plans". Cutting between clusters keeps combined characters intact.
        for (std::size_t first = 1; first < clusters.size(); ++first) {
            // The clusters are views into the text, so the distance between the pointers is the
            // byte offset of the tail.
            const auto from = static_cast<std::size_t>(clusters[first].data() - text.data());
            std::string candidate = "\u2026" + text.substr(from);
            if (measure(candidate) <= *width + slack) return candidate;
        }
        // Reached when not even the last cluster fits beside the ellipsis. The ellipsis is
        // returned even if it is wider than the space.
        return "\u2026";
    }

    std::string text;
};

// The row's content: the icon, the title, the path and a flexible space of at least 4 points,
// `gap` apart, then the check mark at the trailing end when there is one. The title takes the
// width it needs first; the path has what is left.
class RowContent final : public ui::Layout {
  public:
    // The flags tell which optional children are present and must match the list given to the
    // layout, because the children are found by position.
    RowContent(bool hasPath, bool hasCheck) : hasPath(hasPath), hasCheck(hasCheck) {}

    ui::Size sizeThatFits(ui::ProposedSize proposal,
                          const std::vector<ui::LayoutSubview>& subviews) const override {
        const auto frames = arranged(proposal, subviews);
        double height = 0;
        for (const ui::Rect& frame : frames)
            height = std::max(height, frame.height());
        // A proposed width is taken whole, which lets the check mark sit at the far end. Without
        // one, the width ends at the last child.
        if (proposal.width) return {*proposal.width, height};
        return {frames.empty() ? 0 : frames.back().maxX(), height};
    }
    std::vector<ui::Rect> placeSubviews(const ui::Rect& bounds, ui::ProposedSize,
                                        const std::vector<ui::LayoutSubview>& subviews) const override {
        // Keeps the horizontal positions and centres each child vertically: one 16 high in a row
        // of 28 starts 6 below the top.
        auto frames = arranged(ui::ProposedSize{bounds.width(), bounds.height()}, subviews);
        for (ui::Rect& frame : frames)
            frame.origin = {bounds.minX() + frame.minX(),
                            bounds.minY() + (bounds.height() - frame.height()) / 2};
        return frames;
    }

  private:
    static constexpr double leastSpace = 4;

    // Frames from the content's leading edge, all at the top.
    std::vector<ui::Rect> arranged(ui::ProposedSize proposal,
                                   const std::vector<ui::LayoutSubview>& subviews) const {
        const ui::Size icon = subviews[0].sizeThatFits({std::nullopt, proposal.height});
        const std::optional<ui::Size> check =
            hasCheck ? std::optional(subviews.back().sizeThatFits({std::nullopt, proposal.height}))
                     : std::nullopt;
        // Room is what title and path share. In a width of 264 with an icon of 14 and a check of
        // 13, it is 264 - 14 - 16 - 4 - 21 = 209. A title of 120 then leaves the path 209 - 120 -
        // 8 = 81. Both results stop at 0, so a narrow row doesn't propose a negative width.
        std::optional<double> room;
        if (proposal.width)
            room = std::max(
                *proposal.width - icon.width - 2 * gap - leastSpace - (check ? gap + check->width : 0), 0.0);
        const ui::Size title = subviews[1].sizeThatFits({room, proposal.height});
        std::vector<ui::Rect> frames{{{0, 0}, icon}, {{icon.width + gap, 0}, title}};
        double end = frames.back().maxX();
        if (hasPath) {
            const std::optional<double> left =
                room ? std::optional(std::max(*room - title.width - gap, 0.0)) : std::nullopt;
            const ui::Size path = subviews[2].sizeThatFits({left, proposal.height});
            frames.push_back({{end + gap, 0}, path});
            end = frames.back().maxX();
        }
        if (check) {
            // Without a proposed width the check follows the content after two gaps and the least
            // space, 20 in all. That is the same minimum distance that the room above reserves.
            const double at = proposal.width ? *proposal.width - check->width : end + 2 * gap + leastSpace;
            frames.push_back({{at, 0}, *check});
        }
        return frames;
    }

    bool hasPath;
    bool hasCheck;
};

// Text and icons in the ui family at that size, in that colour.
ui::View styled(const ui::View& view, ui::Color color, double size) {
    return panelFont(inked(view, color), FontFamily::ui, size, FontWeight::regular);
}

} // namespace

// The path tells apart folders with the same title: "Plans" in "Work" is read as "Plans, Work".
std::string DestinationRowView::accessibilityLabel(const DestinationRow& row) {
    return row.path ? row.title + ", " + *row.path : row.title;
}

ui::View headTruncatedText(std::string text) {
    return ui::View(std::make_shared<HeadTruncatedNode>(std::move(text)));
}

ui::View DestinationRowView::body() const {
    return ui::EnvironmentReader([view = *this](const ui::Environment& environment) {
        const ui::ColorScheme scheme = environment.colorScheme;
        const ui::Color primary = systemPrimary(scheme);
        const ui::Color secondary = systemSecondary(scheme);
        const DestinationRow& row = view.row;
        const double unlimited = std::numeric_limits<double>::infinity();

        // The order icon, title, path, check is what RowContent relies on, and its two flags below
        // come from the same conditions as the optional children.
        std::vector<ui::View> content{
            styled(QNIcon(row.kind == DestinationRow::Kind::drafts ? WebIcon::inbox : WebIcon::folder, 14),
                   panelCssColor("color-ink-muted", scheme, secondary), 14)
                .identifier("destination-row-icon"),
            styled(ui::Text(row.title).lineLimit(1), panelCssColor("color-ink", scheme, primary), 13)
                .identifier("destination-row-title")};
        if (row.path)
            content.push_back(
                styled(headTruncatedText(*row.path), panelCssColor("color-ink-faint", scheme, secondary), 12)
                    .identifier("destination-row-path"));
        if (view.picked)
            content.push_back(styled(QNIcon(WebIcon::check, 13),
                                     panelCssColor("color-accent", scheme, accentColor(scheme)), 13)
                                  .identifier("destination-row-check"));

        // A disabled row can hold the highlight, as when the pointer is over it, but it isn't
        // drawn lit.
        const bool lit = view.highlighted && row.enabled;
        const ui::Shape highlight = ui::RoundedRectangle(6, ui::RoundedCornerStyle::continuous);
        // The indent goes inside the frame, so it moves the content while the highlight keeps the
        // full width less 4 at either side. Equal minimum and maximum heights hold the row to the
        // height that the list's scroll positions count on. The rectangular content shape lets the
        // empty parts of the row take clicks too.
        const ui::View label =
            ui::CustomLayout(std::make_shared<RowContent>(row.path.has_value(), view.picked),
                             std::move(content))
                .padding(ui::EdgeInsets{0, view.indent + 12, 0, 12})
                .frame(ui::FrameLimits().maxWidth(unlimited).minHeight(height).maxHeight(height))
                .background(highlight
                                .fill(lit ? panelCssColor("glass-hover", scheme, primary.opacity(0.07))
                                          : ui::Color{0, 0, 0, 0})
                                .padding(ui::EdgeInsets{0, 4, 0, 4})
                                .identifier("destination-row-highlight"))
                .contentShape(ui::Rectangle());
        // An empty action would throw when called, so a row made without one gets an action that
        // does nothing.
        const std::function<void()> action = view.action ? view.action : [] {};
        ui::Accessibility element;
        element.label = accessibilityLabel(row);
        element.traits.button = true;
        element.traits.selected = view.picked;
        // The label set here speaks for the whole row, path included. A disabled row stays visible
        // but dimmed, and its button is disabled.
        return ui::accessibilityElement(
                   ui::Button("destination-row:" + row.id(), label, action).disabled(!row.enabled),
                   std::move(element))
            .opacity(row.enabled ? 1 : 0.45);
    });
}

} // namespace quorin::menunote
