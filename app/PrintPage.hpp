#pragma once
// Prints a page through WebKit's print dialog, with its preview, attached to the page's window
// when it has one. WebKit prints the whole page, laid out at the paper's width; it cannot print
// one frame alone.
#include "shell/QuorinWebView.hpp"
#include "shell/sharing/Printer.hpp"

#include <gtk/gtk.h>

#include <string>

namespace quorin {

// A copy of the program's print settings (kept for the whole run), at full scale, with the
// job's title as the name of a printed file.
GtkPrintSettings* printSettingsFor(const std::string& jobTitle);

class WebKitPrinter final : public desktop::Printer {
  public:
    // The dialog opens once the main loop is idle again, so the caller answers first.
    void print(QuorinWebView& view, const std::string& jobTitle) override;
};

// Prints at once, titled by the page.
void printWebView(QuorinWebView& view);

} // namespace quorin
