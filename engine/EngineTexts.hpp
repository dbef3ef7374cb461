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

} // namespace quorin::engine_texts
