#pragma once
// The fixed labels every wrapped key, key check, file key and opaque name of every library
// depends on. Changing any byte here makes every existing protected library unreadable.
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
// HKDF info of the name key, under which note ids and content hashes become opaque names.
inline constexpr std::string_view nameKeyInfo = "names";
// HKDF info of the key that seals this device's index of note names (never stored in a library).
inline constexpr std::string_view nameIndexInfo = "name-index";
// Kind tags put before a name, so a note id and a content hash never give the same opaque name.
inline constexpr std::string_view noteTag = "note";
inline constexpr std::string_view fileTag = "file";

static_assert(keyWrap.size() == 21);
static_assert(subkeySalt.size() == 9);
static_assert(checkInfo.size() == 9);
static_assert(fileKeyPrefix.size() == 5);
static_assert(nameKeyInfo.size() == 5);
static_assert(noteTag.size() == 4);
static_assert(fileTag.size() == 4);

} // namespace quorin::LibraryCrypto::labels
