#pragma once
// A view kept at a width-over-height ratio, as large as fits the space it is offered.
#include "ui/View.hpp"

namespace quorin {

// With one side offered the other follows from the ratio; with none, the content's ideal width.
ui::Size aspectFitSize(ui::ProposedSize proposal, double ratio, double idealWidth);

ui::View aspectFit(const ui::View& content, double ratio);

} // namespace quorin
