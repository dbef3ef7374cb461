#pragma once
// A specimen rendered natively: its text lines, samples, icon grid and swatch grid in that order,
// on the canvas colour, exactly the specimen's width wide.
#include "design/WebMenuPanel.hpp"
#include "design/WebText.hpp"
#include "design/specimens/MatchSpecimens.hpp"
#include "ui/View.hpp"

#include <string_view>

namespace quorin {

// The text style of a specimen line: caps first, then a display role, then the role (body when
// it names none) with its weight.
WebTextStyle specimenTextStyle(const MatchSpecimen::Style& style);

// The text style of the line a name that is no sample gives, the same in every rendering so
// that the pictures compare.
WebTextStyle fallbackTextStyle();

// The sample component of a name; a name that is no sample gives "no native sample " and the
// name in red.
ui::View matchSample(std::string_view name);

// The "menu" sample: a note's command menu with the entry its owner highlights. The page draws
// the same panel.
WebMenuPanel menuSamplePanel();

struct MatchSpecimenView {
    MatchSpecimen specimen;

    ui::View body() const;
    operator ui::View() const { return body(); }
};

} // namespace quorin
