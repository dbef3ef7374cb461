/*
 * Builds the panel's top row: a glass capsule with the pin and window buttons, and a round menu
 * button beside it. The capsule's buttons send a shortcut command to the model, while the menu
 * button builds a menu and shows it just below itself. For that, anchored() keeps the button's
 * last frame in the shared state, and the press reads it back under the same name. The press and
 * frame callbacks hold the shared state weakly and do nothing once it is gone.
 */
#include "design/TooltipHost.hpp"
#include "menubar-note/views/AdaptiveGlass.hpp"
#include "menubar-note/views/PanelButtons.hpp"
#include "menubar-note/views/PanelLook.hpp"
#include "menubar-note/views/PanelViews.hpp"
#include "ui/Accessibility.hpp"
#include "ui/Button.hpp"
#include "ui/EnvironmentReader.hpp"
#include "ui/Shape.hpp"

namespace quorin::menunote {

namespace {

// Each press acts on the model's panel as it is then; nothing once the root is gone.
std::function<void()> performing(const PanelShared& shared, PanelShortcut command) {
    return [weak = std::weak_ptr<PanelRoot::Shared>(shared), command] {
        if (const auto held = weak.lock()) held->model.perform(command);
    };
}

ui::View pinButton(const PanelShared& shared, bool pinned) {
    // The accent colour depends on the colour scheme, so the button is built inside a reader. Only
    // the pinned state gets a tint.
    return ui::EnvironmentReader([shared, pinned](const ui::Environment& environment) -> ui::View {
               return GlassIconButton{WebIcon::pin,
                                      pinned ? "Unpin (Ctrl+Shift+P)" : "Pin on top (Ctrl+Shift+P)",
                                      pinned ? "Unpin" : "Pin on top",
                                      pinned ? std::optional(accentColor(environment.colorScheme))
                                             : std::nullopt,
                                      pinned,
                                      performing(shared, PanelShortcut::pin)};
           })
        .identifier("pin");
}

ui::View windowButton(const PanelShared& shared, bool detached) {
    // The icon and texts name what a press will do, not the present state. The command is the same
    // both ways, so the model decides the direction.
    return GlassIconButton{detached ? WebIcon::arrowUpToLine : WebIcon::appWindow,
                           detached ? "Back to the menu bar (Ctrl+Alt+D)" : "Open as a window (Ctrl+Alt+D)",
                           detached ? "Back to the menu bar" : "Open as a window",
                           std::nullopt,
                           false,
                           performing(shared, PanelShortcut::window)}
        .body()
        .identifier("window");
}

} // namespace

// Each frame change overwrites the entry and disappearing erases it, so finding a name in the
// anchors means the view has been laid out and is still shown. Two views shown together must not
// share a name: the first to go would erase the other's frame.
ui::View anchored(const ui::View& view, const PanelShared& shared, const std::string& name) {
    const std::weak_ptr<PanelRoot::Shared> weak = shared;
    return view
        .onFrameChange([weak, name](ui::Rect frame) {
            if (const auto held = weak.lock()) held->anchors[name] = frame;
        })
        .onDisappear([weak, name] {
            if (const auto held = weak.lock()) held->anchors.erase(name);
        });
}

ui::View TopControls(const PanelShared& shared) {
    const MenuBarNoteSettings& settings = shared->model.settings();
    // Both settings are read while the row is built, so a later change shows only when the row is
    // built anew.
    const bool detached = settings.isDetached.current();
    std::vector<ui::View> group;
    // A detached panel has no pin button, which leaves the window button alone in the capsule.
    if (!detached) group.push_back(pinButton(shared, settings.isPinned.current()));
    group.push_back(windowButton(shared, detached));
    // The height of 30 matches the 30 by 30 given to the menu button's style, so that the two
    // stand level.
    const ui::View capsule = adaptiveGlass(ui::HStack(std::move(group), ui::VerticalAlignment::center, 0)
                                               .padding({0, 3, 0, 3})
                                               .frame(std::nullopt, 30),
                                           ui::Capsule(ui::RoundedCornerStyle::continuous))
                                 .identifier("top-capsule");
    return ui::HStack({capsule, PanelMenuButton(shared)}, ui::VerticalAlignment::center, 8);
}

ui::View PanelMenuButton(const PanelShared& shared) {
    static const std::string anchorName = "panel-menu";
    const std::weak_ptr<PanelRoot::Shared> weak = shared;
    // The menu is built at every press, so that it shows the model as it is then; without a
    // laid-out button there is nowhere to show it.
    const auto open = [weak] {
        const auto held = weak.lock();
        // The owner may hand in no showMenu function; a press then does nothing.
        if (!held || !held->parts.showMenu) return;
        const auto found = held->anchors.find(anchorName);
        if (found == held->anchors.end()) return;
        const ui::Rect& frame = found->second;
        // The menu's corner is the button's left edge, 4 below its bottom: a frame from (200, 10)
        // with height 30 gives (200, 44).
        held->parts.showMenu(held->model.panelMenu(), {frame.minX(), frame.maxY() + 4});
    };
    const ui::View symbol = ui::EnvironmentReader([](const ui::Environment& environment) {
        return inked(QNIcon(WebIcon::ellipsis, 15), systemPrimary(environment.colorScheme)).frame(18, 18);
    });
    const ui::View button = adaptiveGlass(
        ui::Button("panel-menu", symbol, open, CapsuleItemButtonStyle(false, {30, 30})), ui::Circle());
    ui::Accessibility element;
    // The symbol has no words of its own, so the element gives assistive tools a label and the
    // button trait; the tooltip stays shorter.
    element.label = "More actions and Quorin";
    element.traits.button = true;
    return quorinTooltip(ui::accessibilityElement(anchored(button, shared, anchorName).fixedSize(), element),
                         "More")
        .identifier("panel-menu");
}

} // namespace quorin::menunote
