/*
 * Holds one key combination at a time as passive grabs on the root window and hears its presses
 * through GDK's raw event signal. grab() turns the combination into a keycode and a modifier mask
 * and records them in held only once the server has accepted every lock variant. onEvent() matches
 * events against that record, and release() undoes the grabs from it. On a display that is not
 * X11, display stays null and no grab is made.
 */
#include "platform/X11GlobalKeys.hpp"

#include <gdk/x11/gdkx.h>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <array>

namespace quorin {
namespace {

Display* xDisplay(GdkDisplay* display) {
    return gdk_x11_display_get_xdisplay(display);
}

unsigned xModifiers(unsigned modifiers) {
    unsigned mask = 0;
    if (modifiers & KeyCombo::shift) mask |= ShiftMask;
    if (modifiers & KeyCombo::control) mask |= ControlMask;
    if (modifiers & KeyCombo::alt) mask |= Mod1Mask;
    if (modifiers & KeyCombo::super) mask |= Mod4Mask;
    return mask;
}

// The modifier bit Num Lock sets on this server; it is not the same everywhere.
unsigned numLockMask(Display* display) {
    // Zero means that no key here produces Num Lock, so no bit has to be covered.
    const auto numLock = XKeysymToKeycode(display, XK_Num_Lock);
    if (numLock == 0) return 0;
    unsigned mask = 0;
    XModifierKeymap* map = XGetModifierMapping(display);
    // The map is eight rows of max_keypermod keycodes, one row per modifier, and the row number is
    // the bit number: a match in row 4 gives 1 << 4 = 16, which is Mod2Mask.
    for (int modifier = 0; modifier < 8 && mask == 0; ++modifier)
        for (int key = 0; key < map->max_keypermod; ++key)
            if (map->modifiermap[modifier * map->max_keypermod + key] == numLock) {
                mask = 1u << modifier;
                break;
            }
    XFreeModifiermap(map);
    return mask;
}

// The held modifiers with every state of the lock keys.
std::array<unsigned, 4> lockVariants(Display* display, unsigned modifiers) {
    const auto numLock = numLockMask(display);
    // Without a Num Lock bit the last two entries equal the first two; grabbing a key twice from
    // the same client is allowed.
    return {modifiers, modifiers | LockMask, modifiers | numLock, modifiers | LockMask | numLock};
}

} // namespace

X11GlobalKeys::X11GlobalKeys() : display(gdk_display_get_default()) {
    if (display && GDK_IS_X11_DISPLAY(display))
        handler = g_signal_connect(display, "xevent", G_CALLBACK(onEvent), this);
    else
        display = nullptr;
}

X11GlobalKeys::~X11GlobalKeys() {
    release();
    if (display) g_signal_handler_disconnect(display, handler);
}

bool X11GlobalKeys::grab(const KeyCombo& combo) {
    // The former combination goes first, so a failed grab leaves none held.
    release();
    if (!display) return false;
    auto* x = xDisplay(display);
    const unsigned keycode = XKeysymToKeycode(x, combo.keysym);
    if (keycode == 0) return false;
    const auto root = DefaultRootWindow(x);
    const auto modifiers = xModifiers(combo.modifiers);
    // X errors arrive later than the call that caused them. The trap keeps a refusal from ending
    // the program, and popping it waits for the server's answer.
    gdk_x11_display_error_trap_push(display);
    for (const auto variant : lockVariants(x, modifiers))
        XGrabKey(x, static_cast<int>(keycode), variant, root, False, GrabModeAsync, GrabModeAsync);
    // BadAccess: another client holds the key with one of these modifier sets.
    if (gdk_x11_display_error_trap_pop(display) != 0) {
        // Some variants may have been granted before one was refused, so all are given back;
        // otherwise the key would work only in some lock states.
        gdk_x11_display_error_trap_push(display);
        for (const auto variant : lockVariants(x, modifiers))
            XUngrabKey(x, static_cast<int>(keycode), variant, root);
        gdk_x11_display_error_trap_pop_ignored(display);
        return false;
    }
    held = Held{keycode, modifiers};
    return true;
}

void X11GlobalKeys::release() {
    if (!held || !display) return;
    auto* x = xDisplay(display);
    gdk_x11_display_error_trap_push(display);
    for (const auto variant : lockVariants(x, held->modifiers))
        XUngrabKey(x, static_cast<int>(held->keycode), variant, DefaultRootWindow(x));
    gdk_x11_display_error_trap_pop_ignored(display);
    held.reset();
}

gboolean X11GlobalKeys::onEvent(GdkDisplay*, gpointer xevent, gpointer data) {
    auto* self = static_cast<X11GlobalKeys*>(data);
    const auto* event = static_cast<const XEvent*>(xevent);
    if (event->type != KeyPress || !self->held) return FALSE;
    const auto& key = event->xkey;
    // Lock bits are masked out before comparing: Shift with Caps Lock on arrives as 1 | 2 = 3 and
    // still matches a held mask of 1.
    const unsigned significant = ShiftMask | ControlMask | Mod1Mask | Mod4Mask;
    if (key.keycode != self->held->keycode || (key.state & significant) != self->held->modifiers)
        return FALSE;
    if (self->pressed) self->pressed();
    // TRUE ends the handling of this event, so GDK does not process it further.
    return TRUE;
}

} // namespace quorin
