#pragma once
// The program's one system-wide shortcut, named by the desktop setting "quickAddShortcut".
// Accelerator words keep their cross-platform spelling; on Linux the Command words mean Ctrl,
// and Super and Meta mean the logo key. A press runs the action on the main loop. The page can
// pause the shortcut (while it records a new one) and resume it. Main thread only.
#include "platform/GlobalKeys.hpp"
#include "platform/RunLoop.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace quorin {

inline constexpr std::string_view hotKeyUnusable = "Quorin can't use that shortcut. Choose a different one.";
inline constexpr std::string_view hotKeyTaken =
    "Another app is already using this shortcut. Choose a different one.";

// The key and modifiers of an accelerator; none for the empty text, an invalid accelerator
// and a key the keyboard has no code for (F21 to F24).
std::optional<KeyCombo> parseAccelerator(std::string_view text);

class HotKey {
  public:
    HotKey(RunLoop& loop, GlobalKeys& keys);
    ~HotKey();
    HotKey(const HotKey&) = delete;
    HotKey& operator=(const HotKey&) = delete;

    // What a press does; read at each press.
    std::function<void()> action;
    // Told with the error text when the desktop turns a registration down after it was accepted
    // (a desktop that asks the user first); the hot key is then left without a shortcut.
    std::function<void(const std::string& error)> refused;

    // Replaces the registration, paused or not: the new one is active at once. The empty text
    // leaves no shortcut. Answers the error text, or none.
    std::optional<std::string> registerShortcut(const std::string& accelerator);
    // Pausing gives the key back but remembers it; resuming registers it again.
    void setPaused(bool paused);

    bool paused() const { return isPaused; }
    // The accelerator of the current or paused registration.
    const std::optional<std::string>& registered() const { return current; }
    bool active() const { return holding; }

  private:
    RunLoop& loop;
    GlobalKeys& keys;
    // Presses queued on the loop check it: the hot key may be gone when they run.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    std::optional<std::string> current;
    bool holding = false;
    bool isPaused = false;
};

} // namespace quorin
