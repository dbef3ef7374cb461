#pragma once
// Cryptographic primitives over OpenSSL 3. Keys and outputs are plain byte strings.
#include "platform/Bytes.hpp"

#include <cstddef>
#include <memory>
#include <optional>
#include <utility>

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

// Curve25519 keys: X25519 agreement (RFC 7748) and Ed25519 signatures (RFC 8032). Keys go in
// and out as their raw 32 bytes; a key of any other length throws std::invalid_argument. The
// library wipes a key's private half when the last copy of it goes.
constexpr std::size_t curveKeySize = 32;
constexpr std::size_t ed25519SignatureSize = 64;

namespace detail {
struct CurveKey;
}

class X25519PrivateKey {
  public:
    // A new key from the system's generator.
    static X25519PrivateKey generate();
    // From its raw 32-byte scalar.
    static X25519PrivateKey fromRaw(ByteView raw);

    Bytes raw() const;
    // The 32-byte u-coordinate.
    Bytes publicKey() const;
    // The 32-byte shared secret with a peer's public key; nothing when the agreement fails, as
    // it does for a peer key of small order, whose secret would be all zeros.
    std::optional<Bytes> sharedSecret(ByteView peerPublicKey) const;

  private:
    explicit X25519PrivateKey(std::shared_ptr<const detail::CurveKey> key) : key(std::move(key)) {}
    std::shared_ptr<const detail::CurveKey> key;
};

class Ed25519PrivateKey {
  public:
    // A new key from the system's generator.
    static Ed25519PrivateKey generate();
    // From its raw 32-byte seed.
    static Ed25519PrivateKey fromRaw(ByteView seed);

    Bytes raw() const;
    // The 32-byte encoded point.
    Bytes publicKey() const;
    // The 64-byte signature; the same message always gives the same one.
    Bytes sign(ByteView message) const;

  private:
    explicit Ed25519PrivateKey(std::shared_ptr<const detail::CurveKey> key) : key(std::move(key)) {}
    std::shared_ptr<const detail::CurveKey> key;
};

// Whether signature is message's Ed25519 signature under the 32-byte publicKey. A signature that
// does not verify, of whatever length, gives false, and so do 32 bytes that are no point; only
// a public key of another length throws.
bool ed25519Verify(ByteView publicKey, ByteView message, ByteView signature);

} // namespace quorin::crypto
