#pragma once
// Global keys for tests: the test says which combinations another program holds, presses the
// held one, and reads what was grabbed and released.
#include "platform/GlobalKeys.hpp"

#include <optional>
#include <vector>

namespace quorin {

class ScriptedGlobalKeys final : public GlobalKeys {
  public:
    bool grab(const KeyCombo& combo) override;
    void release() override;

    // Grabs of these are refused, as when another program holds them.
    std::vector<KeyCombo> heldElsewhere;
    // While false every grab is refused, as on a desktop without global keys.
    bool available = true;

    // The combination held now.
    const std::optional<KeyCombo>& held() const { return holding; }
    // Every grab asked for, refused ones included, in order.
    const std::vector<KeyCombo>& grabs() const { return asked; }
    // As if the user pressed the held combination; false when none is held.
    bool press();
    // As if the desktop turned the held combination down after granting it; false when none is held.
    bool refuseLater();

  private:
    std::optional<KeyCombo> holding;
    std::vector<KeyCombo> asked;
};

} // namespace quorin
