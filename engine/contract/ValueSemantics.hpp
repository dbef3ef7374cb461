#pragma once
// Equality and hashing of contract values, kind by kind. Records compare field by field
// in declaration order and feed their fields in the same order; the generator writes
// those two functions for every record out of the overloads here.
#include "engine/contract/Enums.hpp"
#include "engine/contract/Hasher.hpp"
#include "engine/contract/JSONValue.hpp"
#include "engine/contract/Patch.hpp"
#include "engine/contract/Text.hpp"

#include <bit>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quorin::contract {

// Set by the generator for every record type.
template <class T> inline constexpr bool isRecord = false;

template <class T>
concept ContractRecord = isRecord<T>;

inline bool equal(const std::string& a, const std::string& b) {
    return textEqual(a, b);
}
inline bool equal(std::int64_t a, std::int64_t b) {
    return a == b;
}
inline bool equal(bool a, bool b) {
    return a == b;
}
// IEEE equality: -0 equals +0 and NaN equals nothing.
inline bool equal(double a, double b) {
    return a == b;
}
inline bool equal(const JSONValue& a, const JSONValue& b) {
    return a == b;
}
template <ContractEnum E> bool equal(E a, E b) {
    return a == b;
}
template <ContractRecord R> bool equal(const R& a, const R& b) {
    return a == b;
}

// Containers refer to each other, so all of them are declared before any is defined.
template <class T> bool equal(const std::optional<T>& a, const std::optional<T>& b);
template <class T> bool equal(const std::vector<T>& a, const std::vector<T>& b);
template <class T, class Less>
bool equal(const std::map<std::string, T, Less>& a, const std::map<std::string, T, Less>& b);
template <class T> bool equal(const Patch<T>& a, const Patch<T>& b);
template <class T> void hashInto(Hasher& hasher, const std::optional<T>& value);
template <class T> void hashInto(Hasher& hasher, const std::vector<T>& values);
template <class T, class Less> void hashInto(Hasher& hasher, const std::map<std::string, T, Less>& entries);
template <class T> void hashInto(Hasher& hasher, const Patch<T>& patch);

template <class T> bool equal(const std::optional<T>& a, const std::optional<T>& b) {
    if (a.has_value() != b.has_value()) return false;
    return !a || equal(*a, *b);
}

template <class T> bool equal(const std::vector<T>& a, const std::vector<T>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!equal(a[i], b[i])) return false;
    return true;
}

// Entry order plays no part, and keys match as canonically equivalent texts.
template <class T, class Less>
bool equal(const std::map<std::string, T, Less>& a, const std::map<std::string, T, Less>& b) {
    if (a.size() != b.size()) return false;
    for (const auto& [key, value] : a) {
        auto found = b.find(key);
        if (found == b.end()) {
            found = b.begin();
            while (found != b.end() && !textEqual(found->first, key))
                ++found;
            if (found == b.end()) return false;
        }
        if (!equal(value, found->second)) return false;
    }
    return true;
}

template <class T> bool equal(const Patch<T>& a, const Patch<T>& b) {
    if (a.kind() != b.kind()) return false;
    return !a.isSet() || equal(*a.value(), *b.value());
}

template <class T> bool operator==(const Patch<T>& a, const Patch<T>& b) {
    return equal(a, b);
}

inline void hashInto(Hasher& hasher, const std::string& value) {
    hashText(hasher, value);
}
inline void hashInto(Hasher& hasher, std::int64_t value) {
    hasher.combine(value);
}
inline void hashInto(Hasher& hasher, bool value) {
    hasher.combineByte(value ? 1 : 0);
}
// -0 is fed as +0 so that hashing agrees with equality.
inline void hashInto(Hasher& hasher, double value) {
    hasher.combine(std::bit_cast<std::uint64_t>(value == 0 ? 0.0 : value));
}
template <ContractEnum E> void hashInto(Hasher& hasher, E value) {
    hashText(hasher, rawValue(value));
}

template <class T> void hashInto(Hasher& hasher, const std::optional<T>& value) {
    hasher.combineByte(value ? 1 : 0);
    if (value) hashInto(hasher, *value);
}

template <class T> void hashInto(Hasher& hasher, const std::vector<T>& values) {
    hasher.combine(static_cast<std::uint64_t>(values.size()));
    for (const auto& value : values)
        hashInto(hasher, value);
}

// Each entry is hashed into a copy of the state as it stands, and the results are
// combined by exclusive or, so that entry order plays no part.
template <class T, class Less> void hashInto(Hasher& hasher, const std::map<std::string, T, Less>& entries) {
    std::uint64_t combined = 0;
    for (const auto& [key, value] : entries) {
        Hasher entry = hasher;
        hashText(entry, key);
        hashInto(entry, value);
        combined ^= entry.finalize();
    }
    hasher.combine(combined);
}

template <class T> void hashInto(Hasher& hasher, const Patch<T>& patch) {
    hasher.combine(static_cast<std::uint64_t>(patch.kind()));
    if (patch.isSet()) hashInto(hasher, *patch.value());
}

// The hash number of a value alone.
template <class T> std::uint64_t hashValue(const T& value) {
    Hasher hasher;
    hashInto(hasher, value);
    return hasher.finalize();
}

// For std::hash specialisations of contract types.
template <class T> struct ValueHash {
    std::size_t operator()(const T& value) const { return static_cast<std::size_t>(hashValue(value)); }
};

} // namespace quorin::contract
