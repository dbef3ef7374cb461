#pragma once
// What a host shares with the views it shows: their state by identity, the clock, the
// animations in flight and the way to ask for an update.
#include "ui/Animation.hpp"
#include "ui/Geometry.hpp"
#include "ui/StateReads.hpp"
#include "ui/TimerClock.hpp"

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace quorin::ui {

class ViewHost;

class HostContext {
  public:
    explicit HostContext(std::shared_ptr<TimerClock> clock) : timeSource(std::move(clock)) {}

    TimerClock& clock() const { return *timeSource; }

    // The slot named `name` of the view with that identity, made from `initial` the first time
    // (and again when it held another type).
    template <class T>
    std::shared_ptr<T> slot(const std::string& identity, const std::string& name, const T& initial) {
        std::any& stored = slots[identity][name];
        if (auto* held = std::any_cast<std::shared_ptr<T>>(&stored)) return *held;
        auto made = std::make_shared<T>(initial);
        stored = made;
        return made;
    }
    // Views seen in this update keep their state; the state of the others goes at its end.
    void keepState(const std::string& identity) { ++seen[identity]; }
    void dropUnseenState();
    // For an update that built only some views again: what their old views kept is `released`,
    // what the new ones keep is `kept`, and the state that no view keeps any more goes.
    void replaceKeptState(const std::vector<std::string>& released, const std::vector<std::string>& kept);

    // Asks the host to build, lay out and draw again; a change inside withAnimation makes the
    // next update animate with it.
    void invalidate();
    // Like invalidate, for a change of the state of the view with that identity: only the views
    // that read its state are built again.
    void stateChanged(const std::string& owner);
    std::optional<Animation> takeTransaction();
    void setInvalidationHandler(std::function<void()> handler) { onInvalidate = std::move(handler); }

    // The value an animated quantity shows now. A new target starts an animation from what is
    // shown now, with `animation` or else the pending transaction's; without either it jumps.
    double animatedValue(const std::string& identity, const std::string& name, double target,
                         const std::optional<Animation>& animation);
    // How far a view with a transition has arrived, 0 to 1: the first call for an identity
    // starts its arrival with the update's animation (none: there at once).
    double presence(const std::string& identity);
    // True while any animation has frames left; the host asks for a frame then.
    bool isAnimating() const;
    void dropFinishedAnimations();
    // The animation of the update being built (a transaction or none).
    const std::optional<Animation>& updateAnimation() const { return building; }
    void beginUpdate(std::optional<Animation> animation) {
        building = std::move(animation);
        subtreeAnimations.clear();
        ++updates;
    }
    // While it lives, the views placed animate with `animation` (absent: at once) in place of
    // the update's, and so do the views under `identity` that this update removes.
    class SubtreeAnimation {
      public:
        SubtreeAnimation(HostContext& host, const std::string& identity, std::optional<Animation> animation);
        SubtreeAnimation(const SubtreeAnimation&) = delete;
        SubtreeAnimation& operator=(const SubtreeAnimation&) = delete;
        ~SubtreeAnimation() { host.building = std::move(outer); }

      private:
        HostContext& host;
        std::optional<Animation> outer;
    };
    // What a view of this identity that the update removed leaves with: the animation of the
    // innermost subtree it was in that animated its own change, else `transaction`.
    std::optional<Animation> removalAnimation(const std::string& identity,
                                              const std::optional<Animation>& transaction) const;
    // Counts updates, so that a view can keep what it built for the rest of one.
    std::uint64_t generation() const { return updates; }

    // Who read whose state in the host's layouts; the host keeps it.
    StateReads stateReads;

    // The host showing the views; null once it went.
    ViewHost* viewHost() const { return shownBy; }
    // Clearing it drops the attachments, while the host can still be reached.
    void setViewHost(ViewHost* host);
    // An object of a higher layer that lives as long as the host, made on first use.
    template <class T> T& attachment(const std::function<std::shared_ptr<T>()>& make) {
        std::shared_ptr<void>& held = attached[std::type_index(typeid(T))];
        if (!held) held = make();
        return *static_cast<T*>(held.get());
    }

    // Set by a host that puts toolkit widgets over leaves such as text entries.
    bool placesLeaves = false;
    // The area the views are laid out in, for transitions that come from its edges.
    Rect bounds;

  private:
    struct Motion {
        double from = 0;
        double to = 0;
        double start = 0;
        std::optional<Animation> animation;

        double valueAt(double now) const;
    };

    void requestUpdate();

    std::shared_ptr<TimerClock> timeSource;
    ViewHost* shownBy = nullptr;
    std::map<std::type_index, std::shared_ptr<void>> attached;
    std::map<std::string, std::map<std::string, std::any>> slots;
    // How many placed views keep each identity's state: seen in this update, and held after
    // the last one.
    std::map<std::string, int> seen;
    std::map<std::string, int> held;

    void dropUnheldState();
    std::function<void()> onInvalidate;
    std::optional<Animation> pendingTransaction;
    std::optional<Animation> building;
    std::vector<std::pair<std::string, std::optional<Animation>>> subtreeAnimations;
    std::uint64_t updates = 0;
    std::map<std::string, std::map<std::string, Motion>> motions;
};

} // namespace quorin::ui
