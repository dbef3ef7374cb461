#pragma once
// The animation that changes made inside withAnimation carry to the next update of the views
// they change.
#include "ui/Animation.hpp"

#include <functional>
#include <optional>

namespace quorin::ui {

// Runs the action; state it changes animates with `animation` (absent: at once).
void withAnimation(std::optional<Animation> animation, const std::function<void()>& action);

// Runs the action; state it changes shows at once in the next update, even where that update
// would otherwise animate with a transaction of its own.
void withoutAnimation(const std::function<void()>& action);

// The animation of the withAnimation running on this thread; absent outside one.
const std::optional<Animation>& currentTransaction();

} // namespace quorin::ui
