#pragma once
// The engine client's own texts, exactly as the product says them.
#include <string_view>

namespace quorin::engine_texts {

inline constexpr std::string_view timeoutMessage = "Quorin is taking too long to answer. Try again.";
inline constexpr std::string_view protocolMismatchMessage =
    "This build of Quorin doesn't match its notes engine. Rebuild the app.";
inline constexpr std::string_view somethingWentWrongMessage = "Something went wrong. Try again.";
inline constexpr std::string_view notReadyMessage = "Quorin is still starting.";
inline constexpr std::string_view pageGoneMessage = "Quorin is reloading.";
inline constexpr std::string_view cancelledMessage = "Cancelled.";
// The error of a reply that says ok false without one, or ok without a usable value.
inline constexpr std::string_view failedMessage = "Something went wrong.";
inline constexpr std::string_view placeMismatchMessage = "That account isn't open on this device right now.";

// The handshake's texts, around the numbers and hashes they name.
inline constexpr std::string_view mismatchStart = "The app speaks protocol ";
inline constexpr std::string_view mismatchEngine = ", the engine ";
inline constexpr std::string_view mismatchEnd = ".";
inline constexpr std::string_view warningStart = "The engine's contract (";
inline constexpr std::string_view warningRevision = ", revision ";
inline constexpr std::string_view warningBuild = ") differs from this build's (";
inline constexpr std::string_view warningEnd = "). Run pnpm engine:gen and rebuild.";

} // namespace quorin::engine_texts
