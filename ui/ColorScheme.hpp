#pragma once
// The appearance a view tree is drawn in; the environment carries it down.

namespace quorin::ui {

enum class ColorScheme { light, dark };

} // namespace quorin::ui
