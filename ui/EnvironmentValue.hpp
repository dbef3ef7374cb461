#pragma once
// A value of a higher layer kept in the environment: the view layer only carries it down and
// compares it, by the value's own ==.
#include <concepts>
#include <memory>
#include <typeinfo>

namespace quorin::ui {

class EnvironmentValue {
  public:
    EnvironmentValue() = default;

    template <std::equality_comparable T> static EnvironmentValue of(T value) {
        EnvironmentValue result;
        result.holder = std::make_shared<const Held<T>>(std::move(value));
        return result;
    }

    // nullptr when the slot is empty or holds another type.
    template <class T> const T* get() const {
        const auto* held = dynamic_cast<const Held<T>*>(holder.get());
        return held ? &held->value : nullptr;
    }

    bool hasValue() const { return holder != nullptr; }

    bool operator==(const EnvironmentValue& other) const {
        if (!holder || !other.holder) return holder == other.holder;
        return holder->equals(*other.holder);
    }

  private:
    struct Holder {
        virtual ~Holder() = default;
        virtual bool equals(const Holder& other) const = 0;
    };

    template <class T> struct Held final : Holder {
        explicit Held(T value) : value(std::move(value)) {}
        bool equals(const Holder& other) const override {
            const auto* same = dynamic_cast<const Held*>(&other);
            return same && same->value == value;
        }
        T value;
    };

    std::shared_ptr<const Holder> holder;
};

} // namespace quorin::ui
