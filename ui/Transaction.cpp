#include "ui/Transaction.hpp"

#include <utility>

namespace quorin::ui {

namespace {
thread_local std::optional<Animation> running;
} // namespace

void withAnimation(std::optional<Animation> animation, const std::function<void()>& action) {
    std::optional<Animation> outer = std::exchange(running, std::move(animation));
    struct Restore {
        std::optional<Animation>& slot;
        std::optional<Animation> previous;
        ~Restore() { slot = std::move(previous); }
    } restore{running, std::move(outer)};
    action();
}

void withoutAnimation(const std::function<void()>& action) {
    // A change of no length is shown at once, and as a transaction it wins over an earlier one.
    withAnimation(Animation::linear(0), action);
}

const std::optional<Animation>& currentTransaction() {
    return running;
}

} // namespace quorin::ui
