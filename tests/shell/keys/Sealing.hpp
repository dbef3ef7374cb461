#pragma once
// What a sender does with a device's public key: agreement with a fresh one-time key, the same
// derivation and the same header, then AES-GCM over the plaintext.
#include "platform/Crypto.hpp"
#include "shell/keys/SealedBox.hpp"

#include <string_view>

namespace quorin::testing {

inline Bytes seal(ByteView recipient, std::string_view context, ByteView plain,
                  const crypto::X25519PrivateKey& oneTime = crypto::X25519PrivateKey::generate()) {
    const auto oneTimePublic = oneTime.publicKey();
    Bytes header = toBytes(sealedBox::boxMagic);
    header.push_back(sealedBox::boxVersion);
    header.insert(header.end(), oneTimePublic.begin(), oneTimePublic.end());
    const auto nonce = crypto::randomBytes(crypto::gcmNonceSize);
    header.insert(header.end(), nonce.begin(), nonce.end());
    Bytes salt = oneTimePublic;
    salt.insert(salt.end(), recipient.begin(), recipient.end());
    auto info = toBytes("seal/");
    info.insert(info.end(), context.begin(), context.end());
    const auto key = crypto::hkdfSha256(*oneTime.sharedSecret(recipient), salt, info, 32);
    Bytes aad = header;
    aad.insert(aad.end(), context.begin(), context.end());
    const auto sealed = crypto::aesGcmSeal(key, nonce, plain, aad);
    header.insert(header.end(), sealed.begin(), sealed.end());
    return header;
}

} // namespace quorin::testing
