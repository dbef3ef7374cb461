#pragma once
// The two formats the page's engine shares with this device's private keys: boxes sealed to
// the device's X25519 key, and statements signed with its Ed25519 key.
#include "platform/Bytes.hpp"
#include "platform/Crypto.hpp"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace quorin::sealedBox {

inline constexpr std::string_view boxMagic = "QRS1";
inline constexpr std::uint8_t boxVersion = 1;
inline constexpr std::size_t headerSize = 49;
inline constexpr std::size_t minimumSize = headerSize + crypto::gcmTagSize;
inline constexpr std::size_t maximumSize = 65536;
inline constexpr std::string_view contextPrefix = "quorin/e2ee/v1/";
inline constexpr std::size_t contextMaximum = 512;
inline constexpr std::array<std::string_view, 4> statementKinds = {"device", "space-grant", "note-grant",
                                                                   "account-key"};
inline constexpr std::size_t statementBodyMaximum = 4096;

// Throws E2eeError "Not a sealed Quorin box." for a wrong size, magic or version.
void checkBoxShape(ByteView box);
// The context itself, or E2eeError "Not an encryption context.".
const std::string& checkContext(const std::string& context);
// The plaintext of a well-shaped box sealed to publicKey for context; throws E2eeError when
// the agreement or the integrity check fails.
Bytes openSealedBox(const crypto::X25519PrivateKey& privateKey, ByteView publicKey, std::string_view context,
                    ByteView box);

// Throws E2eeError for an unknown kind, or a body that is too long or no JSON object.
void checkStatement(std::string_view kind, std::string_view body);
// The bytes a statement's signature covers.
Bytes statementMessage(std::string_view kind, std::string_view body);
// The 64 signature bytes as unpadded URL-safe base64.
std::string signatureText(ByteView signature);

} // namespace quorin::sealedBox
