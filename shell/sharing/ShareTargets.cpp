/*
 * Maps views to their declared targets by weak reference, sweeping out expired entries at the
 * start of each public method, so lookups and counts see just the living.
 */
#include "shell/sharing/ShareTargets.hpp"

namespace quorin::desktop {

void ShareTargets::dropClosed() {
    // Expired keys can still be erased because owner_less orders by control block, not by pointer.
    std::erase_if(targets, [](const auto& entry) { return entry.first.expired(); });
}

void ShareTargets::set(const std::shared_ptr<QuorinWebView>& view, std::optional<ShareTarget> target) {
    dropClosed();
    if (target)
        targets.insert_or_assign(view, std::move(*target));
    else
        targets.erase(view);
}

std::optional<ShareTarget> ShareTargets::of(const std::shared_ptr<QuorinWebView>& view) {
    dropClosed();
    if (!view) return std::nullopt;
    const auto found = targets.find(view);
    if (found == targets.end()) return std::nullopt;
    return found->second;
}

std::size_t ShareTargets::size() {
    dropClosed();
    return targets.size();
}

} // namespace quorin::desktop
