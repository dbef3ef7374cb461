#pragma once
// The fixed labels every wrapped key, key check and file key of every library depends on.
// Changing any byte here makes every existing protected library unreadable.
#include <string_view>

namespace quorin::LibraryCrypto::labels {

// Associated data of the key wrap.
inline constexpr std::string_view keyWrap = "quorin-library-key-v1";
// HKDF salt of every subkey.
inline constexpr std::string_view subkeySalt = "quorin-v1";
// HKDF info of the check subkey.
inline constexpr std::string_view checkInfo = "key-check";
// HKDF info of a file key: this prefix, then the file's key name.
inline constexpr std::string_view fileKeyPrefix = "file:";

static_assert(keyWrap.size() == 21);
static_assert(subkeySalt.size() == 9);
static_assert(checkInfo.size() == 9);
static_assert(fileKeyPrefix.size() == 5);

} // namespace quorin::LibraryCrypto::labels
