#pragma once
// The program: a GtkApplication that builds the host (library, app scheme, web view factory,
// window manager, navigation policy, lifecycle) at start-up and drives the lifecycle from the
// application's signals. One instance per application id: a second launch hands its links to
// the first over D-Bus.
#include "app/Host.hpp"

#include <gtk/gtk.h>

#include <memory>

namespace quorin {

class QuorinApplication {
  public:
    QuorinApplication();
    ~QuorinApplication();
    QuorinApplication(const QuorinApplication&) = delete;
    QuorinApplication& operator=(const QuorinApplication&) = delete;

    int run(int argc, char** argv);

  private:
    static void onStartup(GApplication*, gpointer self);
    static void onActivate(GApplication*, gpointer self);
    static void onOpen(GApplication*, GFile** files, int count, char* hint, gpointer self);
    static void onQueryEnd(GtkApplication*, gpointer self);
    static int onLocalOptions(GApplication* application, GVariantDict* options, gpointer self);
    static void onDockAction(GSimpleAction* action, GVariant* parameter, gpointer self);
    static gboolean onSignal(gpointer self);

    void startup();
    // The quit path: every loaded page hears page-hide first.
    void requestQuit();
    void quitNow();

    GtkApplication* application;
    std::unique_ptr<Host> host;
    bool quitting = false;
    // Holds off the end of the session while the pages hear page-hide; 0 while none is held.
    guint logoutInhibit = 0;
};

} // namespace quorin
