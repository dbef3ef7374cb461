#pragma once
// A key combination the whole desktop hands to the program, whichever window has the focus.
// One combination at a time; main thread only.
#include <cstdint>
#include <functional>

namespace quorin {

struct KeyCombo {
    enum Modifier : unsigned { shift = 1, control = 2, alt = 4, super = 8 };

    // An X keysym: the same key whatever the keyboard layout calls it.
    std::uint32_t keysym = 0;
    // Modifier bits.
    unsigned modifiers = 0;

    bool operator==(const KeyCombo&) const = default;
};

class GlobalKeys {
  public:
    virtual ~GlobalKeys() = default;

    // Takes the combination for the program, in place of any it held. False when the desktop
    // refuses: another program holds it, or this desktop hands out no global keys. A desktop that
    // asks the user first answers true at once and may refuse later, through `refused`.
    virtual bool grab(const KeyCombo& combo) = 0;
    // Gives back the combination held; nothing when none is.
    virtual void release() = 0;
    // Told on each press of the combination held.
    std::function<void()> pressed;
    // Told when the desktop refuses a combination after grab took it: the user turned it down,
    // or the desktop ended the binding. Nothing is held any more.
    std::function<void()> refused;
};

} // namespace quorin
