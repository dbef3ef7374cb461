#pragma once
// The appearance a view tree is drawn in, and its contrast; the environment carries both down.

namespace quorin::ui {

enum class ColorScheme { light, dark };

// The desktop's high-contrast setting.
enum class ColorSchemeContrast { standard, increased };

} // namespace quorin::ui
