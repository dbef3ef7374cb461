#pragma once
// The searchable list from which the user chooses where the menu-bar note goes: a search
// field, a strip of spaces, and the drafts and folders of one space (or, for a query, the
// matches of every space). Up and Down move a highlight over the enabled rows, Return picks,
// Escape closes; the pointer highlights the row it is over and a click picks it. Main thread only.
#include "menubar-note/DestinationRows.hpp"
#include "menubar-note/MenuBarNoteModel.hpp"
#include "ui/View.hpp"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorin::menunote {

struct DestinationPicker {
    static constexpr double width = 288;
    static constexpr double maxListHeight = 248;
    static constexpr double folderIndent = 14;
    static constexpr std::int64_t deepestIndent = 6;

    // Lives as long as the picker is shown.
    MenuBarNoteModel& model;
    std::function<void()> close;
    std::string query = {};

    ui::View body() const;
    operator ui::View() const { return body(); }
};

// How the panel makes the picker it shows in a popover: the model, and what dismisses it.
using DestinationPickerMaker = std::function<ui::View(MenuBarNoteModel& model, std::function<void()> close)>;
ui::View destinationPicker(MenuBarNoteModel& model, std::function<void()> close);

// The picker's rules, apart from its drawing.
namespace picking {

// A row shows a section header above it: only for an empty query, when its section differs
// from the row before.
bool startsSection(const std::vector<DestinationRow>& rows, std::size_t index, std::string_view query);
// 28 a row, 26 a header, 8 more.
double estimatedListHeight(const std::vector<DestinationRow>& rows, std::string_view query);
double indent(const DestinationRow& row, std::string_view query);
// The highlight after an arrow key: it stops at the ends; from nothing (or a disabled or gone
// row) it goes to the first enabled row going down and the last going up.
std::optional<std::string> movedHighlight(const std::vector<DestinationRow>& rows,
                                          const std::optional<std::string>& highlighted, int step);
// What Return picks: the highlighted enabled row, else for a query the first enabled row.
std::optional<DestinationRow> rowForReturn(const std::vector<DestinationRow>& rows,
                                           const std::optional<std::string>& highlighted,
                                           std::string_view query);
// The message in place of the list, or none when the list shows.
std::optional<std::string> message(const std::optional<std::vector<NoteSpace>>& spaces,
                                   const std::optional<std::string>& error,
                                   const std::vector<DestinationRow>& rows, std::string_view query);

} // namespace picking

} // namespace quorin::menunote
