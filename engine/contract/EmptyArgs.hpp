#pragma once
// The argument record of requests that take none. It reads nothing from whatever JSON it
// is given and always writes an empty object.
#include "engine/contract/Coding.hpp"
#include "engine/contract/ValueSemantics.hpp"

namespace quorin::contract {

struct EmptyArgs {};

inline bool operator==(const EmptyArgs&, const EmptyArgs&) {
    return true;
}
inline void hashInto(Hasher&, const EmptyArgs&) {}
template <> inline constexpr bool isRecord<EmptyArgs> = true;

template <> struct Coding<EmptyArgs> {
    static EmptyArgs decode(const Json&, const Path&) { return {}; }
    static Json encode(const EmptyArgs&, const Path&) { return Json::object(); }
};

} // namespace quorin::contract
