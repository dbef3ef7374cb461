#pragma once
// The pieces of the panel's root view, and what they share while the root lives: the model,
// the parts the panel's owner hands in, the controls' last frames and the decoded thumbnails.
#include "menubar-note/views/PanelRootView.hpp"
#include "ui/Image.hpp"
#include "ui/Observable.hpp"

#include <map>
#include <optional>
#include <string>

namespace quorin::menunote {

struct PanelRoot::Shared {
    Shared(MenuBarNoteModel& model, PanelViewParts parts) : model(model), parts(std::move(parts)) {}

    MenuBarNoteModel& model;
    PanelViewParts parts;
    // Bumped at every change of a model value the views show.
    ui::Observable<std::uint64_t> revision{0};
    // Where a control was last laid out, by name, while it is shown.
    std::map<std::string, ui::Rect> anchors;
    bool picking = false;
    // Thumbnails by image id; none for data that does not decode.
    std::map<std::string, std::optional<ui::Image>> thumbnails;
    double chipsWidth = 0;
};

using PanelShared = std::shared_ptr<PanelRoot::Shared>;

// The view, reporting its frame under the name while it is shown.
ui::View anchored(const ui::View& view, const PanelShared& shared, const std::string& name);

ui::View TopControls(const PanelShared& shared);
ui::View PanelMenuButton(const PanelShared& shared);
ui::View NoteBox(const PanelShared& shared);
ui::View ImageChips(const PanelShared& shared);
ui::View FooterRow(const PanelShared& shared);
ui::View DestinationButton(const PanelShared& shared);

// The note's line height, shared by the placeholder and the editor.
inline constexpr double noteLineHeight = 26;

} // namespace quorin::menunote
