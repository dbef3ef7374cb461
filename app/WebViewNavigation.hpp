#pragma once
// Hands a WebKitGTK view's navigation signals to the navigation policy: decisions, new-window
// requests, finished and failed loads, an ended web-content process and media requests. A
// response the view cannot show, or one sent as an attachment, becomes a download.
//
// WebKitGTK does not say which frame a navigation targets: the frame name is empty for an
// iframe loading its source as for the main frame, and scripts the host runs in the page count
// as user gestures. So a navigation to an address that frames inside the page may load goes
// ahead, and the response decision, which does name the main frame, applies the main-frame
// rules when it is the main frame that would leave the application. Any other navigation is
// decided by the main-frame rules, which cancel it for frames too.
#include "platform/WebKitWebView.hpp"
#include "shell/Navigation.hpp"

namespace quorin {

// The policy's view of a failed load.
NavigationFailure navigationFailure(const LoadFailure& failure);

// Connects the view's signals for as long as both live; `navigation` must outlive the view.
void attachNavigation(Navigation& navigation, WebKitWebView& view);

} // namespace quorin
