/*
 * Wraps OpenSSL's hashing, key derivation, AES-256-GCM and Curve25519 calls so that callers handle
 * plain bytes. The hashes are layered: hkdfSha256 runs hmacInto, and that shares one digest
 * context per thread with digestInto, so one hash must finish before the next begins on the same
 * thread. AesGcm keeps its keyed contexts from box to box, while aesGcmSeal and aesGcmOpen make an
 * AesGcm for a single call. The curve key classes hold a shared, immutable OpenSSL key and turn it
 * into raw bytes on request. A box or signature that does not check out is an ordinary result,
 * nothing or false, and not an exception.
 */
#include "platform/Crypto.hpp"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace quorin::crypto {
namespace {

// Turns one of OpenSSL's free functions into a stateless deleter type, so a unique_ptr that uses
// it needs no function pointer of its own.
template <typename T, void (*Free)(T*)> struct Deleter {
    void operator()(T* p) const { Free(p); }
};

[[noreturn]] void fail(const char* what) {
    throw std::runtime_error(std::string("crypto: ") + what);
}

// Algorithms are fetched once: OpenSSL's per-call lookup costs more than hashing a file key.
const EVP_MD* sha256Digest() {
    // Initialised once, even when threads race to the first call. A failed fetch stays stored as
    // null, so later calls throw too instead of trying again.
    static EVP_MD* digest = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    if (!digest) fail("sha256 fetch");
    return digest;
}

const EVP_CIPHER* aes256Gcm() {
    static EVP_CIPHER* cipher = EVP_CIPHER_fetch(nullptr, "AES-256-GCM", nullptr);
    if (!cipher) fail("aes-gcm fetch");
    return cipher;
}

using DigestCtx = std::unique_ptr<EVP_MD_CTX, Deleter<EVP_MD_CTX, EVP_MD_CTX_free>>;

// The context belongs to the calling thread and is reused; EVP_DigestInit_ex2 resets it at the
// start of each hash. Don't call digestInto or hmacInto between another hash's init and final, as
// that would wipe out the running hash.
EVP_MD_CTX* digestContext() {
    thread_local DigestCtx context(EVP_MD_CTX_new());
    if (!context) fail("digest context");
    return context.get();
}

// Hashes the parts as one joined string, with no lengths or separators between them: "ab" and "c"
// give the same digest as "abc". out needs room for 32 bytes and is written only at the end, so it
// may overlap an input.
void digestInto(std::initializer_list<ByteView> parts, std::uint8_t* out) {
    auto* ctx = digestContext();
    unsigned int length = 0;
    if (EVP_DigestInit_ex2(ctx, sha256Digest(), nullptr) != 1) fail("sha256 init");
    for (auto part : parts)
        if (!part.empty() && EVP_DigestUpdate(ctx, part.data(), part.size()) != 1) fail("sha256 update");
    if (EVP_DigestFinal_ex(ctx, out, &length) != 1) fail("sha256 final");
}

// HMAC-SHA256 (RFC 2104) over the cached digest.
void hmacInto(ByteView key, std::initializer_list<ByteView> parts, std::uint8_t* out) {
    // SHA-256 works on 64-byte blocks, and HMAC fits the key to one block: a longer key is
    // replaced by its 32-byte digest, a shorter one is filled up with zeros. A 100-byte key thus
    // becomes 32 digest bytes and 32 zeros.
    constexpr std::size_t block = 64;
    std::uint8_t keyBlock[block] = {};
    if (key.size() > block)
        digestInto({key}, keyBlock);
    else if (!key.empty())
        std::memcpy(keyBlock, key.data(), key.size());
    std::uint8_t pad[block];
    for (std::size_t i = 0; i < block; ++i)
        pad[i] = keyBlock[i] ^ 0x36;
    std::uint8_t inner[32];
    // Fetched after the key was hashed, because that hash runs on this same context. The inner
    // hash in turn is final before digestInto starts the outer one.
    auto* ctx = digestContext();
    unsigned int length = 0;
    if (EVP_DigestInit_ex2(ctx, sha256Digest(), nullptr) != 1 || EVP_DigestUpdate(ctx, pad, block) != 1)
        fail("hmac inner");
    for (auto part : parts)
        if (!part.empty() && EVP_DigestUpdate(ctx, part.data(), part.size()) != 1) fail("hmac update");
    if (EVP_DigestFinal_ex(ctx, inner, &length) != 1) fail("hmac inner final");
    for (std::size_t i = 0; i < block; ++i)
        pad[i] = keyBlock[i] ^ 0x5c;
    // The outer hash is the first write to out, after all parts have been read. hkdfSha256 relies
    // on this when it passes its block as both a part and the output.
    digestInto({ByteView(pad, block), ByteView(inner, sizeof inner)}, out);
    OPENSSL_cleanse(keyBlock, block);
    OPENSSL_cleanse(pad, block);
}

} // namespace

