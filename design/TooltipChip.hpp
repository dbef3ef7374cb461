#pragma once
// The tooltip's chip: the help text in the system face at 11 points, as wide as it needs up
// to 320 points and wrapping past that, then the shortcut that closed it as a key cap; on a
// translucent rounded fill with a hairline border and the floating shadow.
#include "ui/Animation.hpp"
#include "ui/View.hpp"

#include <optional>
#include <string>

namespace quorin {

// A shortcut drawn as a small key.
class Keycap {
  public:
    explicit Keycap(std::string keys) : keys(std::move(keys)) {}

    ui::View body() const;
    operator ui::View() const { return body(); }

  private:
    std::string keys;
};

class QuorinTooltipChip {
  public:
    static constexpr double maxWidth = 320;

    // The raw tooltip text, split into help text and shortcut.
    explicit QuorinTooltipChip(const std::string& text);

    // How a chip comes on screen.
    static ui::Animation fadeIn() { return ui::Animation::easeOut(0.1); }

    ui::View body() const;
    operator ui::View() const { return body(); }

  private:
    std::string text;
    std::optional<std::string> shortcut;
};

} // namespace quorin
