#pragma once
// The chip: a short label in the measured chip element.
#include "design/styles/WebStyles.hpp"
#include "ui/View.hpp"

#include <string>

namespace quorin {

// A text on one line at its ideal size, never truncated, inside the measured element of the
// pair: its height, padding, text colour, box and opacity. Chips and key caps are made of it.
ui::View webTextElement(std::string text, const WebStylePair& pair);

class WebChip {
  public:
    explicit WebChip(std::string title) : title(std::move(title)) {}

    ui::View body() const;
    operator ui::View() const { return body(); }

  private:
    std::string title;
};

} // namespace quorin
