#pragma once
// The call recorder's sentences, exactly as the page shows them.
#include <string_view>

namespace quorin::callTexts {

inline constexpr std::string_view pageGone = "That page is gone.";
inline constexpr std::string_view busy = "Quorin is already recording a call in another window.";
inline constexpr std::string_view noMicrophone = "No microphone was found. Connect one and try again.";
inline constexpr std::string_view microphoneBusy =
    "Another app is using your microphone. Close it and try again.";
inline constexpr std::string_view notRecorded = "The call's sound couldn't be recorded.";
inline constexpr std::string_view nothingRecorded = "Nothing is being recorded.";
inline constexpr std::string_view unreadable = "The recording couldn't be read.";

} // namespace quorin::callTexts
