/*
 * Picks the toast's motion from the reduced-motion flag alone: a 320 ms spring in and a 180 ms
 * ease out, or eases of 120 and 100 ms.
 */
#include "menubar-note/NoteToast.hpp"

namespace quorin::menunote {

ToastMotion toastShowing(bool reduceMotion) {
    if (reduceMotion) return {ToastMotion::Curve::easeInOut, std::chrono::milliseconds(120), 0, 0};
    return {ToastMotion::Curve::spring, std::chrono::milliseconds(320), 0.32, 0.82};
}

ToastMotion toastLeaving(bool reduceMotion) {
    return {ToastMotion::Curve::easeInOut, std::chrono::milliseconds(reduceMotion ? 100 : 180), 0, 0};
}

} // namespace quorin::menunote
