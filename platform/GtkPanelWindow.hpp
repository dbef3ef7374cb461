#pragma once
// A panel on GTK 4: an undecorated window with a transparent background whose content is
// clipped to rounded corners, kept above other windows. Key presses pass a capture-phase
// controller first, which may hold them back from the page. Positions and the pointer's screen
// exist on X11 only.
#include "platform/PanelWindow.hpp"

#include <gtk/gtk.h>

namespace quorin {

class GtkPanelWindow final : public PanelWindow {
  public:
    GtkPanelWindow(GtkApplication* application, const std::string& title, int cornerRadius);
    ~GtkPanelWindow() override;
    GtkPanelWindow(const GtkPanelWindow&) = delete;
    GtkPanelWindow& operator=(const GtkPanelWindow&) = delete;

    WindowFrame frame() const override;
    void setFrame(const WindowFrame& frame) override;
    bool isVisible() const override;
    bool isKey() const override;
    void present() override;
    void orderOut() override;
    double alpha() const override;
    void setAlpha(double alpha) override;
    void fade(double to, std::chrono::milliseconds over, std::function<void()> done) override;
    void setContent(std::shared_ptr<WebView> view) override;
    void setHandlers(PanelHandlers handlers) override { told = std::move(handlers); }
    std::optional<ScreenArea> pointerScreen() const override;

    GtkWindow* gtkWindow() const { return window; }

  private:
    struct Fading;
    static gboolean onKey(GtkEventControllerKey*, guint keyval, guint, GdkModifierType, gpointer self);
    static void onKeyReleased(GtkEventControllerKey*, guint keyval, guint, GdkModifierType, gpointer self);
    static void onActive(GObject*, GParamSpec*, gpointer self);
    static void onMapped(GtkWidget*, gpointer self);
    static gboolean fadeStep(gpointer data);
    bool passKey(guint keyval, bool pressed);
    void moveTo(WindowPoint point);
    void stopFade();

    GtkWindow* window;
    GtkWidget* frameBox;
    std::shared_ptr<WebView> content;
    std::optional<WindowPoint> wantedOrigin;
    guint fadeSource = 0;
    PanelHandlers told;
};

} // namespace quorin
