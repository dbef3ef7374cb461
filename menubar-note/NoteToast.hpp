#pragma once
// The one toast of the menu-bar note: a message with a few buttons, shown for a fixed time. A
// new toast replaces the old at once; its buttons then do nothing.
#include <chrono>
#include <string>
#include <vector>

namespace quorin::menunote {

struct NoteToast {
    struct Action {
        std::string id;
        std::string title;
        // Actions are the same button when their ids are.
        bool operator==(const Action& other) const { return id == other.id; }
    };

    std::string id;
    std::string message;
    std::vector<Action> actions;

    bool operator==(const NoteToast&) const = default;
};

// How the toast comes and goes: a spring, or a short ease when motion is reduced.
struct ToastMotion {
    enum class Curve { spring, easeInOut };
    Curve curve = Curve::easeInOut;
    std::chrono::milliseconds duration{0};
    // The spring's response in seconds and its damping fraction; zero for an ease.
    double response = 0;
    double damping = 0;

    bool operator==(const ToastMotion&) const = default;
};

ToastMotion toastShowing(bool reduceMotion);
ToastMotion toastLeaving(bool reduceMotion);

// Times on screen.
inline constexpr std::chrono::seconds savedToastTime{8};
inline constexpr std::chrono::seconds failureToastTime{8};
inline constexpr std::chrono::seconds taskToastTime{6};
inline constexpr std::chrono::seconds undoToastTime{5};
inline constexpr std::chrono::seconds screenshotFileToastTime{5};

} // namespace quorin::menunote
