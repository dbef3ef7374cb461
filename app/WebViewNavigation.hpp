#pragma once
// Hands a WebKitGTK view's navigation signals to the navigation policy: decisions, new-window
// requests, finished and failed loads, an ended web-content process and media requests.
//
// WebKitGTK does not say which frame a navigation targets (the frame name is empty for an
// iframe loading its source as for the main frame). So a navigation the user started by a
// click or key press counts as the main frame's; any other is let through as a frame's, and
// the response decision, which does know the main frame, applies the main-frame rules when it
// turns out to be the main frame that is leaving the application.
#include "platform/WebKitWebView.hpp"
#include "shell/Navigation.hpp"

namespace quorin {

// The policy's view of a failed load.
NavigationFailure navigationFailure(const LoadFailure& failure);

// Connects the view's signals for as long as both live; `navigation` must outlive the view.
void attachNavigation(Navigation& navigation, WebKitWebView& view);

} // namespace quorin
