/*
 * Stacks the note's text editor and, while the note is empty, a placeholder over it. The editor
 * reads and writes the model through a binding; the placeholder follows the text as it was at this
 * build, and goes when the root builds again after a change.
 */
#include "menubar-note/views/PanelLook.hpp"
#include "menubar-note/views/PanelViews.hpp"
#include "ui/Accessibility.hpp"
#include "ui/EnvironmentReader.hpp"
#include "ui/Text.hpp"
#include "ui/TextEditor.hpp"

namespace quorin::menunote {

ui::View NoteBox(const PanelShared& shared) {
    MenuBarNoteModel& model = shared->model;
    const std::weak_ptr<PanelRoot::Shared> weak = shared;
    // Both sides hold the shared state weakly, in case the editor calls them after it has gone:
    // reading then gives an empty string and typing is dropped.
    const ui::Binding<std::string> text(
        [weak] {
            const auto held = weak.lock();
            return held ? held->model.text().current() : std::string();
        },
        [weak](std::string typed) {
            if (const auto held = weak.lock()) held->model.setText(std::move(typed));
        });
    ui::TextEditorOptions options;
    // A value of this build; the root follows the model's request, so a new one reaches the editor
    // with the rebuild.
    options.focusRequest = model.focusRequest().current();
    // 6 around the text, and 5 more at the line's ends as a text container pads its lines, so
    // that the text starts where the placeholder does.
    options.inset = {6, 11, 6, 11};
    options.smartQuotes = true;
    ui::Accessibility element;
    element.label = "New note";
    const ui::View editor =
        ui::accessibilityElement(
            panelFont(ui::TextEditor(text, options), FontFamily::display, 16, FontWeight::regular), element)
            .environment([](ui::Environment& values) { values.lineHeight = noteLineHeight; })
            .identifier("note-text");
    const bool empty = model.text().current().empty();
    return ui::EnvironmentReader([editor, empty](const ui::Environment& environment) {
        const ui::ColorScheme scheme = environment.colorScheme;
        std::vector<ui::View> layers{
            inked(editor, panelCssColor("color-ink", scheme, systemPrimary(scheme)))};
        // A note of spaces hides it too: only an empty one shows it.
        if (empty)
            layers.push_back(ui::accessibilityHidden(
                inked(panelFont(ui::Text("What\u2019s on your mind?"), FontFamily::display, 16,
                                FontWeight::regular),
                      panelCssColor("color-ink-faint", scheme, systemSecondary(scheme)))
                    .frame(std::nullopt, noteLineHeight,
                           {ui::HorizontalAlignment::leading, ui::VerticalAlignment::bottom})
                    .padding({6, 11, 0, 0})
                    .allowsHitTesting(false)
                    .identifier("note-placeholder")));
        // The placeholder lies over the editor, so it lets clicks through; it is hidden from
        // assistive technology, which has the editor's own label instead.
        return ui::ZStack(std::move(layers), ui::Alignment::topLeading());
    });
}

} // namespace quorin::menunote
