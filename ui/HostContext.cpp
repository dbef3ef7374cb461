#include "ui/HostContext.hpp"

#include "ui/Transaction.hpp"

namespace quorin::ui {

void HostContext::dropUnseenState() {
    const auto unseen = [this](const auto& entry) { return !seen.contains(entry.first); };
    std::erase_if(slots, unseen);
    std::erase_if(motions, unseen);
    seen.clear();
}

void HostContext::invalidate() {
    if (const auto& transaction = currentTransaction()) pendingTransaction = transaction;
    if (onInvalidate) onInvalidate();
}

std::optional<Animation> HostContext::takeTransaction() {
    return std::exchange(pendingTransaction, std::nullopt);
}

double HostContext::Motion::valueAt(double now) const {
    if (!animation) return to;
    return from + (to - from) * animation->progress(now - start);
}

double HostContext::animatedValue(const std::string& identity, const std::string& name, double target,
                                  const std::optional<Animation>& animation) {
    const double now = clock().now();
    auto& named = motions[identity];
    const auto found = named.find(name);
    if (found == named.end()) {
        named.emplace(name, Motion{target, target, now, std::nullopt});
        return target;
    }
    Motion& motion = found->second;
    if (motion.to != target) {
        const double shown = motion.valueAt(now);
        motion = Motion{shown, target, now, animation ? animation : building};
    }
    return motion.valueAt(now);
}

double HostContext::presence(const std::string& identity) {
    const double now = clock().now();
    auto& named = motions[identity];
    const auto found = named.find("presence");
    if (found != named.end()) return found->second.valueAt(now);
    const Motion arrival = building ? Motion{0, 1, now, building} : Motion{1, 1, now, std::nullopt};
    named.emplace("presence", arrival);
    return arrival.valueAt(now);
}

bool HostContext::isAnimating() const {
    const double now = clock().now();
    for (const auto& [identity, named] : motions)
        for (const auto& [name, motion] : named)
            if (motion.animation && !motion.animation->isFinished(now - motion.start)) return true;
    return false;
}

void HostContext::dropFinishedAnimations() {
    const double now = clock().now();
    for (auto& [identity, named] : motions)
        for (auto& [name, motion] : named)
            if (motion.animation && motion.animation->isFinished(now - motion.start))
                motion.animation.reset();
}

} // namespace quorin::ui
