#pragma once
// Giving memory back when the system runs short: the hidden pages the program can rebuild
// (the idle quick-add page, the background places' runner pages), the web memory cache and
// the drawing caches go, and every loaded page hears the level ("warning" or "critical") so
// it can drop its own caches. Both levels relieve the same things. Main thread only.
#include "shell/QuorinWebView.hpp"

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace quorin {

// Runs in each loaded page with the level as its argument; a page without the handler
// ignores it.
inline constexpr std::string_view memoryNoticeScript =
    "return window.__quorinMemoryPressure ? window.__quorinMemoryPressure(level) : 0;";

class MemoryRelief {
  public:
    // Each hook is read when relief runs; an empty one is skipped.
    // The quick-add panel lets its page go when it is idle.
    std::function<void()> releaseQuickAdd;
    // The background places let their runner pages go.
    std::function<void()> releaseRunners;
    // Every live web view.
    std::function<std::vector<std::shared_ptr<QuorinWebView>>()> views;
    // The web engine drops its memory cache.
    std::function<void()> clearWebCache;
    // Caches of drawn pictures and laid-out text, in order.
    std::vector<std::function<void()>> designCaches;

    void relieve(bool critical) const;
};

} // namespace quorin
