/*
 * Lays the choices out as buttons in a row and draws a single raised capsule behind the chosen
 * one. The chosen segment is marked as a frame source under the name "selection", and the row's
 * background uses that name to place the capsule. A click writes the item to the caller's binding
 * inside an animation; the selection itself is not stored here. Item strings serve as button
 * names, view ids and spoken labels, which is why they have to be distinct.
 */
#include "design/CapsuleTrack.hpp"

#include "design/MacBar.hpp"
#include "design/MacLook.hpp"
#include "design/NativeShadow.hpp"
#include "ui/Accessibility.hpp"
#include "ui/Button.hpp"
#include "ui/MatchedFrame.hpp"
#include "ui/Shape.hpp"
#include "ui/Transaction.hpp"

#include <limits>

namespace quorin {

namespace {

ui::Shape capsule() {
    return ui::Capsule(ui::RoundedCornerStyle::continuous);
}

} // namespace

ui::View CapsuleTrack::body() const {
    // Under its own identity, so that tracks side by side keep their capsules apart.
    return ui::Stateful(identity, [track = *this](const ui::StateScope& scope) {
        const ui::Environment& environment = scope.environment();
        // Read once, so that the segments of one build agree on the choice. If it equals none of
        // the items, no segment is selected and no frame source is marked.
        const std::string current = track.selection.get();
        const bool reduceMotion = environment.reduceMotion;
        std::vector<ui::View> segments;
        for (const std::string& item : track.items) {
            const bool selected = item == current;
            ui::View face = macInk(track.label(item, selected),
                                   selected ? MacLook::Colors::label : MacLook::Colors::secondary)
                                .environment([selected](ui::Environment& values) {
                                    values.font = MacLook::Text::weighted(MacLook::Text::Size::body,
                                                                          selected ? 600 : 400);
                                })
                                .padding(ui::EdgeInsets{0, 10, 0, 10});
            // Without an upper limit each segment can grow, and the row divides its width among
            // them.
            if (track.equalWidths)
                face = face.frame(ui::FrameLimits().maxWidth(std::numeric_limits<double>::infinity()));
            // Leaves room for the inset above and below: a height of 36 with an inset of 3 gives
            // segments of 30, and the padding added around the row brings it back to 36.
            face = face.frame(std::nullopt, track.height - 2 * track.inset);
            if (selected) face = ui::matchedFrameSource(face, "selection");
            face = face.contentShape(capsule());
            // The click closure keeps its own copy of the binding, as it runs long after this
            // loop.
            const ui::Binding<std::string> selection = track.selection;
            ui::View button = ui::Button(
                "segment:" + item, face,
                [selection, item, reduceMotion] {
                    ui::withAnimation(MacLook::animation(reduceMotion), [&] { selection.set(item); });
                },
                QuietHoverStyle{capsule(), !selected});
            // Speaks the item string and not the drawn label, which the caller may build from
            // something without text.
            ui::Accessibility element;
            element.label = item;
            element.traits.button = true;
            element.traits.selected = selected;
            segments.push_back(
                ui::accessibilityElement(button, std::move(element)).identifier("segment:" + item).id(item));
        }
        // One capsule drawn in the chosen segment's frame, so that a new choice made within an
        // animation slides it across instead of moving it at once.
        const ui::View capsuleView = nativeShadow(capsule().fill(ui::ShapeStyle(MacLook::color(
                                                      MacLook::Colors::raised, environment.colorScheme))),
                                                  NativeShadow::raised)
                                         .identifier("selection");
        // The inset is added outside the matched background and the tint outside both, so the
        // track surrounds the capsule on each side.
        return ui::matchedFrameBackground(ui::HStack(std::move(segments), ui::VerticalAlignment::center, 0),
                                          "selection", capsuleView)
            .padding(track.inset)
            .frame(std::nullopt, track.height)
            .background(capsule().fill(ui::ShapeStyle(
                MacLook::color(MacLook::Colors::hover, environment.colorScheme).opacity(0.7))));
    });
}

} // namespace quorin
