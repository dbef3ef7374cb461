/*
 * Bytes gather in tail_ until eight make a block, which compress mixes into the four state words.
 * finalize works on copies of those words, adding the leftover bytes and the length. Only the byte
 * stream counts, so splitting the same input over several calls gives the same hash.
 */
#include "engine/contract/Hasher.hpp"

namespace quorin::contract {
namespace {

constexpr std::uint64_t key0 = 0x0706050403020100ULL;
constexpr std::uint64_t key1 = 0x0f0e0d0c0b0a0908ULL;

constexpr std::uint64_t rotl(std::uint64_t x, int b) {
    return (x << b) | (x >> (64 - b));
}

void sipRound(std::uint64_t& v0, std::uint64_t& v1, std::uint64_t& v2, std::uint64_t& v3) {
    v0 += v1;
    v1 = rotl(v1, 13);
    v1 ^= v0;
    v0 = rotl(v0, 32);
    v2 += v3;
    v3 = rotl(v3, 16);
    v3 ^= v2;
    v0 += v3;
    v3 = rotl(v3, 21);
    v3 ^= v0;
    v2 += v1;
    v1 = rotl(v1, 17);
    v1 ^= v2;
    v2 = rotl(v2, 32);
}

} // namespace

Hasher::Hasher()
    : v0_(0x736f6d6570736575ULL ^ key0), v1_(0x646f72616e646f6dULL ^ key1), v2_(0x6c7967656e657261ULL ^ key0),
      v3_(0x7465646279746573ULL ^ key1) {}

void Hasher::compress(std::uint64_t block) {
    v3_ ^= block;
    sipRound(v0_, v1_, v2_, v3_);
    v0_ ^= block;
}

void Hasher::combineBytes(const void* data, std::size_t size) {
    auto bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        // The byte's place in the block is length_ % 8: with length_ at 10, the byte is shifted by
        // 16 bits.
        tail_ |= static_cast<std::uint64_t>(bytes[i]) << (8 * (length_ % 8));
        ++length_;
        if (length_ % 8 == 0) {
            compress(tail_);
            tail_ = 0;
        }
    }
}

void Hasher::combine(std::uint64_t value) {
    unsigned char bytes[8];
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<unsigned char>(value >> (8 * i));
    combineBytes(bytes, sizeof bytes);
}

std::uint64_t Hasher::finalize() const {
    std::uint64_t v0 = v0_, v1 = v1_, v2 = v2_, v3 = v3_;
    // At most seven bytes are left in tail_, so the top byte is free for the length modulo 256. It
    // tells apart inputs that differ only in trailing zero bytes.
    std::uint64_t last = tail_ | (length_ << 56);
    v3 ^= last;
    sipRound(v0, v1, v2, v3);
    v0 ^= last;
    v2 ^= 0xff;
    for (int i = 0; i < 3; ++i)
        sipRound(v0, v1, v2, v3);
    return v0 ^ v1 ^ v2 ^ v3;
}

} // namespace quorin::contract
