/*
 * Builds text in the system face by passing size and weight through to webText.
 */
#include "design/NativeLook.hpp"

#include "design/WebTextView.hpp"
#include "ui/Text.hpp"

namespace quorin::NativeLook {

ui::View systemText(std::string text, double size, double weight) {
    return webText(ui::Text(std::move(text)), {WebFontFamily::system, size, 0, weight, 0});
}

} // namespace quorin::NativeLook
