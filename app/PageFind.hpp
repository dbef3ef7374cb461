#pragma once
// The web view's own find, for pages that do not find themselves: the selection becomes the
// search text, and next and previous move between its matches. This build has no find bar, so
// showing the find interface does nothing here.
#include "shell/QuorinWebView.hpp"
#include "shell/menus/MainMenu.hpp"

namespace quorin {

void findInWebView(QuorinWebView& view, menus::FindAction action);

} // namespace quorin
