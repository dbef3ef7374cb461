#pragma once
// A top-level window as the shell drives it. Positions exist only where the windowing system
// lets a program read and set them (X11); elsewhere a frame carries its size alone and the
// compositor places the window.
#include "platform/WebView.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace quorin {

struct WindowPoint {
    int x = 0;
    int y = 0; // grows downwards

    bool operator==(const WindowPoint&) const = default;
};

struct WindowSize {
    int width = 0;
    int height = 0;

    bool operator==(const WindowSize&) const = default;
};

struct WindowFrame {
    std::optional<WindowPoint> origin; // none: not known or not settable here
    WindowSize size;

    bool operator==(const WindowFrame&) const = default;
};

// What the window tells its owner, on the main thread.
struct WindowHandlers {
    // The user asks to close it; false keeps it open. Without a handler it closes.
    std::function<bool()> shouldClose;
    // It is closing: after a true answer, or when the program closes it.
    std::function<void()> willClose;
    // It became, or stopped being, the window the user works in.
    std::function<void(bool active)> activeChanged;
    // Its size, or its position where known, changed.
    std::function<void()> frameChanged;
    // It entered or left full screen.
    std::function<void()> fullScreenChanged;
};

class Window {
  public:
    virtual ~Window() = default;

    virtual WindowFrame frame() const = 0;
    // The origin is ignored where windows cannot be placed.
    virtual void setFrame(const WindowFrame& frame) = 0;
    // Whether frame() reports an origin and setFrame() honours one.
    virtual bool canPlace() const = 0;
    virtual void center() = 0;

    virtual bool isKey() const = 0;
    virtual bool isVisible() const = 0;
    virtual bool isMinimized() const = 0;
    // Shows it, restores it from the dock or task bar and makes it the key window in front.
    virtual void show() = 0;
    virtual void hide() = 0;
    // Closes it as the program: shouldClose is not asked, willClose is told.
    virtual void close() = 0;

    // The page it shows, filling it; replaces the previous one.
    virtual void setContent(std::shared_ptr<WebView> view) = 0;
    virtual void setHandlers(WindowHandlers handlers) = 0;

    // The page draws the title area; the window keeps its buttons and its title for the desktop.
    virtual bool isFullScreen() const = 0;
    virtual std::string title() const = 0;
    virtual void setTitle(const std::string& title) = 0;
    // How tall the window buttons are; 0 when the window shows none.
    virtual int controlsHeight() const = 0;
    // Puts the top-left corner of the window buttons at this point of the content.
    virtual void placeControls(WindowPoint at) = 0;
    // Moves the window with the pointer, from a press at this point of the content.
    virtual void beginMove(const PointerPress& press) = 0;
    virtual void minimize() = 0;
    virtual void toggleMaximize() = 0;
    // Asks to close it as its close button does: shouldClose decides.
    virtual void requestClose() = 0;
};

} // namespace quorin
