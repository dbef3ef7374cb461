#pragma once
// The web view's own find, for pages that do not find themselves: showing the find interface
// opens the find bar, the selection becomes the search text, and next and previous move between
// its matches.
#include "shell/QuorinWebView.hpp"
#include "shell/menus/MainMenu.hpp"

namespace quorin {

void findInWebView(QuorinWebView& view, menus::FindAction action);

} // namespace quorin
