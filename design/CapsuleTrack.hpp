#pragma once
// The kit's segmented control: choices in a tinted capsule track, the chosen one on a raised
// capsule. The caller owns the choices and the selection.
#include "ui/Stateful.hpp"
#include "ui/View.hpp"

#include <functional>
#include <string>
#include <vector>

namespace quorin {

struct CapsuleTrack {
    // Distinct, in display order.
    std::vector<std::string> items;
    ui::Binding<std::string> selection;
    double height = 0;
    double inset = 0;
    // Every segment an equal share of the width instead of its label's width.
    bool equalWidths = false;
    std::function<ui::View(const std::string& item, bool selected)> label;
    std::string identity = "capsule-track";

    ui::View body() const;
    operator ui::View() const { return body(); }
};

} // namespace quorin
