#include "menubar-note/ShutterSound.hpp"

#include <canberra.h>

namespace quorin::menunote {

void playShutterSound() {
    // One context for the program: making one connects to the sound server.
    static ca_context* const context = [] {
        ca_context* made = nullptr;
        return ca_context_create(&made) == CA_SUCCESS ? made : nullptr;
    }();
    if (!context) return;
    ca_context_play(context, 0, CA_PROP_EVENT_ID, "screen-capture", CA_PROP_EVENT_DESCRIPTION,
                    "Screenshot taken", nullptr);
}

} // namespace quorin::menunote
