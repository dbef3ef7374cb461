#pragma once
// Place ids: "library" for the library on this computer, "acct:" followed by a user id for an
// account. Pure rules; none of them looks at the saved list.
#include <optional>
#include <string>
#include <string_view>

namespace quorin::places {

inline constexpr std::string_view libraryPlace = "library";
inline constexpr std::string_view accountPrefix = "acct:";

// 1 to 64 ASCII letters, digits, "_" or "-": user ids, profile ids and workspace ids.
bool isValidUserId(std::string_view text);

std::string accountPlaceId(std::string_view userId);
// The user id of an "acct:" place id whose rest is a valid user id; nothing otherwise.
std::optional<std::string> accountUserId(const std::optional<std::string>& place);

// "local" for the library, "account" for an account id or while account mode is pending,
// else "unset".
std::string shellModeFor(const std::optional<std::string>& place, bool pendingAccount);

// The library, or an account place id with a valid user id.
bool isValidTargetId(std::string_view id);

// The text cut to its first `count` user-perceived characters.
std::string firstCharacters(std::string_view text, std::size_t count);
// How many user-perceived characters the text has.
std::size_t characterCount(std::string_view text);

} // namespace quorin::places
