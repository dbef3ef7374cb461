#pragma once
// The web host's own sentences and status texts, exactly as the page and the user read them.
#include <string_view>

namespace quorin::bridgeTexts {

// Calls refused by the message router
inline constexpr std::string_view onlyOwnPage = "Only Quorin's own page may ask that.";
inline constexpr std::string_view unreadableCall = "Quorin couldn't read that call.";
inline constexpr std::string_view bodyMissing = "That call's body went missing.";
inline constexpr std::string_view cannotSendAnswer = "Quorin couldn't send that answer.";
inline constexpr std::string_view notInBuildSuffix = " isn't in this build of Quorin for Mac yet.";
inline constexpr std::string_view unknownPluginPrefix = "Quorin for Mac doesn't know ";
// A failure that carries no description of its own.
inline constexpr std::string_view unknownFailure = "The operation couldn't be completed.";

// Shell method checks
inline constexpr std::string_view placeNotOnMac = "This place isn't on the Mac.";
inline constexpr std::string_view bytesNeeded = "Bytes are needed.";
inline constexpr std::string_view ifMatchString = "ifMatch must be a string or null.";

// Desktop calls
inline constexpr std::string_view pageGone = "That page is gone.";

// App scheme answers
inline constexpr std::string_view notFound = "Not found";
inline constexpr std::string_view badPath = "Bad path";
inline constexpr std::string_view methodNotAllowed = "Method not allowed";
inline constexpr std::string_view forbidden = "Forbidden";
inline constexpr std::string_view badId = "Bad id";
inline constexpr std::string_view tooBig = "Too big";
inline constexpr std::string_view badFileName = "Bad file name";
inline constexpr std::string_view cannotReadFile = "Quorin couldn't read that file.";
inline constexpr std::string_view interfaceMissing =
    "The interface built into Quorin is missing. Reinstall Quorin.";

} // namespace quorin::bridgeTexts
