#pragma once
// A field of an update request: keep it, clear it, or set it to a value. Inside a record,
// keep leaves the key out, clear writes null and set writes the value.
#include <optional>
#include <utility>

namespace quorin::contract {

template <class T> class Patch {
  public:
    enum class Case { keep, clear, set };

    // Like the nil literal, no value at all means keep.
    Patch() = default;
    Patch(std::nullopt_t) {}
    // A present value sets, an absent one keeps; nothing but clear() clears.
    Patch(std::optional<T> value) {
        if (value) *this = set(std::move(*value));
    }

    static Patch keep() { return Patch(); }
    static Patch clear() {
        Patch patch;
        patch.case_ = Case::clear;
        return patch;
    }
    static Patch set(T value) {
        Patch patch;
        patch.case_ = Case::set;
        patch.value_ = std::move(value);
        return patch;
    }

    Case kind() const { return case_; }
    bool isKeep() const { return case_ == Case::keep; }
    bool isClear() const { return case_ == Case::clear; }
    bool isSet() const { return case_ == Case::set; }
    // The value of set; none for keep and clear.
    const std::optional<T>& value() const { return value_; }

  private:
    Case case_ = Case::keep;
    std::optional<T> value_;
};

} // namespace quorin::contract
