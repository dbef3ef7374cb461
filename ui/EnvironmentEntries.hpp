#pragma once
// Environment entries that higher layers declare by name, each with its default: a view that
// never sees one written reads the default.
#include "ui/EnvironmentValue.hpp"

#include <concepts>
#include <map>
#include <string>
#include <string_view>

namespace quorin::ui {

template <std::equality_comparable T> struct EnvironmentEntry {
    std::string_view name;
    T defaultValue;
};

class EnvironmentEntries {
  public:
    template <class T> T get(const EnvironmentEntry<T>& entry) const {
        const auto found = values.find(entry.name);
        if (found == values.end()) return entry.defaultValue;
        const T* value = found->second.template get<T>();
        return value ? *value : entry.defaultValue;
    }

    template <class T> void set(const EnvironmentEntry<T>& entry, T value) {
        values.insert_or_assign(std::string(entry.name), EnvironmentValue::of(std::move(value)));
    }

    // Back to the default.
    template <class T> void reset(const EnvironmentEntry<T>& entry) {
        const auto found = values.find(entry.name);
        if (found != values.end()) values.erase(found);
    }

    bool operator==(const EnvironmentEntries&) const = default;

  private:
    std::map<std::string, EnvironmentValue, std::less<>> values;
};

} // namespace quorin::ui
