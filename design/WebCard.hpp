#pragma once
// The web look's card: the caller's content inside the measured card box.
#include "ui/View.hpp"

#include <optional>

namespace quorin {

class WebCard {
  public:
    // Absent width: as wide as the content plus the card's padding.
    WebCard(std::optional<double> width, ui::View content);

    ui::View body() const;
    operator ui::View() const { return body(); }

  private:
    std::optional<double> width;
    ui::View content;
};

} // namespace quorin
