#pragma once
// Global keys on X11: a passive grab of the root window for each combination of the lock
// modifiers (Caps Lock, Num Lock), so the key works whatever their state. Another client's grab
// of the same key makes the server refuse ours. On Wayland there is no root window to grab:
// every grab is refused.
#include "platform/GlobalKeys.hpp"

#include <gdk/gdk.h>

#include <optional>

namespace quorin {

class X11GlobalKeys final : public GlobalKeys {
  public:
    // The default display's; GTK must be initialised first.
    X11GlobalKeys();
    ~X11GlobalKeys() override;
    X11GlobalKeys(const X11GlobalKeys&) = delete;
    X11GlobalKeys& operator=(const X11GlobalKeys&) = delete;

    bool grab(const KeyCombo& combo) override;
    void release() override;

  private:
    static gboolean onEvent(GdkDisplay* display, gpointer xevent, gpointer self);

    struct Held {
        unsigned keycode;
        unsigned modifiers;
    };

    GdkDisplay* display = nullptr;
    gulong handler = 0;
    std::optional<Held> held;
};

} // namespace quorin
