/*
 * Turns a page's report into a plain value and keeps the latest one per view. A new report
 * replaces the whole earlier state rather than merging with it, and readers get a copy.
 */
#include "shell/PageState.hpp"

#include "shell/DesktopOptions.hpp"
#include "shell/reminders/GraphemePrefix.hpp"

#include <algorithm>

namespace quorin {

PageState PageState::fromReport(const json::Json& options) {
    constexpr std::size_t longestRoute = 40;
    PageState state;
    state.disabled = nameSetOption(options, "disabled");
    state.checked = nameSetOption(options, "checked");
    state.ai = boolOption(options, "ai");
    state.sidebar = boolOption(options, "sidebar");
    state.inspector = boolOption(options, "inspector");
    state.focus = boolOption(options, "focus");
    // Unlike the other flags, a missing "find" becomes false; the others stay empty, so that "not
    // reported" can be told from "false".
    state.find = boolOption(options, "find").value_or(false);
    state.locked = boolOption(options, "locked");
    if (const auto route = options.find("route"); route != options.end() && route->is_string())
        state.route = graphemePrefix(route->get_ref<const std::string&>(), longestRoute);
    state.reported = true;
    return state;
}

void PageStates::set(const std::shared_ptr<QuorinWebView>& view, PageState state) {
    // Weak keys do not remove themselves when a view goes away, so each new report also sweeps out
    // the expired ones.
    std::erase_if(states, [](const auto& entry) { return entry.first.expired(); });
    states[view] = std::move(state);
}

PageState PageStates::of(const std::shared_ptr<QuorinWebView>& view) const {
    if (!view) return {};
    const auto found = states.find(view);
    return found == states.end() ? PageState{} : found->second;
}

void PageStates::remove(const std::shared_ptr<QuorinWebView>& view) {
    states.erase(view);
}

} // namespace quorin
