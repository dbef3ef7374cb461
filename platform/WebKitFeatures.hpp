#pragma once
// WebKitGTK's runtime features on a view's settings. The settings may change while the page
// runs: WebKit hands the change to the page at once.
#include <webkit/webkit.h>

namespace quorin {

// keepAwake: a hidden page's timers run at full rate and its process is never suppressed. A
// feature this WebKit lacks is left alone.
void setHiddenPageThrottling(WebKitSettings* settings, bool keepAwake);

} // namespace quorin
