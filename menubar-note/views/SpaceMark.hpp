#pragma once
// The small square that stands for a workspace in the panel: the workspace's picture when its
// record gives a secure address and the picture has arrived, else its initial on a faint tile.
// Decoration only: the workspace's name always stands beside it.
#include "shell/MenuBarNoteHost.hpp"
#include "ui/View.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace quorin::menunote {

struct SpaceMark {
    std::optional<NoteSpace> space;
    std::string name;
    double size = 16;

    // The record's mark name when it has one, else `name`: its first character once blanks
    // (not line breaks) are trimmed from both ends, upper-cased; "?" when nothing is left.
    static std::string initial(const std::optional<NoteSpace>& space, std::string_view name);
    // Half the side, rounded, at least 9.
    static double letterSize(double size);
    static double cornerRadius(double size) { return size * 6 / 24; }

    ui::View body() const;
    operator ui::View() const { return body(); }
};

// The mark of the loaded space, when there is one, else of the name: how the panel's owner
// hands marks to the destination button.
ui::View spaceMark(const NoteSpace* space, const std::string& name, double side);

} // namespace quorin::menunote
