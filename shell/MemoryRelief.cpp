/*
 * Runs the relief hooks in a fixed order: hidden pages are let go first, so the notice goes to the
 * loaded views listed after that, and the drawing caches come last.
 */
#include "shell/MemoryRelief.hpp"

namespace quorin {

void MemoryRelief::relieve(bool critical) const {
    const auto* level = critical ? "critical" : "warning";
    if (releaseQuickAdd) releaseQuickAdd();
    if (releaseRunners) releaseRunners();
    if (views)
        for (const auto& view : views())
            if (view->loaded())
                view->view().callFunction(std::string(memoryNoticeScript), {{"level", level}});
    if (clearWebCache) clearWebCache();
    for (const auto& relieveCache : designCaches)
        if (relieveCache) relieveCache();
}

} // namespace quorin
