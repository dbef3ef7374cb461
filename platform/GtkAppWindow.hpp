#pragma once
// A main window on GTK 4: a GtkApplicationWindow showing one web view. GTK 4 cannot read or
// set window positions; on X11 they go through Xlib, elsewhere the compositor places windows.
// The page draws the whole window: the title bar is empty and the window buttons float over
// the page, at the desktop's usual corner until the page says where they go.
#include "platform/Window.hpp"

#include <gtk/gtk.h>

#include <optional>
#include <string>

namespace quorin {

class GtkAppWindow final : public Window {
  public:
    GtkAppWindow(GtkApplication* application, const std::string& title, WindowSize size, WindowSize minimum);
    // Destroys the window if it is still open.
    ~GtkAppWindow() override;
    GtkAppWindow(const GtkAppWindow&) = delete;
    GtkAppWindow& operator=(const GtkAppWindow&) = delete;

    WindowFrame frame() const override;
    void setFrame(const WindowFrame& frame) override;
    bool canPlace() const override;
    void center() override;
    bool isKey() const override;
    bool isVisible() const override;
    bool isMinimized() const override;
    void show() override;
    void hide() override;
    void close() override;
    void setContent(std::shared_ptr<WebView> view) override;
    void setHandlers(WindowHandlers handlers) override { told = std::move(handlers); }
    bool isFullScreen() const override;
    std::string title() const override;
    void setTitle(const std::string& title) override;
    int controlsHeight() const override;
    void placeControls(WindowPoint at) override;
    void beginMove(const PointerPress& press) override;
    void minimize() override;
    void toggleMaximize() override;
    void requestClose() override;

    GtkWindow* gtkWindow() const { return window; }
    // The window buttons over the page.
    GtkWidget* controlsWidget() const { return controls; }

  private:
    static gboolean onCloseRequest(GtkWindow* window, gpointer self);
    static void onActive(GObject* window, GParamSpec*, gpointer self);
    static void onSize(GObject* window, GParamSpec*, gpointer self);
    static void onMapped(GtkWidget* window, gpointer self);
    static void onFullScreen(GObject* window, GParamSpec*, gpointer self);

    std::optional<WindowPoint> readPosition() const;
    void moveTo(WindowPoint point);

    GtkWindow* window;
    GtkOverlay* overlay;
    // The desktop's window buttons, both ends of its button layout in one group.
    GtkWidget* controls;
    bool closed = false;
    // Where to put the window once it is on screen.
    std::optional<WindowPoint> wantedOrigin;
    bool wantsCentre = false;
    std::shared_ptr<WebView> content;
    WindowHandlers told;
};

} // namespace quorin
