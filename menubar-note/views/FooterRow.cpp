/*
 * Builds the panel's bottom line: a caption, the destination picker's button and the actions for a
 * task, a screenshot and saving. The model's state is read once per build and copied into the
 * environment closure, so the row shows those values until it is built again. Presses travel the
 * other way, through closures that reach the model only while the root's shared state lives.
 */
#include "design/TooltipHost.hpp"
#include "design/WebSpinner.hpp"
#include "menubar-note/NoteDestinations.hpp"
#include "menubar-note/views/PanelButtons.hpp"
#include "menubar-note/views/PanelLook.hpp"
#include "menubar-note/views/PanelViews.hpp"
#include "ui/Accessibility.hpp"
#include "ui/Button.hpp"
#include "ui/EnvironmentReader.hpp"
#include "ui/Text.hpp"
#include "ui/ViewThatFits.hpp"

#include <limits>

namespace quorin::menunote {

namespace {

// Runs the model's command while the root lives.
std::function<void()> commanding(const PanelShared& shared, std::function<void(MenuBarNoteModel&)> command) {
    // The weak pointer keeps a button from prolonging the shared state's life; a press after it
    // has gone does nothing. Once locked, `held` keeps the state alive until the command returns.
    return [weak = std::weak_ptr<PanelRoot::Shared>(shared), command] {
        if (const auto held = weak.lock()) command(held->model);
    };
}

ui::View faintText(const std::string& text, double size, ui::ColorScheme scheme) {
    return inked(panelFont(ui::Text(text), FontFamily::ui, size, FontWeight::regular),
                 panelCssColor("color-ink-faint", scheme, systemSecondary(scheme)))
        .lineLimit(1)
        .fixedSize();
}

ui::View saveButton(const PanelShared& shared, bool busy, bool canSave, const NoteDestination& destination,
                    ui::ColorScheme scheme) {
    // The spinner replaces only the drawn label; the spoken one below stays the same while busy.
    const ui::View label = busy ? inked(WebSpinner("saving", 12, false).identifier("saving"),
                                        panelCssColor("color-accent-ink", scheme, {255, 255, 255, 1}))
                                : ui::Text("Save").lineLimit(1).fixedSize();
    ui::Accessibility element;
    // Qualified because the local `label` above hides the function of that name.
    element.label = "Save to " + menunote::label(destination);
    element.traits.button = true;
    const ui::View button =
        ui::Button("save", label, commanding(shared, [](MenuBarNoteModel& model) { model.save(); }),
                   PrimaryButtonStyle())
            .disabled(!canSave);
    return quorinTooltip(ui::accessibilityElement(button, element), "Save (Ctrl+Return)").identifier("save");
}

} // namespace

ui::View FooterRow(const PanelShared& shared) {
    MenuBarNoteModel& model = shared->model;
    const bool busy = model.busy().current();
    const bool canSave = model.canSave();
    const bool canAddTask = model.canAddTask();
    const NoteDestination destination = model.destination();
    const ui::View picker = DestinationButton(shared);
    return ui::EnvironmentReader([=](const ui::Environment& environment) {
        const ui::ColorScheme scheme = environment.colorScheme;
        // A function, since the buttons are needed twice: once after the hint and once alone. It
        // can capture by reference as both calls happen before the enclosing closure returns.
        const auto buttons = [&] {
            return ui::HStack(
                {ui::View(
                     QuietIconButton{WebIcon::squareCheckBig, "Add as a task (Ctrl+Shift+Return)",
                                     "Add as a task", canAddTask,
                                     commanding(shared, [](MenuBarNoteModel& note) { note.addAsTask(); })})
                     .identifier("add-task"),
                 ui::View(QuietIconButton{
                              WebIcon::camera, "Screenshot (Ctrl+Shift+5)", "Take a screenshot for this note",
                              !busy,
                              commanding(shared, [](MenuBarNoteModel& note) { note.takeScreenshot(); })})
                     .identifier("screenshot"),
                 saveButton(shared, busy, canSave, destination, scheme)},
                ui::VerticalAlignment::center, 6);
        };
        std::vector<ui::View> withHint;
        // When the note cannot be saved, both candidates below are the same buttons; otherwise the
        // first is wider by the hint and 6 points of spacing.
        if (canSave) withHint.push_back(faintText("Ctrl+Enter to save", 12, scheme).identifier("save-hint"));
        withHint.push_back(buttons());
        // The actions take all the room the caption and the destination leave, at least the
        // 4 points of a spacer, so that the hint shows wherever it fits.
        const ui::View actions =
            ui::ViewThatFits({ui::HStack(std::move(withHint), ui::VerticalAlignment::center, 6), buttons()})
                .padding({0, 4 + 6, 0, 0})
                .frame(ui::FrameLimits()
                           .maxWidth(std::numeric_limits<double>::infinity())
                           .aligned(ui::Alignment::trailing()));
        // The actions' leading 10 points and the stack's 6 keep at least 16 between the picker and
        // the buttons.
        return ui::HStack({faintText("Saves to", 13, scheme).padding({0, 6, 0, 0}), picker, actions},
                          ui::VerticalAlignment::center, 6);
    });
}

} // namespace quorin::menunote
