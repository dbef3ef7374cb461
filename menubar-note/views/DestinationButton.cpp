/*
 * Builds the button that names where a note is saved and toggles a picker beneath it.
 * DestinationButton() looks up the destination's space, makes a mark and a text, and wraps them in
 * a face that reacts to hovering; pressing it runs togglePicker(). An open picker consists of two
 * overlays on the view host, and `picking` in the shared panel state records that they are up, so
 * opening and closing must change both. The action and the picker's closures hold the shared state
 * and the host weakly and lock them before use.
 */
#include "design/TooltipHost.hpp"
#include "menubar-note/NoteDestinations.hpp"
#include "menubar-note/views/PanelLook.hpp"
#include "menubar-note/views/PanelViews.hpp"
#include "ui/Accessibility.hpp"
#include "ui/Button.hpp"
#include "ui/EnvironmentReader.hpp"
#include "ui/Shape.hpp"
#include "ui/Stateful.hpp"
#include "ui/Text.hpp"
#include "ui/ViewHost.hpp"

#include <algorithm>

namespace quorin::menunote {

namespace {

const std::string anchorName = "destination";
// Overlays stack by key: the catcher of outside clicks lies under the picker.
const std::string catcherOverlay = "destination-a-catcher";
// The letters carry the order: "a" sorts before "b". Renaming a key could put the catcher over the
// picker, where it would take the picker's clicks.
const std::string pickerOverlay = "destination-b-picker";

void closePicker(PanelRoot::Shared& shared, const std::weak_ptr<ui::HostContext>& host) {
    // Cleared even when the host is gone, so that the next press opens the picker instead of
    // trying to close it.
    shared.picking = false;
    if (const auto context = host.lock())
        if (ui::ViewHost* shown = context->viewHost()) {
            shown->hideOverlay(pickerOverlay);
            shown->hideOverlay(catcherOverlay);
        }
}

// Opens the picker under the button, or closes it when it is open.
void togglePicker(const std::weak_ptr<PanelRoot::Shared>& weak, const std::weak_ptr<ui::HostContext>& host) {
    const auto held = weak.lock();
    const auto context = host.lock();
    if (!held || !context || !context->viewHost()) return;
    if (held->picking) return closePicker(*held, host);
    const auto found = held->anchors.find(anchorName);
    // The anchor's rectangle decides where the picker goes, so without one nothing opens and
    // `picking` stays false.
    if (!held->parts.makePicker || found == held->anchors.end()) return;
    // Shared by the catcher and the picker. Holding weak pointers keeps the overlays from
    // prolonging the life of the panel's state or the host.
    const auto close = [weak, host] {
        if (const auto shared = weak.lock()) closePicker(*shared, host);
    };
    held->picking = true;
    // A click anywhere outside the picker closes it, as it closes a popover.
    const ui::Size area = context->viewHost()->size();
    context->viewHost()->showOverlay(catcherOverlay,
                                     ui::ColorView({0, 0, 0, 0})
                                         .frame(area.width, area.height)
                                         .contentShape(ui::Rectangle())
                                         .onTapGesture(close)
                                         .identifier("picker-catcher"),
                                     {0, 0});
    // Puts the picker's origin at the button's lower left corner: an anchor from (12, 8) to (102,
    // 36) gives (12, 36).
    context->viewHost()->showOverlay(pickerOverlay, held->parts.makePicker(held->model, close),
                                     {found->second.minX(), found->second.maxY()});
}

} // namespace

ui::View DestinationButton(const PanelShared& shared) {
    MenuBarNoteModel& model = shared->model;
    const NoteDestination destination = model.destination();
    // Stays empty when there is no current list of spaces or the destination's id is not in it;
    // the mark is then made from the space's name alone.
    std::optional<NoteSpace> space;
    if (const auto& spaces = model.spaces().current()) {
        const auto found = std::find_if(spaces->begin(), spaces->end(),
                                        [&](const NoteSpace& each) { return each.id == destination.space; });
        if (found != spaces->end()) space = *found;
    }
    // The pointer is to a local copy and holds only for the duration of the call. Without a mark
    // maker, an empty 16 by 16 box keeps the text in the same position.
    const ui::View mark = shared->parts.makeMark
                              ? shared->parts.makeMark(space ? &*space : nullptr, destination.spaceName, 16)
                              : ui::EmptyView().frame(16, 16);
    const std::weak_ptr<PanelRoot::Shared> weak = shared;
    const ui::View text =
        panelFont(ui::Text(menunote::label(destination)), FontFamily::ui, 13, FontWeight::medium)
            .lineLimit(1)
            .truncationMode(ui::TruncationMode::middle);
    const auto face = [mark, text](const ui::ButtonConfiguration&) {
        return ui::Stateful("hover", [mark, text](const ui::StateScope& scope) {
            const ui::State<bool> inside = scope.state("hovering", false);
            const bool over = inside.get();
            const ui::ColorScheme scheme = scope.environment().colorScheme;
            // One shape serves as both the fill and the hover area, so the padding around the text
            // reacts too, even while the fill is clear.
            const ui::Shape tile = ui::RoundedRectangle(8, ui::RoundedCornerStyle::continuous);
            return inked(ui::HStack({mark, text, QNIcon(WebIcon::chevronDown, 12)},
                                    ui::VerticalAlignment::center, 6),
                         panelCssColor(over ? "color-heading" : "color-ink-muted", scheme,
                                       systemPrimary(scheme)))
                .padding({0, 8, 0, 8})
                .frame(ui::FrameLimits().minWidth(90).maxHeight(28))
                .frame(std::nullopt, 28)
                .background(
                    tile.fill(over ? panelCssColor("glass-hover", scheme, systemPrimary(scheme).opacity(0.07))
                                   : ui::Color{}))
                .contentShape(tile)
                .onHover([inside](bool hovering) { inside.set(hovering); });
        });
    };
    // The host is known only from the environment, so the button is built inside a reader that
    // passes it to the action.
    const ui::View button = ui::EnvironmentReader([weak, face](const ui::Environment& environment) {
        const std::weak_ptr<ui::HostContext> host = environment.host;
        return ui::Button(
            "destination", ui::EmptyView(), [weak, host] { togglePicker(weak, host); }, face);
    });
    ui::Accessibility element;
    // A destination without a folder name is read out as Drafts, for example "Saves to Work,
    // Drafts".
    element.label = "Saves to " + destination.spaceName + ", " + destination.folderName.value_or("Drafts");
    element.traits.button = true;
    // The anchor must be recorded under the name togglePicker() looks up, or the picker would not
    // open.
    return quorinTooltip(ui::accessibilityElement(anchored(button, shared, anchorName), element),
                         "Where it saves")
        .identifier("destination");
}

} // namespace quorin::menunote
