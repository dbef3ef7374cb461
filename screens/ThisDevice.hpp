#pragma once
// Small facts about the machine the program runs on.
#include "ui/Observable.hpp"

#include <string_view>

namespace quorin {

namespace ThisDevice {
// The word for this kind of device in texts such as "On this computer".
inline constexpr std::string_view noun = "computer";
} // namespace ThisDevice

// Whether a hardware keyboard is there; fields move keyboard focus into themselves only then.
// Desktops always have one, so it stays true.
class HardwareKeyboard {
  public:
    static HardwareKeyboard& shared() {
        static HardwareKeyboard keyboard;
        return keyboard;
    }
    bool connected() const { return connectedValue.get(); }

  private:
    ui::Observable<bool> connectedValue{true};
};

} // namespace quorin
