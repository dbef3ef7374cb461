#pragma once
// Prints a page through the print dialog, attached to the page's window when it has one.
#include "shell/QuorinWebView.hpp"

namespace quorin {

void printWebView(QuorinWebView& view);

} // namespace quorin
