#pragma once
// What a live control draws on top of its face: brightness layers, tints and the opacity of
// the whole, read from a host's display list.
#include "tests/design/DrawnCommands.hpp"
#include "ui/ShapeOutline.hpp"

#include <vector>

namespace quorin::facetest {

struct Tint {
    ui::Rect rect;
    double radius = 0;
    ui::Color color;

    bool operator==(const Tint&) const = default;
};

struct Effects {
    // Outermost first.
    std::vector<double> brightness;
    // Rounded rectangles filled with a plain colour, with circular corners.
    std::vector<Tint> tints;
    // Of the outermost group, 1 when there is none.
    double opacity = 1;
};

inline Effects effectsOf(const ui::DisplayList& list) {
    std::vector<Drawn> commands;
    collect(list, 1, commands);
    Effects seen;
    if (!list.commands().empty())
        if (const auto* faded = std::get_if<ui::OpacityCommand>(&list.commands().front()))
            seen.opacity = faded->opacity;
    for (const Drawn& drawn : commands) {
        if (const auto* lift = std::get_if<ui::BrightnessCommand>(drawn.command))
            seen.brightness.push_back(lift->amount);
        if (const auto* fill = std::get_if<ui::ShapeFillCommand>(drawn.command)) {
            const auto* rect = std::get_if<ui::RoundedRectOutline>(&fill->outline);
            const auto* color = std::get_if<ui::Color>(&fill->paint);
            if (rect && color && rect->cornerSize.width == rect->cornerSize.height)
                seen.tints.push_back({rect->rect, rect->cornerSize.width, *color});
        }
    }
    return seen;
}

} // namespace quorin::facetest
