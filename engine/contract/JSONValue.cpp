/*
 * Looks into, compares and hashes a JSON value by the case its variant holds. Equality and hashing
 * each visit the payload and pass it to the equal or hashInto overload for its type. Values that
 * compare equal must also feed the hasher alike, so a change to one has to be matched in the
 * other.
 */
#include "engine/contract/JSONValue.hpp"

#include "engine/contract/ValueSemantics.hpp"

namespace quorin::contract {

const JSONValue* JSONValue::operator[](std::string_view key) const {
    const auto* members = object();
    if (!members) return nullptr;
    // Object's std::less<> lets find take the view without building a std::string. Keys match by
    // their bytes here.
    auto found = members->find(key);
    // The pointer leads into this value's own map, so it lasts only while that member does.
    return found == members->end() ? nullptr : &found->second;
}

std::optional<std::string> JSONValue::string() const {
    if (const auto* s = std::get_if<std::string>(&storage_)) return *s;
    return std::nullopt;
}

std::optional<double> JSONValue::number() const {
    if (const auto* d = std::get_if<double>(&storage_)) return *d;
    return std::nullopt;
}

std::optional<bool> JSONValue::boolean() const {
    if (const auto* b = std::get_if<bool>(&storage_)) return *b;
    return std::nullopt;
}

bool operator==(const JSONValue& a, const JSONValue& b) {
    // The std::get below relies on this check: with another case held in b it would throw.
    if (a.storage().index() != b.storage().index()) return false;
    return std::visit(
        [&](const auto& left) {
            using T = std::decay_t<decltype(left)>;
            if constexpr (std::is_same_v<T, std::nullptr_t>)
                return true;
            else
                return equal(left, std::get<T>(b.storage()));
        },
        a.storage());
}

// Discriminators by kind, not by declaration order: null 0, bool 1, number 2, string 3,
// array 4, object 5.
void hashInto(Hasher& hasher, const JSONValue& value) {
    std::visit(
        [&](const auto& payload) {
            using T = std::decay_t<decltype(payload)>;
            if constexpr (std::is_same_v<T, std::nullptr_t>) {
                // A bare 0 would be ambiguous between combine's signed and unsigned overloads.
                hasher.combine(std::uint64_t{0});
            } else if constexpr (std::is_same_v<T, bool>) {
                // Bool is index 0 in Storage but feeds 1, so reordering the variant leaves the
                // hashes as they are.
                hasher.combine(std::uint64_t{1});
                hashInto(hasher, payload);
            } else if constexpr (std::is_same_v<T, double>) {
                hasher.combine(std::uint64_t{2});
                hashInto(hasher, payload);
            } else if constexpr (std::is_same_v<T, std::string>) {
                hasher.combine(std::uint64_t{3});
                hashInto(hasher, payload);
            } else if constexpr (std::is_same_v<T, JSONValue::Array>) {
                hasher.combine(std::uint64_t{4});
                hashInto(hasher, payload);
            } else {
                hasher.combine(std::uint64_t{5});
                hashInto(hasher, payload);
            }
        },
        value.storage());
}

} // namespace quorin::contract
