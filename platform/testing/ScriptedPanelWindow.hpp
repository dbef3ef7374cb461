#pragma once
// A panel without a screen, for tests: it keeps its state, records what it was asked, holds
// each fade until the test finishes it, and lets the test play the user (keys, focus changes).
#include "platform/PanelWindow.hpp"

#include <vector>

namespace quorin {

class ScriptedPanelWindow final : public PanelWindow {
  public:
    struct Fade {
        double to = 0;
        std::chrono::milliseconds over{0};
        std::function<void()> done;
    };

    WindowFrame frame() const override { return current; }
    void setFrame(const WindowFrame& frame) override { current = frame; }
    bool isVisible() const override { return visible; }
    bool isKey() const override { return key; }
    void present() override;
    void orderOut() override;
    double alpha() const override { return opacity; }
    void setAlpha(double alpha) override { opacity = alpha; }
    void fade(double to, std::chrono::milliseconds over, std::function<void()> done) override;
    void setContent(std::shared_ptr<WebView> view) override { content = std::move(view); }
    void setHandlers(PanelHandlers handlers) override { told = std::move(handlers); }
    std::optional<ScreenArea> pointerScreen() const override { return screen; }

    // Ends the oldest fade still running: the alpha reaches its target and its completion runs.
    bool finishFade();
    // Another window takes the focus.
    void loseKey();
    // A key event on its way to the page; true when the panel held it.
    bool type(const PanelKey& key);
    void escape();

    std::optional<ScreenArea> screen = ScreenArea{0, 0, 1920, 1080};
    const std::shared_ptr<WebView>& shownContent() const { return content; }
    const std::vector<Fade>& fades() const { return running; }
    int presents() const { return presented; }

  private:
    WindowFrame current;
    bool visible = false;
    bool key = false;
    double opacity = 1;
    int presented = 0;
    std::vector<Fade> running;
    std::shared_ptr<WebView> content;
    PanelHandlers told;
};

} // namespace quorin
