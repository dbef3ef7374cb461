#pragma once
// The size class native controls draw at, set for a subtree.
#include "ui/EnvironmentEntries.hpp"

namespace quorin::ui {

enum class ControlSize { mini, small, regular, large };

inline constexpr EnvironmentEntry<ControlSize> controlSizeEntry{"controlSize", ControlSize::regular};

} // namespace quorin::ui
