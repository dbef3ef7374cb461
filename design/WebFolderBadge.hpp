#pragma once
// The pill that names a note's folder in the web look: a check, the folder's glyph and its name,
// or a pencil and "Draft" for a note in no folder. It keeps its ideal size.
#include "ui/View.hpp"

#include <optional>
#include <string>

namespace quorin {

struct WebFolderBadge {
    WebFolderBadge(std::optional<std::string> name, std::optional<std::string> colorId, bool system)
        : name(std::move(name)), colorId(std::move(colorId)), system(system) {}

    // Absent: a draft.
    std::optional<std::string> name;
    std::optional<std::string> colorId;
    // The texts in the system face.
    bool system;

    ui::View body() const;
    operator ui::View() const { return body(); }
};

} // namespace quorin
