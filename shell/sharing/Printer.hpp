#pragma once
// Printing a page: the whole page of the view, through the print dialog with its preview,
// attached to the view's window when it has one. Main thread only.
#include "shell/QuorinWebView.hpp"

#include <string>
#include <string_view>

namespace quorin::desktop {

class Printer {
  public:
    virtual ~Printer() = default;
    // Starts printing and returns; the dialog runs on its own.
    virtual void print(QuorinWebView& view, const std::string& jobTitle) = 0;
};

// The page's title, or "Quorin" for a page without one.
std::string printJobTitle(std::string_view pageTitle);

} // namespace quorin::desktop
