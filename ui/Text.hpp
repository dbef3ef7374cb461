#pragma once
// The text view: set in the environment's font, tracking, line box, line limit, truncation and
// case, wrapped to the width it is offered, in the environment's foreground colour.
#include "ui/TextLayout.hpp"
#include "ui/View.hpp"

#include <optional>
#include <string>
#include <vector>

namespace quorin::ui {

// Shown verbatim: never read as markup.
View Text(std::string content);
// Runs with their own weight or colour in one text.
View Text(std::vector<TextRun> runs);

// What a text view shows, its runs joined; absent for any other view.
std::optional<std::string> shownText(const ViewNode& view);

// The settings and faces a text sets itself with under this environment.
TextSettings textSettings(const Environment& environment);
std::shared_ptr<FontSource> fontSource(const Environment& environment);

} // namespace quorin::ui
