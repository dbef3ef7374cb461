#include "platform/Crypto.hpp"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/params.h>
#include <openssl/rand.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace quorin::crypto {
namespace {

template <typename T, void (*Free)(T*)> struct Deleter {
    void operator()(T* p) const { Free(p); }
};
using KdfCtx = std::unique_ptr<EVP_KDF_CTX, Deleter<EVP_KDF_CTX, EVP_KDF_CTX_free>>;
using Kdf = std::unique_ptr<EVP_KDF, Deleter<EVP_KDF, EVP_KDF_free>>;
using MacCtx = std::unique_ptr<EVP_MAC_CTX, Deleter<EVP_MAC_CTX, EVP_MAC_CTX_free>>;
using Mac = std::unique_ptr<EVP_MAC, Deleter<EVP_MAC, EVP_MAC_free>>;

[[noreturn]] void fail(const char* what) {
    throw std::runtime_error(std::string("crypto: ") + what);
}

unsigned char* data(ByteView view) {
    return const_cast<unsigned char*>(view.data());
}

} // namespace

Bytes sha256(ByteView input) {
    Bytes out(32);
    unsigned int length = 0;
    if (EVP_Digest(input.data(), input.size(), out.data(), &length, EVP_sha256(), nullptr) != 1)
        fail("sha256");
    return out;
}

Bytes hmacSha256(ByteView key, ByteView input) {
    Mac mac(EVP_MAC_fetch(nullptr, "HMAC", nullptr));
    if (!mac) fail("hmac fetch");
    MacCtx ctx(EVP_MAC_CTX_new(mac.get()));
    char digest[] = "SHA256";
    OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
                           OSSL_PARAM_construct_end()};
    if (!ctx || EVP_MAC_init(ctx.get(), key.data(), key.size(), params) != 1 ||
        EVP_MAC_update(ctx.get(), input.data(), input.size()) != 1)
        fail("hmac");
    Bytes out(32);
    std::size_t length = 0;
    if (EVP_MAC_final(ctx.get(), out.data(), &length, out.size()) != 1) fail("hmac final");
    return out;
}

Bytes hkdfSha256(ByteView key, ByteView salt, ByteView info, std::size_t length) {
    Kdf kdf(EVP_KDF_fetch(nullptr, "HKDF", nullptr));
    if (!kdf) fail("hkdf fetch");
    KdfCtx ctx(EVP_KDF_CTX_new(kdf.get()));
    char digest[] = "SHA256";
    OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest, 0),
                           OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_KEY, data(key), key.size()),
                           OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SALT, data(salt), salt.size()),
                           OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_INFO, data(info), info.size()),
                           OSSL_PARAM_construct_end()};
    Bytes out(length);
    if (!ctx || EVP_KDF_derive(ctx.get(), out.data(), out.size(), params) != 1) fail("hkdf");
    return out;
}

std::optional<Bytes> pbkdf2Sha256(ByteView password, ByteView salt, std::uint32_t iterations,
                                  std::size_t length) {
    if (iterations < 1 || iterations > static_cast<std::uint32_t>(INT_MAX)) return std::nullopt;
    Bytes out(length);
    if (PKCS5_PBKDF2_HMAC(reinterpret_cast<const char*>(password.data()), static_cast<int>(password.size()),
                          salt.data(), static_cast<int>(salt.size()), static_cast<int>(iterations),
                          EVP_sha256(), static_cast<int>(out.size()), out.data()) != 1)
        return std::nullopt;
    return out;
}

void randomBytes(std::span<std::uint8_t> out) {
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

struct AesGcm::Context {
    EVP_CIPHER_CTX* encrypt = EVP_CIPHER_CTX_new();
    EVP_CIPHER_CTX* decrypt = EVP_CIPHER_CTX_new();
    ~Context() {
        EVP_CIPHER_CTX_free(encrypt);
        EVP_CIPHER_CTX_free(decrypt);
    }
};

AesGcm::AesGcm(ByteView key) : context(std::make_unique<Context>()) {
    if (key.size() != 32) throw std::invalid_argument("AES-256-GCM takes a 32-byte key");
    if (!context->encrypt || !context->decrypt ||
        EVP_EncryptInit_ex(context->encrypt, EVP_aes_256_gcm(), nullptr, key.data(), nullptr) != 1 ||
        EVP_DecryptInit_ex(context->decrypt, EVP_aes_256_gcm(), nullptr, key.data(), nullptr) != 1)
        fail("aes-gcm init");
}

AesGcm::~AesGcm() = default;

void AesGcm::seal(ByteView nonce, ByteView plaintext, ByteView aad, std::span<std::uint8_t> out) {
    if (out.size() < plaintext.size() + gcmTagSize) throw std::invalid_argument("seal output too small");
    auto* ctx = context->encrypt;
    int length = 0;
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

bool AesGcm::open(ByteView nonce, ByteView box, ByteView aad, std::span<std::uint8_t> out) {
    if (box.size() < gcmTagSize || nonce.empty()) return false;
    std::size_t n = box.size() - gcmTagSize;
    if (out.size() < n) throw std::invalid_argument("open output too small");
    auto* ctx = context->decrypt;
    int length = 0;
    unsigned char tag[gcmTagSize];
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
    return EVP_DecryptFinal_ex(ctx, final, &length) == 1;
}

Bytes aesGcmSeal(ByteView key, ByteView nonce, ByteView plaintext, ByteView aad) {
    Bytes out(plaintext.size() + gcmTagSize);
    AesGcm(key).seal(nonce, plaintext, aad, out);
    return out;
}

std::optional<Bytes> aesGcmOpen(ByteView key, ByteView nonce, ByteView box, ByteView aad) {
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
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

} // namespace quorin::crypto
