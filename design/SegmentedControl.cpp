/*
 * Draws a row of buttons over a sunken track, with one thumb shared by the whole row. The selected
 * segment is marked as the source of a named frame, and the row's background places the thumb at
 * that frame. Pressing a segment runs its choose function; the thumb moves once the segments are
 * built again with another one selected.
 */
#include "design/SegmentedControl.hpp"

#include "design/FontFaces.hpp"
#include "design/Motion.hpp"
#include "design/Palette.hpp"
#include "design/QuorinFont.hpp"
#include "design/QuorinShadow.hpp"
#include "design/UiColors.hpp"
#include "design/WebHover.hpp"
#include "ui/Accessibility.hpp"
#include "ui/Button.hpp"
#include "ui/MatchedFrame.hpp"
#include "ui/Shape.hpp"
#include "ui/Stateful.hpp"
#include "ui/Text.hpp"

#include <limits>

namespace quorin::Segmented {
namespace {

// Both the selected segment and the row's background must use this name, or the thumb finds no
// frame to follow.
constexpr const char* thumbName = "thumb";

ui::View segmentView(const std::string& identity, const Segment& segment, ui::ColorScheme scheme) {
    const ui::Color ink =
        toUi((segment.selected ? Quorin::color.ink : Quorin::color.inkMuted).resolve(scheme));
    const int weight = cssWeight(segment.selected ? FontWeight::semibold : FontWeight::medium);
    // Inside the text style, so that the segment's weight wins over the style's.
    const ui::View title =
        quorinFont(ui::Text(segment.title).lineLimit(1).environment([ink, weight](ui::Environment& values) {
            values.font.weight = weight;
            values.foreground = ink;
        }),
                   TextStyle::footnote);
    // The unlimited width lets segments stretch to fill the track; the button wraps the padded
    // face, so the space around the title belongs to it too.
    const ui::View face =
        title.padding({0, segmentPadding, 0, segmentPadding})
            .frame(
                ui::FrameLimits().minHeight(segmentHeight).maxWidth(std::numeric_limits<double>::infinity()));
    const ui::View button = ui::Button(identity, face, segment.choose);
    ui::Accessibility element;
    element.label = segment.title;
    element.traits.button = true;
    element.traits.selected = segment.selected;
    ui::View shown = ui::accessibilityElement(
                         webHover(button, identity + ":hover", thumbRadius, "glass-hover", !segment.selected),
                         std::move(element))
                         .identifier(identity);
    // Just the selected segment offers its frame, which is why at most one may be selected.
    return segment.selected ? ui::matchedFrameSource(shown, thumbName) : shown;
}

} // namespace

ui::View track(const std::string& identity, const std::vector<Segment>& segments) {
    // Under the control's own identity, so that controls side by side keep their thumbs apart.
    return ui::Stateful(identity, [identity, segments](const ui::StateScope& scope) {
        const ui::Environment& environment = scope.environment();
        const ui::ColorScheme scheme = environment.colorScheme;
        std::vector<ui::View> row;
        // Identities follow position, as in "segmented:0" and "segmented:1", so reordering the
        // options leaves the state with the place, not the option.
        for (std::size_t i = 0; i < segments.size(); ++i)
            row.push_back(segmentView(identity + ":" + std::to_string(i), segments[i], scheme));
        // Used for both fill and shadow, so the two share an outline.
        const ui::Shape thumbShape = ui::RoundedRectangle(thumbRadius, ui::RoundedCornerStyle::continuous);
        const ui::View thumb =
            quorinShadow(thumbShape.fill(toUi(Quorin::color.surfaceRaised.resolve(scheme))),
                         QuorinShadow::control, thumbShape)
                .identifier(identity + ":thumb");
        const std::optional<ui::Animation> slide =
            environment.reduceMotion ? ui::Animation::linear(0) : Animation::quorin(slideSeconds);
        // The thumb is attached before the padding, so it lines up with the segments and not the
        // track's edge. With 4 points of padding, the thumb's radius of 6 runs parallel to the
        // track's 10, and 28-point segments make a 36-point track.
        return ui::matchedFrameBackground(ui::HStack(std::move(row), ui::VerticalAlignment::center, 0),
                                          thumbName, thumb, slide)
            .padding(trackPadding)
            .background(ui::RoundedRectangle(trackRadius, ui::RoundedCornerStyle::continuous)
                            .fill(toUi(Quorin::color.surfaceSunken.resolve(scheme))));
    });
}

} // namespace quorin::Segmented
