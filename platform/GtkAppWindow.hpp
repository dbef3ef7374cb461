#pragma once
// A main window on GTK 4: a GtkApplicationWindow showing one web view. GTK 4 cannot read or
// set window positions; on X11 they go through Xlib, elsewhere the compositor places windows.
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

    GtkWindow* gtkWindow() const { return window; }

  private:
    static gboolean onCloseRequest(GtkWindow* window, gpointer self);
    static void onActive(GObject* window, GParamSpec*, gpointer self);
    static void onSize(GObject* window, GParamSpec*, gpointer self);
    static void onMapped(GtkWidget* window, gpointer self);

    std::optional<WindowPoint> readPosition() const;
    void moveTo(WindowPoint point);

    GtkWindow* window;
    bool closed = false;
    // Where to put the window once it is on screen.
    std::optional<WindowPoint> wantedOrigin;
    bool wantsCentre = false;
    std::shared_ptr<WebView> content;
    WindowHandlers told;
};

} // namespace quorin
