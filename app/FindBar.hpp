#pragma once
// The find bar for pages that do not find themselves: a search entry over the top of the web
// view's window that drives the web view's own find. It searches as the user types and shows
// how many matches there are or that there are none; Enter and Shift+Enter, its arrows and the
// Find Next and Find Previous items move between the matches; Escape or its close button hides
// it and takes the highlight away. A view that is not shown in a window's overlay gets none.
#include <webkit/webkit.h>

namespace quorin {

// How the web view's find matches: either letter case, past the end around to the start.
constexpr guint webFindOptions = WEBKIT_FIND_OPTIONS_CASE_INSENSITIVE | WEBKIT_FIND_OPTIONS_WRAP_AROUND;

// Shows the view's find bar, its text selected, ready to type in.
void showFindBar(::WebKitWebView* view);

} // namespace quorin
