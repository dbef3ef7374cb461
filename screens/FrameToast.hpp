#pragma once
// A short message over a main window's content, with at most one action button.
#include "engine/contract/ContractTypes.hpp"

#include <functional>
#include <optional>
#include <string>
#include <variant>

namespace quorin {

struct FrameToast {
    enum class Tone { info, success, error };
    // An action the engine offered, by its id.
    struct EngineAction {
        std::string id;
    };
    struct RetrySync {};
    using Run = std::function<void()>;
    using Action = std::variant<EngineAction, contract::ToastUndo, Run, RetrySync>;

    std::string id;
    std::string message;
    Tone tone = Tone::info;
    std::optional<std::string> actionTitle;
    std::optional<Action> action;

    // A new id of its own.
    static FrameToast make(std::string message, Tone tone);
    // An engine action wins over an undo, which is titled "Undo".
    static FrameToast fromEvent(const contract::ToastEvent& event);

    bool operator==(const FrameToast& other) const { return id == other.id; }
};

} // namespace quorin
