#pragma once
// A window without a screen, for tests: it keeps its state, records what it was asked, and
// lets the test play the user (close requests, activation, resizing).
#include "platform/Window.hpp"

namespace quorin {

class ScriptedWindow final : public Window {
  public:
    // canPlace: whether positions exist, as on X11.
    explicit ScriptedWindow(bool canPlace = true, WindowSize size = {1280, 820});

    WindowFrame frame() const override { return current; }
    void setFrame(const WindowFrame& frame) override;
    bool canPlace() const override { return placeable; }
    void center() override;
    bool isKey() const override { return key; }
    bool isVisible() const override { return visible; }
    bool isMinimized() const override { return minimized; }
    void show() override;
    void hide() override;
    void close() override;
    void setContent(std::shared_ptr<WebView> view) override { content = std::move(view); }
    void setHandlers(WindowHandlers handlers) override { told = std::move(handlers); }

    // The user clicks the close button: closes unless shouldClose answers false.
    bool userCloses();
    // The window gains or loses focus.
    void setActive(bool active);
    void setMinimized(bool value) { minimized = value; }
    // The user resizes or moves it.
    void userSetsFrame(const WindowFrame& frame);

    bool isClosed() const { return closed; }
    int centerCount() const { return centered; }
    const std::shared_ptr<WebView>& shownContent() const { return content; }

    // Where centring puts a window: this screen's middle.
    static constexpr WindowSize screen{1920, 1080};

  private:
    bool placeable;
    WindowFrame current;
    bool key = false;
    bool visible = false;
    bool minimized = false;
    bool closed = false;
    int centered = 0;
    std::shared_ptr<WebView> content;
    WindowHandlers told;
};

} // namespace quorin
