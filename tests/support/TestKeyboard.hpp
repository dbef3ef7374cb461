#pragma once
// Keys as the user gives them: they go through the X server's test extension to the window
// with the keyboard focus, as a keyboard would send them.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <initializer_list>
#include <string>
#include <string_view>

namespace quorin::testing {

class TestKeyboard {
  public:
    TestKeyboard() : display(XOpenDisplay(nullptr)) {}
    ~TestKeyboard() {
        if (display) XCloseDisplay(display);
    }
    TestKeyboard(const TestKeyboard&) = delete;
    TestKeyboard& operator=(const TestKeyboard&) = delete;

    bool available() const {
        int event = 0;
        int error = 0;
        int major = 0;
        int minor = 0;
        return display && XTestQueryExtension(display, &event, &error, &major, &minor);
    }

    // Presses and lets go of a key while the modifiers given are held.
    void press(KeySym key, std::initializer_list<KeySym> held = {}) {
        for (const auto modifier : held)
            XTestFakeKeyEvent(display, XKeysymToKeycode(display, modifier), True, CurrentTime);
        XTestFakeKeyEvent(display, XKeysymToKeycode(display, key), True, CurrentTime);
        XTestFakeKeyEvent(display, XKeysymToKeycode(display, key), False, CurrentTime);
        for (const auto modifier : held)
            XTestFakeKeyEvent(display, XKeysymToKeycode(display, modifier), False, CurrentTime);
        XSync(display, False);
    }

    // Types lower-case letters and spaces.
    void type(std::string_view text) {
        for (const char letter : text)
            press(letter == ' ' ? XK_space : XStringToKeysym(std::string(1, letter).c_str()));
    }

  protected:
    Display* display;
};

} // namespace quorin::testing