Bytes sha256(ByteView input) {
    Bytes out(32);
    digestInto({input}, out.data());
    return out;
}

Bytes hmacSha256(ByteView key, ByteView input) {
    Bytes out(32);
    hmacInto(key, {input}, out.data());
    return out;
}

Bytes hkdfSha256(ByteView key, ByteView salt, ByteView info, std::size_t length) {
    // The round counter is a single byte that starts at 1, which allows 255 blocks of 32 bytes,
    // 8160 in all.
    if (length > 255 * 32) throw std::invalid_argument("HKDF output too long");
    std::uint8_t prk[32];
    hmacInto(salt, {key}, prk);
    Bytes out;
    out.reserve(length);
    std::uint8_t block[32];
    // Zero for the first round, which has no previous block to feed in; from then on it is 32.
    std::size_t blockSize = 0;
    // Each round hashes the previous block, info and the counter. For a length of 80, three rounds
    // append 32, 32 and 16 bytes; a length of 0 runs no round and gives an empty result.
    for (std::uint8_t counter = 1; out.size() < length; ++counter) {
        hmacInto(ByteView(prk, sizeof prk), {ByteView(block, blockSize), info, ByteView(&counter, 1)}, block);
        blockSize = sizeof block;
        out.insert(out.end(), block, block + std::min(sizeof block, length - out.size()));
    }
    OPENSSL_cleanse(prk, sizeof prk);
    OPENSSL_cleanse(block, sizeof block);
    return out;
}

std::optional<Bytes> pbkdf2Sha256(ByteView password, ByteView salt, std::uint32_t iterations,
                                  std::size_t length) {
    // OpenSSL takes the count as an int, so 2147483648 would turn negative in the cast below.
    if (iterations < 1 || iterations > static_cast<std::uint32_t>(INT_MAX)) return std::nullopt;
    Bytes out(length);
    if (PKCS5_PBKDF2_HMAC(reinterpret_cast<const char*>(password.data()), static_cast<int>(password.size()),
                          salt.data(), static_cast<int>(salt.size()), static_cast<int>(iterations),
                          EVP_sha256(), static_cast<int>(out.size()), out.data()) != 1)
        return std::nullopt;
    return out;
}

void randomBytes(std::span<std::uint8_t> out) {
    // An empty span may have a null pointer, and there is nothing to fill.
    if (out.empty()) return;
    if (RAND_bytes(out.data(), static_cast<int>(out.size())) != 1) {
        std::fputs("quorin: the system's random generator failed\n", stderr);
        std::abort();
    }
}

Bytes randomBytes(std::size_t count) {
    Bytes out(count);
    randomBytes(out);
    return out;
}

// Each direction is keyed on its first use: a file key that only ever opens (as most do)
// never pays for a sealing context. The key is kept until both are made, and wiped.
struct AesGcm::Context {
    // Valid only until the second direction has been made. Both accessors change this object, and
    // the contexts hold the state of the box in progress, so one AesGcm must not be used from two
    // threads at once.
    std::uint8_t key[32];
    EVP_CIPHER_CTX* encrypt = nullptr;
    EVP_CIPHER_CTX* decrypt = nullptr;
    ~Context() {
        EVP_CIPHER_CTX_free(encrypt);
        EVP_CIPHER_CTX_free(decrypt);
        OPENSSL_cleanse(key, sizeof key);
    }
    EVP_CIPHER_CTX* encrypting() {
        if (!encrypt) encrypt = made(EVP_EncryptInit_ex2);
        return encrypt;
    }
    EVP_CIPHER_CTX* decrypting() {
        if (!decrypt) decrypt = made(EVP_DecryptInit_ex2);
        return decrypt;
    }

