#pragma once
// A window without a screen, for tests: it keeps its state, records what it was asked, and
// lets the test play the user (close requests, activation, resizing).
#include "platform/Window.hpp"

#include <vector>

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
    bool isFullScreen() const override { return fullScreen; }
    std::string title() const override { return shownTitle; }
    void setTitle(const std::string& title) override;
    int controlsHeight() const override { return buttonsHeight; }
    void placeControls(WindowPoint at) override { controlsPlaced.push_back(at); }
    void beginMove(const PointerPress& press) override { moves.push_back(press); }
    void minimize() override;
    void toggleMaximize() override { ++maximizeToggles; }
    void requestClose() override { userCloses(); }

    // The user clicks the close button: closes unless shouldClose answers false.
    bool userCloses();
    // The window gains or loses focus.
    void setActive(bool active);
    void setMinimized(bool value) { minimized = value; }
    // The window enters or leaves full screen.
    void setFullScreen(bool value);
    void setControlsHeight(int height) { buttonsHeight = height; }
    // The user resizes or moves it.
    void userSetsFrame(const WindowFrame& frame);

    bool isClosed() const { return closed; }
    int centerCount() const { return centered; }
    const std::shared_ptr<WebView>& shownContent() const { return content; }
    // Each title set, in order.
    const std::vector<std::string>& titlesSet() const { return titles; }
    // Where the buttons were put, in order.
    const std::vector<WindowPoint>& placedControls() const { return controlsPlaced; }
    // The presses that moved the window.
    const std::vector<PointerPress>& movesBegun() const { return moves; }
    int maximizeCount() const { return maximizeToggles; }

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
    bool fullScreen = false;
    std::string shownTitle = "Quorin";
    std::vector<std::string> titles;
    int buttonsHeight = 14;
    std::vector<WindowPoint> controlsPlaced;
    std::vector<PointerPress> moves;
    int maximizeToggles = 0;
    std::shared_ptr<WebView> content;
    WindowHandlers told;
};

} // namespace quorin
