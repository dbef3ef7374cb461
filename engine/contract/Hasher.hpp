#pragma once
// A streaming hash whose state can be copied: contract values feed their parts in a fixed
// order, and order-free dictionaries hash each entry into a copy of the state.
// SipHash-1-3 with a fixed key; hashes live only within one run and are never stored.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quorin::contract {

class Hasher {
  public:
    Hasher();

    void combineBytes(const void* data, std::size_t size);
    void combine(std::uint64_t value);
    void combine(std::int64_t value) { combine(static_cast<std::uint64_t>(value)); }
    void combineByte(std::uint8_t value) { combineBytes(&value, 1); }

    // The hash of everything fed so far; the state itself is left as it was.
    std::uint64_t finalize() const;

  private:
    void compress(std::uint64_t block);

    std::uint64_t v0_, v1_, v2_, v3_;
    std::uint64_t tail_ = 0;
    std::uint64_t length_ = 0;
};

} // namespace quorin::contract
