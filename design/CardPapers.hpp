#pragma once
// The two paper patterns of the web note cards: graph paper (a one-point grid) and ruled lines
// (one-point rules ending on every multiple of the step). Either draws nothing for a step of 1
// or less.
#include "design/TokenTypes.hpp"
#include "ui/PathElements.hpp"
#include "ui/View.hpp"

namespace quorin {

struct GraphPaper {
    double step = 0;
    RGBA line;

    ui::PathElements path(ui::Size size) const;
    ui::View body() const;
    operator ui::View() const { return body(); }
};

struct RuledLines {
    double step = 0;
    RGBA line;

    ui::PathElements path(ui::Size size) const;
    ui::View body() const;
    operator ui::View() const { return body(); }
};

} // namespace quorin
