#pragma once
// Shows, hides, pins, detaches and resizes the note's windows for the model: the panel opens
// where the placement puts it with a fade and a spring, fades out when hidden, hides when it
// loses the focus unless pinned or held open, and its size and pinned position go back to the
// settings. Main thread only.
#include "menubar-note/MenuBarNoteModel.hpp"
#include "menubar-note/NotePanel.hpp"
#include "menubar-note/NoteWindows.hpp"
#include "platform/RunLoop.hpp"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace quorin::menunote {

inline constexpr std::chrono::milliseconds fadeInTime{140};
inline constexpr std::chrono::milliseconds fadeOutTime{180};

class PanelController final : public NotePanel {
  public:
    struct Parts {
        MenuBarNoteModel& model;
        NoteWindows& windows;
        RunLoop& loop;
        // Read at each animation.
        std::function<bool()> reduceMotion = [] { return false; };
    };

    explicit PanelController(Parts parts);
    ~PanelController() override;
    PanelController(const PanelController&) = delete;
    PanelController& operator=(const PanelController&) = delete;

    // The status item's rectangle; none where the desktop does not tell it.
    std::function<std::optional<PanelRect>()> anchor = [] { return std::nullopt; };
    // True when the note comes on screen, false when it starts to go.
    std::function<void(bool shown)> onShownChange = [](bool) {};

    bool isShown() const override;
    void show() override;
    void hide() override;
    void toggle();
    void togglePin() override;
    void openAsWindow() override;
    void backToMenuBar() override;
    void applySize(PanelSize size) override;
    void holdOpen(bool held) override;

    // Where the panel or a new window goes now.
    PanelRect targetFrame() const;
    bool isHiding() const { return hiding; }

  private:
    MenuBarNoteSettings& settings() const { return parts.model.settings(); }
    void showWindow();
    void animateIn();
    void finishHiding();
    void applyPin();
    void saveFrame();
    void resignedKey();
    void windowClosed();
    bool key(const KeyPress& press);
    template <class Fn> std::function<void()> whileAlive(Fn fn);

    Parts parts;
    int heldOpen = 0;
    bool hiding = false;
    std::optional<bool> appliedPinned;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

} // namespace quorin::menunote
