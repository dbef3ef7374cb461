#pragma once
// A borderless panel above other windows, as the quick-add panel drives it: it fades in and
// out, holds key presses back while its page is not ready, and says when it lost the focus to
// a window that is not its own. Positions exist only where the windowing system has them (X11).
#include "platform/WebView.hpp"
#include "platform/Window.hpp"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace quorin {

// A screen's area free of panels and docks; y grows downwards.
struct ScreenArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const ScreenArea&) const = default;
};

struct PanelKey {
    // The character the key types; empty for keys that type none.
    std::string text;
    bool pressed = true;
    bool escape = false;
    bool backspace = false;

    bool operator==(const PanelKey&) const = default;
};

struct PanelHandlers {
    // Another window, not one of the panel's own, took the focus (or none has it).
    std::function<void()> resignedKey;
    // Escape was pressed.
    std::function<void()> cancel;
    // A key event before it reaches the page; true keeps it from the page.
    std::function<bool(const PanelKey& key)> holdKey;
};

class PanelWindow {
  public:
    virtual ~PanelWindow() = default;

    virtual WindowFrame frame() const = 0;
    // The origin is ignored where windows cannot be placed.
    virtual void setFrame(const WindowFrame& frame) = 0;
    virtual bool isVisible() const = 0;
    virtual bool isKey() const = 0;
    // Shows it in front as the key window.
    virtual void present() = 0;
    virtual void orderOut() = 0;
    virtual double alpha() const = 0;
    virtual void setAlpha(double alpha) = 0;
    // Animates the alpha, then calls `done` on the main thread.
    virtual void fade(double to, std::chrono::milliseconds over, std::function<void()> done) = 0;
    virtual void setContent(std::shared_ptr<WebView> view) = 0;
    virtual void setHandlers(PanelHandlers handlers) = 0;
    // The area of the screen under the pointer; none where the pointer cannot be read.
    virtual std::optional<ScreenArea> pointerScreen() const = 0;
};

} // namespace quorin
