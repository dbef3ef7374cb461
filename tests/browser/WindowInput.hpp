#pragma once
// Input as the user gives it: keys and clicks go through the X server's test extension to the
// window under them or with the keyboard focus, as a keyboard and a mouse would send them.
#include "tests/support/TestKeyboard.hpp"

#include <gdk/x11/gdkx.h>
#include <gtk/gtk.h>

#include <functional>
#include <string_view>

namespace quorin::testing {

// Keys, and clicks on the widgets of this process's windows.
class WindowInput : public TestKeyboard {
  public:
    // Clicks the middle of a widget that is on screen.
    bool click(GtkWidget* widget) {
        GtkNative* native = gtk_widget_get_native(widget);
        GdkSurface* surface = native ? gtk_native_get_surface(native) : nullptr;
        if (!surface || !GDK_IS_X11_SURFACE(surface)) return false;
        graphene_point_t middle;
        const graphene_point_t inside{float(gtk_widget_get_width(widget)) / 2,
                                      float(gtk_widget_get_height(widget)) / 2};
        if (!gtk_widget_compute_point(widget, GTK_WIDGET(native), &inside, &middle)) return false;
        double shadowX = 0;
        double shadowY = 0;
        gtk_native_get_surface_transform(native, &shadowX, &shadowY);
        int x = 0;
        int y = 0;
        ::Window child = 0;
        if (!XTranslateCoordinates(display, gdk_x11_surface_get_xid(surface), DefaultRootWindow(display),
                                   int(middle.x + shadowX), int(middle.y + shadowY), &x, &y, &child))
            return false;
        XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
        XTestFakeButtonEvent(display, 1, True, CurrentTime);
        XTestFakeButtonEvent(display, 1, False, CurrentTime);
        XSync(display, False);
        return true;
    }
};

// The first widget under `root`, depth first, that the test accepts.
inline GtkWidget* findWidget(GtkWidget* root, const std::function<bool(GtkWidget*)>& wanted) {
    if (!root) return nullptr;
    if (wanted(root)) return root;
    for (GtkWidget* child = gtk_widget_get_first_child(root); child;
         child = gtk_widget_get_next_sibling(child))
        if (GtkWidget* found = findWidget(child, wanted)) return found;
    return nullptr;
}

// A widget whose string property holds the value, such as a menu entry by its title ("text").
inline GtkWidget* widgetWith(GtkWidget* root, const char* property, std::string_view value) {
    return findWidget(root, [&](GtkWidget* widget) {
        GParamSpec* spec = g_object_class_find_property(G_OBJECT_GET_CLASS(widget), property);
        if (!spec || spec->value_type != G_TYPE_STRING) return false;
        gchar* held = nullptr;
        g_object_get(widget, property, &held, nullptr);
        const bool same = held && std::string_view(held) == value;
        g_free(held);
        return same;
    });
}

} // namespace quorin::testing
