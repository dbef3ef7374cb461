#pragma once
// The text view: set in the environment's font, tracking, line box, line limit, truncation and
// case, wrapped to the width it is offered, in the environment's foreground colour.
#include "ui/TextLayout.hpp"
#include "ui/View.hpp"

#include <string>
#include <vector>

namespace quorin::ui {

// Shown verbatim: never read as markup.
View Text(std::string content);
// Runs with their own weight or colour in one text.
View Text(std::vector<TextRun> runs);

// The settings and faces a text sets itself with under this environment.
TextSettings textSettings(const Environment& environment);
std::shared_ptr<FontSource> fontSource(const Environment& environment);

} // namespace quorin::ui
