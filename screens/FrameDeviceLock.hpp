#pragma once
// What a window's owner lends the screens for the app lock of this device and for unlocking the
// vault without the passcode. On Linux the owner has no fingerprint unlock to offer: it gives no
// TouchIdHook, and a lock it gives names its method "passcode".
#include "platform/Task.hpp"

#include <functional>
#include <string>

namespace quorin {

struct FrameDeviceLock {
    struct State {
        bool on = false;
        // Seconds away after which coming back asks again.
        int after = 0;
        std::string method = "passcode";
    };
    std::function<State()> state;
    std::function<Task<void>(bool)> set;
    std::function<void(int)> setAfter;
};

struct TouchIdHook {
    struct Status {
        bool on = false;
        bool available = false;
    };
    std::function<Status()> status;
    // Whether it is on afterwards.
    std::function<Task<bool>()> turnOn;
};

} // namespace quorin
