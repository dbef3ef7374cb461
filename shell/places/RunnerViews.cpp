#include "shell/places/RunnerViews.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace quorin::places {

namespace {

// Query text keeps letters, digits, "-._~" and ":" as they are; place ids need nothing more.
std::string queryEscaped(std::string_view text) {
    std::string out;
    for (const unsigned char c : text) {
        if (std::isalnum(c) != 0 || c == '-' || c == '.' || c == '_' || c == '~' || c == ':') {
            out += static_cast<char>(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            out += escaped;
        }
    }
    return out;
}

} // namespace

std::string runnerPagePath(std::string_view place) {
    return "/place-sync?place=" + queryEscaped(place);
}

void RunnerViews::wakeRunner(const std::string& place) {
    if (views.contains(place)) return;
    if (auto view = make(place)) views.emplace(place, std::move(view));
}

void RunnerViews::releaseRunner(const std::string& place) {
    const auto found = views.find(place);
    if (found == views.end()) return;
    const auto view = std::move(found->second);
    views.erase(found);
    // A new load stops the one under way; the blank page ends the sync page's work at once.
    view->view().load(std::string(blankPage));
}

void RunnerViews::keepOnly(const std::vector<std::string>& wanted) {
    for (const auto& place : places())
        if (std::ranges::find(wanted, place) == wanted.end()) releaseRunner(place);
}

std::shared_ptr<QuorinWebView> RunnerViews::runner(const std::string& place) const {
    const auto found = views.find(place);
    return found == views.end() ? nullptr : found->second;
}

std::vector<std::string> RunnerViews::places() const {
    std::vector<std::string> out;
    for (const auto& [place, view] : views)
        out.push_back(place);
    return out;
}

} // namespace quorin::places
