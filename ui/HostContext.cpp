/*
 * Keeps what views need from one update to the next, by identity. Views report the identities they
 * keep; when an update ends these counts become the held ones, and slots, motions and state reads
 * that nobody holds go. Changes are noted in stateReads and reach the host through its handler,
 * along with the transaction they were made in. Motions are not stepped: each value is worked out
 * from the clock when asked for.
 */
#include "ui/HostContext.hpp"

#include "ui/Transaction.hpp"

namespace quorin::ui {

// Leaves the counts empty for the next update; calling it again with no keepState in between would
// drop everything.
void HostContext::dropUnseenState() {
    held = std::exchange(seen, {});
    dropUnheldState();
}

void HostContext::replaceKeptState(const std::vector<std::string>& released,
                                   const std::vector<std::string>& kept) {
    seen.clear();
    // Counts matter because several views can keep one identity: held twice and released once, it
    // stays. An identity both released and kept survives, as nothing is dropped until both lists
    // are done.
    for (const std::string& identity : released)
        if (const auto found = held.find(identity); found != held.end() && --found->second <= 0)
            held.erase(found);
    for (const std::string& identity : kept)
        ++held[identity];
    dropUnheldState();
}

void HostContext::dropUnheldState() {
    const auto unheld = [this](const auto& entry) { return !held.contains(entry.first); };
    std::erase_if(slots, unheld);
    std::erase_if(motions, unheld);
    stateReads.keepOnly([this](const std::string& identity) { return held.contains(identity); });
}

void HostContext::setViewHost(ViewHost* host) {
    shownBy = host;
    if (host) return;
    // Taken out first: an attachment may reach the host as it goes.
    const auto gone = std::exchange(attached, {});
}

void HostContext::invalidate() {
    stateReads.noteWhole();
    requestUpdate();
}

void HostContext::stateChanged(const std::string& owner) {
    stateReads.noteChange(owner);
    requestUpdate();
}

void HostContext::requestUpdate() {
    // A later change without a transaction leaves the pending one in place, so the next update
    // still animates.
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

// The first call for a name only records the target, so a new value appears without animating.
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
    // Asking again for the same target lets a running motion go on. A new one starts from what is
    // shown: at 40 on the way to 100, a target of 0 runs from 40 to 0.
    if (motion.to != target) {
        const double shown = motion.valueAt(now);
        motion = Motion{shown, target, now, animation ? animation : building};
    }
    return motion.valueAt(now);
}

// Shares the motions with animatedValue under the name "presence", so that name must not be used
// for another value of the same identity.
double HostContext::presence(const std::string& identity) {
    const double now = clock().now();
    auto& named = motions[identity];
    const auto found = named.find("presence");
    if (found != named.end()) return found->second.valueAt(now);
    const Motion arrival = building ? Motion{0, 1, now, building} : Motion{1, 1, now, std::nullopt};
    named.emplace("presence", arrival);
    return arrival.valueAt(now);
}

// The entry added here outlives this object, until the next beginUpdate, so removals can still
// find it. Nested ones must end in reverse order to restore the right animation.
HostContext::SubtreeAnimation::SubtreeAnimation(HostContext& host, const std::string& identity,
                                                std::optional<Animation> animation)
    : host(host), outer(std::exchange(host.building, animation)) {
    host.subtreeAnimations.emplace_back(identity, std::move(animation));
}

std::optional<Animation> HostContext::removalAnimation(const std::string& identity,
                                                       const std::optional<Animation>& transaction) const {
    const std::pair<std::string, std::optional<Animation>>* innermost = nullptr;
    for (const auto& entry : subtreeAnimations) {
        const std::string& root = entry.first;
        // The slash keeps siblings apart: "a/b" contains "a/b/c" but neither "a/bc" nor itself.
        const bool inside =
            identity.size() > root.size() && identity.starts_with(root) && identity[root.size()] == '/';
        if (inside && (!innermost || root.size() > innermost->first.size())) innermost = &entry;
    }
    // An innermost subtree with no animation returns none; it does not fall back to the
    // transaction.
    return innermost ? innermost->second : transaction;
}

bool HostContext::isAnimating() const {
    const double now = clock().now();
    for (const auto& [identity, named] : motions)
        for (const auto& [name, motion] : named)
            if (motion.animation && !motion.animation->isFinished(now - motion.start)) return true;
    return false;
}

// Clears only the animation and keeps the motion, which then rests at its target. Erasing it would
// make the next change look like a first value and jump.
void HostContext::dropFinishedAnimations() {
    const double now = clock().now();
    for (auto& [identity, named] : motions)
        for (auto& [name, motion] : named)
            if (motion.animation && motion.animation->isFinished(now - motion.start))
                motion.animation.reset();
}

} // namespace quorin::ui
