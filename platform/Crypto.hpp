#pragma once
// Cryptographic primitives over OpenSSL 3. Keys and outputs are plain byte strings.
#include "platform/Bytes.hpp"

#include <cstddef>
#include <memory>
#include <optional>

namespace quorin::crypto {

constexpr std::size_t gcmTagSize = 16;
constexpr std::size_t gcmNonceSize = 12;

Bytes sha256(ByteView data);
Bytes hmacSha256(ByteView key, ByteView data);
// RFC 5869 HKDF-SHA256 (extract and expand).
Bytes hkdfSha256(ByteView key, ByteView salt, ByteView info, std::size_t length);
// PBKDF2-HMAC-SHA256; nothing when the library refuses (an iteration count it cannot take).
std::optional<Bytes> pbkdf2Sha256(ByteView password, ByteView salt, std::uint32_t iterations,
                                  std::size_t length);

// Fills with bytes from the system's generator. A failing generator stops the
// process: every caller draws keys or nonces, and a predictable one is worse than none.
void randomBytes(std::span<std::uint8_t> out);
Bytes randomBytes(std::size_t count);

// AES-256-GCM with a key set once, reused for many boxes (a box is ciphertext then tag).
class AesGcm {
  public:
    // The key must be 32 bytes; anything else throws std::invalid_argument.
    explicit AesGcm(ByteView key);
    ~AesGcm();
    AesGcm(const AesGcm&) = delete;
    AesGcm& operator=(const AesGcm&) = delete;

    // Writes plaintext.size() + 16 bytes to out.
    void seal(ByteView nonce, ByteView plaintext, ByteView aad, std::span<std::uint8_t> out);
    // Writes box.size() - 16 bytes to out; false when the box does not authenticate.
    bool open(ByteView nonce, ByteView box, ByteView aad, std::span<std::uint8_t> out);

  private:
    struct Context;
    std::unique_ptr<Context> context;
};

Bytes aesGcmSeal(ByteView key, ByteView nonce, ByteView plaintext, ByteView aad);
std::optional<Bytes> aesGcmOpen(ByteView key, ByteView nonce, ByteView box, ByteView aad);

std::string hex(ByteView bytes);

} // namespace quorin::crypto
