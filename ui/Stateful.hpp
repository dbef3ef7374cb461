#pragma once
// Views with state of their own, kept by the host under the view's identity across updates,
// and the bindings that let other views change it.
#include "ui/HostContext.hpp"
#include "ui/View.hpp"

#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace quorin::ui {

// A read and a write of a value kept elsewhere.
template <class T> class Binding {
  public:
    Binding(std::function<T()> read, std::function<void(T)> write)
        : read(std::move(read)), write(std::move(write)) {}
    static Binding constant(T value) {
        return Binding([value] { return value; }, [](T) {});
    }

    T get() const { return read(); }
    void set(T value) const { write(std::move(value)); }

  private:
    std::function<T()> read;
    std::function<void(T)> write;
};

// A state slot; setting a different value updates the host's views that read it.
template <std::equality_comparable T> class State {
  public:
    // `owner` is the identity of the view whose state it is; without one a change updates the
    // whole tree.
    State(std::shared_ptr<T> slot, std::weak_ptr<HostContext> host, std::string owner = {})
        : slot(std::move(slot)), host(std::move(host)), owner(std::move(owner)) {}

    const T& get() const {
        if (!owner.empty())
            if (const auto context = host.lock()) context->stateReads.noteRead(owner);
        return *slot;
    }
    void set(T value) const {
        if (value == *slot) return;
        *slot = std::move(value);
        if (const auto context = host.lock()) {
            if (owner.empty()) return context->invalidate();
            context->stateChanged(owner);
        }
    }
    Binding<T> binding() const {
        State self = *this;
        return Binding<T>([self] { return self.get(); }, [self](T value) { self.set(std::move(value)); });
    }

  private:
    std::shared_ptr<T> slot;
    std::weak_ptr<HostContext> host;
    std::string owner;
};

// What the body of a stateful view can reach.
class StateScope {
  public:
    StateScope(std::string identity, const Environment& environment);

    // The path of stateful ids from the root down to this view.
    const std::string& identity() const { return id; }
    const Environment& environment() const { return env; }
    // Without a host (an offscreen still) every slot starts from its initial value.
    template <std::equality_comparable T> State<T> state(const std::string& name, const T& initial) const {
        if (!env.host) return State<T>(std::make_shared<T>(initial), {});
        return State<T>(env.host->slot<T>(id, name, initial), env.host, id);
    }
    // The target at once without a host; otherwise the value on its way there.
    double animated(const std::string& name, double target,
                    const std::optional<Animation>& animation = {}) const;
    // Null without a host.
    TimerClock* clock() const { return env.host ? &env.host->clock() : nullptr; }

  private:
    std::string id;
    const Environment& env;
};

// The body is built each time the view is laid out; its identity (explicit, so that it stays
// the same wherever the view moves) names its state within the stateful views around it, so
// only siblings under one owner need different ids.
View Stateful(std::string identity, std::function<View(const StateScope&)> body);

// For a host that brings only the stateful views whose reads changed up to date.
//
// The path a placed stateful view names its state under; empty for any other view.
std::string_view statePathOf(const Placed& placed);
// The placed stateful view with its body built again and laid out in the same frame, when the
// new body answers every size and guide its parent asked of the old one in the same way (so
// nothing around it can move); nullopt otherwise. `placed` itself is left as it was.
std::optional<Placed> relaidOut(const Placed& placed);

} // namespace quorin::ui
