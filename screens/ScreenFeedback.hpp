#pragma once
// How a screen tells the person what came of something: a toast, a haptic pulse (nothing on
// this desktop) and copying text. Without a host, toasts and pulses are dropped and copying
// still reaches the clipboard. Every callback runs on the main thread.
#include <functional>
#include <optional>
#include <string>

namespace quorin {

struct ScreenToast {
    enum class Tone { info, success, error };

    std::string message;
    Tone tone = Tone::info;
    // The toast offers `action` under this title (for example "Undo").
    std::optional<std::string> actionTitle;
    std::function<void()> action;
};

enum class ScreenHaptic { selection, success, warning, error, impactLight };

struct ScreenFeedback {
    std::function<void(ScreenToast)> toast = [](ScreenToast) {};
    std::function<void(ScreenHaptic)> haptic = [](ScreenHaptic) {};
    std::function<void(const std::string&)> copy = systemCopy;

    // Replaces what the desktop's clipboard holds with the text, as plain text; shows nothing.
    static void systemCopy(const std::string& text);
};

} // namespace quorin
