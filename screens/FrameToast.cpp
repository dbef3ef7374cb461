/*
 * Builds toasts, each with a fresh random id, either from a message and tone or from an engine
 * event, whose tone falls back to info.
 */
#include "screens/FrameToast.hpp"

#include "platform/Uuid.hpp"

namespace quorin {

FrameToast FrameToast::make(std::string message, Tone tone) {
    FrameToast toast;
    toast.id = Uuid::random().text();
    toast.message = std::move(message);
    toast.tone = tone;
    return toast;
}

FrameToast FrameToast::fromEvent(const contract::ToastEvent& event) {
    Tone tone = Tone::info;
    if (event.tone == contract::ToastEvent::Tone::success) tone = Tone::success;
    if (event.tone == contract::ToastEvent::Tone::error) tone = Tone::error;
    auto toast = make(event.message, tone);
    // An explicit action wins: an event carrying both an action and an undo shows only the
    // action's label.
    if (event.action) {
        toast.action = EngineAction{event.action->id};
        toast.actionTitle = event.action->label;
    } else if (event.undo) {
        toast.action = *event.undo;
        toast.actionTitle = "Undo";
    }
    return toast;
}

} // namespace quorin