  private:
    using Init = int (*)(EVP_CIPHER_CTX*, const EVP_CIPHER*, const unsigned char*, const unsigned char*,
                         const OSSL_PARAM*);
    // Makes a context that holds the expanded key but no nonce yet; seal and open add the nonce
    // for each box. On failure the key and the null pointer stay as they were, so a later call can
    // try again.
    EVP_CIPHER_CTX* made(Init init) {
        auto* ctx = EVP_CIPHER_CTX_new();
        if (!ctx || init(ctx, aes256Gcm(), key, nullptr, nullptr) != 1) {
            EVP_CIPHER_CTX_free(ctx);
            fail("aes-gcm init");
        }
        // The new context is not stored yet, so a pointer set here is the other direction's. Both
        // contexts then hold the expanded key, and the raw bytes have no further use.
        if (encrypt || decrypt) OPENSSL_cleanse(key, sizeof key);
        return ctx;
    }
};

// A key of the wrong size throws after the Context was allocated; the unique_ptr member frees it.
AesGcm::AesGcm(ByteView key) : context(std::make_unique<Context>()) {
    if (key.size() != 32) throw std::invalid_argument("AES-256-GCM takes a 32-byte key");
    std::memcpy(context->key, key.data(), key.size());
}

// Defined here because destroying the unique_ptr needs the complete Context type.
AesGcm::~AesGcm() = default;

// Lays the box out as ciphertext then tag: 100 bytes of plaintext fill out[0..99] and the tag
// fills out[100..115]. The caller must never use a nonce twice under one key, since GCM then loses
// both secrecy and authenticity.
void AesGcm::seal(ByteView nonce, ByteView plaintext, ByteView aad, std::span<std::uint8_t> out) {
    if (out.size() < plaintext.size() + gcmTagSize) throw std::invalid_argument("seal output too small");
    auto* ctx = context->encrypting();
    int length = 0;
    // The order matters: the nonce length must be set before the nonce is loaded, the additional
    // data goes in before the plaintext, and the tag exists only after the final step. The init
    // call passes a null cipher and key, which keeps those already in the context.
    if (EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(nonce.size()), nullptr) != 1 ||
        EVP_EncryptInit_ex(ctx, nullptr, nullptr, nullptr, nonce.data()) != 1 ||
        (!aad.empty() &&
         EVP_EncryptUpdate(ctx, nullptr, &length, aad.data(), static_cast<int>(aad.size())) != 1) ||
        (!plaintext.empty() && EVP_EncryptUpdate(ctx, out.data(), &length, plaintext.data(),
                                                 static_cast<int>(plaintext.size())) != 1) ||
        EVP_EncryptFinal_ex(ctx, out.data() + plaintext.size(), &length) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, gcmTagSize, out.data() + plaintext.size()) != 1)
        fail("aes-gcm seal");
}

// Decryption writes to out before the tag is checked, so on false the caller must throw away what
// out holds. aesGcmOpen does this by returning nothing.
bool AesGcm::open(ByteView nonce, ByteView box, ByteView aad, std::span<std::uint8_t> out) {
    if (box.size() < gcmTagSize || nonce.empty()) return false;
    std::size_t n = box.size() - gcmTagSize;
    if (out.size() < n) throw std::invalid_argument("open output too small");
    auto* ctx = context->decrypting();
    int length = 0;
    unsigned char tag[gcmTagSize];
    // Copied because the call that sets the tag takes a pointer to non-const data, while box is
    // read-only.
    std::memcpy(tag, box.data() + n, gcmTagSize);
    if (EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(nonce.size()), nullptr) != 1 ||
        EVP_DecryptInit_ex(ctx, nullptr, nullptr, nullptr, nonce.data()) != 1)
        return false;
    if (!aad.empty() &&
        EVP_DecryptUpdate(ctx, nullptr, &length, aad.data(), static_cast<int>(aad.size())) != 1)
        return false;
    if (n > 0 && EVP_DecryptUpdate(ctx, out.data(), &length, box.data(), static_cast<int>(n)) != 1)
        return false;
    if (EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, gcmTagSize, tag) != 1) return false;
    unsigned char final[16];
    // The final step compares the tag, and it alone decides whether the box is authentic; GCM
    // yields no further plaintext bytes here.
    return EVP_DecryptFinal_ex(ctx, final, &length) == 1;
}

