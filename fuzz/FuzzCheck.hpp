#pragma once
// A broken invariant stops the fuzz run at once, so libFuzzer keeps the input that broke it.

namespace quorin::fuzz {

inline void check(bool condition) {
    if (!condition) __builtin_trap();
}

} // namespace quorin::fuzz