Bytes aesGcmSeal(ByteView key, ByteView nonce, ByteView plaintext, ByteView aad) {
    Bytes out(plaintext.size() + gcmTagSize);
    AesGcm(key).seal(nonce, plaintext, aad, out);
    return out;
}

std::optional<Bytes> aesGcmOpen(ByteView key, ByteView nonce, ByteView box, ByteView aad) {
    // Checked before the subtraction, which would wrap round to a huge size for a 10-byte box. A
    // box of exactly 16 bytes is a tag alone and opens to empty plaintext.
    if (box.size() < gcmTagSize) return std::nullopt;
    Bytes out(box.size() - gcmTagSize);
    if (!AesGcm(key).open(nonce, box, aad, out)) return std::nullopt;
    return out;
}

std::string hex(ByteView bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (auto b : bytes) {
        // High half first: 0x3c becomes "3" then "c".
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

namespace detail {
// One key of OpenSSL's, shared by the copies of a key object; freeing it wipes its private half.
struct CurveKey {
    explicit CurveKey(EVP_PKEY* pkey) : pkey(pkey) {}
    ~CurveKey() { EVP_PKEY_free(pkey); }
    CurveKey(const CurveKey&) = delete;
    CurveKey& operator=(const CurveKey&) = delete;
    EVP_PKEY* pkey;
};
} // namespace detail

namespace {

using PkeyCtx = std::unique_ptr<EVP_PKEY_CTX, Deleter<EVP_PKEY_CTX, EVP_PKEY_CTX_free>>;
using MdCtx = std::unique_ptr<EVP_MD_CTX, Deleter<EVP_MD_CTX, EVP_MD_CTX_free>>;
using PeerKey = std::unique_ptr<detail::CurveKey>;

void requireKeySize(ByteView key, const char* what) {
    if (key.size() != curveKeySize) throw std::invalid_argument(std::string(what) + " takes a 32-byte key");
}

// Takes over the caller's reference to pkey, so the caller must not free it; a null from OpenSSL
// becomes an exception that carries what.
std::shared_ptr<const detail::CurveKey> owned(EVP_PKEY* pkey, const char* what) {
    if (!pkey) fail(what);
    return std::make_shared<const detail::CurveKey>(pkey);
}

std::shared_ptr<const detail::CurveKey> generated(const char* type) {
    return owned(EVP_PKEY_Q_keygen(nullptr, nullptr, type), "curve key generation");
}

std::shared_ptr<const detail::CurveKey> privateFromRaw(int type, ByteView raw, const char* what) {
    requireKeySize(raw, what);
    return owned(EVP_PKEY_new_raw_private_key(type, nullptr, raw.data(), raw.size()), what);
}

// A wrong length and a key that OpenSSL turns down both throw std::invalid_argument, because the
// bytes are the caller's. The result has one owner, as a peer's key lives only for one operation.
PeerKey publicFromRaw(int type, ByteView raw, const char* what) {
    requireKeySize(raw, what);
    auto* pkey = EVP_PKEY_new_raw_public_key(type, nullptr, raw.data(), raw.size());
    if (!pkey) throw std::invalid_argument(std::string(what) + ": not a public key");
    return std::make_unique<detail::CurveKey>(pkey);
}

Bytes rawPrivate(const detail::CurveKey& key) {
    Bytes out(curveKeySize);
    // Goes in as the buffer's capacity and comes back as the bytes written, hence the second check
    // against the key size.
    std::size_t length = out.size();
    if (EVP_PKEY_get_raw_private_key(key.pkey, out.data(), &length) != 1 || length != curveKeySize)
        fail("raw private key");
    return out;
}

Bytes rawPublic(const detail::CurveKey& key) {
    Bytes out(curveKeySize);
    std::size_t length = out.size();
    if (EVP_PKEY_get_raw_public_key(key.pkey, out.data(), &length) != 1 || length != curveKeySize)
        fail("raw public key");
    return out;
}

// OpenSSL reads no bytes of an empty message, but wants a pointer all the same.
const std::uint8_t* messageData(ByteView message) {
    static constexpr std::uint8_t none = 0;
    return message.empty() ? &none : message.data();
}

} // namespace

X25519PrivateKey X25519PrivateKey::generate() {
    return X25519PrivateKey(generated("X25519"));
}

X25519PrivateKey X25519PrivateKey::fromRaw(ByteView raw) {
    return X25519PrivateKey(privateFromRaw(EVP_PKEY_X25519, raw, "X25519"));
}

Bytes X25519PrivateKey::raw() const {
    return rawPrivate(*key);
}

Bytes X25519PrivateKey::publicKey() const {
    return rawPublic(*key);
}

std::optional<Bytes> X25519PrivateKey::sharedSecret(ByteView peerPublicKey) const {
    auto peer = publicFromRaw(EVP_PKEY_X25519, peerPublicKey, "X25519");
    PkeyCtx ctx(EVP_PKEY_CTX_new_from_pkey(nullptr, key->pkey, nullptr));
    if (!ctx || EVP_PKEY_derive_init(ctx.get()) != 1) fail("x25519 init");
    Bytes secret(curveKeySize);
    std::size_t length = secret.size();
    // OpenSSL refuses the all-zero secret that a peer key of small order gives.
    if (EVP_PKEY_derive_set_peer(ctx.get(), peer->pkey) == 1 &&
        EVP_PKEY_derive(ctx.get(), secret.data(), &length) == 1 && length == curveKeySize)
        return secret;
    // A failed agreement is an expected outcome, so its entries are taken off the thread's error
    // queue, where a later reader would take them for its own.
    ERR_clear_error();
    OPENSSL_cleanse(secret.data(), secret.size());
    return std::nullopt;
}

Ed25519PrivateKey Ed25519PrivateKey::generate() {
    return Ed25519PrivateKey(generated("ED25519"));
}

Ed25519PrivateKey Ed25519PrivateKey::fromRaw(ByteView seed) {
    return Ed25519PrivateKey(privateFromRaw(EVP_PKEY_ED25519, seed, "Ed25519"));
}

Bytes Ed25519PrivateKey::raw() const {
    return rawPrivate(*key);
}

Bytes Ed25519PrivateKey::publicKey() const {
    return rawPublic(*key);
}

Bytes Ed25519PrivateKey::sign(ByteView message) const {
    MdCtx ctx(EVP_MD_CTX_new());
    Bytes signature(ed25519SignatureSize);
    std::size_t length = signature.size();
    if (!ctx ||
        EVP_DigestSignInit_ex(ctx.get(), nullptr, nullptr, nullptr, nullptr, key->pkey, nullptr) != 1 ||
        EVP_DigestSign(ctx.get(), signature.data(), &length, messageData(message), message.size()) != 1 ||
        length != ed25519SignatureSize)
        fail("ed25519 sign");
    return signature;
}

bool ed25519Verify(ByteView publicKey, ByteView message, ByteView signature) {
    // Comes before the signature's length check, so a public key of the wrong length throws
    // whatever the signature looks like.
    auto key = publicFromRaw(EVP_PKEY_ED25519, publicKey, "Ed25519");
    if (signature.size() != ed25519SignatureSize) return false;
    MdCtx ctx(EVP_MD_CTX_new());
    if (!ctx ||
        EVP_DigestVerifyInit_ex(ctx.get(), nullptr, nullptr, nullptr, nullptr, key->pkey, nullptr) != 1)
        fail("ed25519 verify init");
    // OpenSSL may answer 0 or a negative number for a signature that does not hold; comparing with
    // 1 turns both into false.
    bool valid = EVP_DigestVerify(ctx.get(), signature.data(), signature.size(), messageData(message),
                                  message.size()) == 1;
    if (!valid) ERR_clear_error();
    return valid;
}

} // namespace quorin::crypto
