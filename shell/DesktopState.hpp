#pragma once
// What the pages report to the desktop for the whole program: unread counts by place, the
// recent notes and the status text. The dock badge and the status item show them; they hear of
// changes through the hook lists. Also the seam of the desktop settings' apply step. Lives for
// the process, main thread only.
#include "shell/DesktopSettings.hpp"
#include "shell/PageState.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quorin {

class TitleBar;

struct RecentNote {
    // 26 upper-case letters and digits.
    std::string id;
    // At most 80 characters; may be empty.
    std::string title;
    // The place of the page that reported it.
    std::optional<std::string> place;

    bool operator==(const RecentNote&) const = default;
};

struct DesktopState {
    static constexpr std::int64_t largestCount = 100'000;
    static constexpr std::size_t recentsKept = 8;

    // Unread counts, 0 to largestCount, by place id ("" for a page of no place).
    std::map<std::string, std::int64_t> badgeCounts;
    // In the page's order.
    std::vector<RecentNote> statusRecents;
    // At most 80 characters.
    std::string statusText;

    // After the counts or the recent notes change.
    std::vector<std::function<void()>> badgeChanged;
    // After the recent notes change.
    std::vector<std::function<void()>> recentsChanged;
    // After the status text changes.
    std::vector<std::function<void()>> statusChanged;

    // Carries new settings out against the old ones and stores what is in force; set by the
    // program's chrome wiring. Until then the page cannot read or change the settings.
    std::function<void(const DesktopSettings& next, const DesktopSettings& old)> applySettings;
    // The error of the latest hot-key registration the apply step made; none after a success.
    std::optional<std::string> hotKeyError;

    // The quick-add panel, for its page's calls; set by the program's wiring.
    std::function<void()> hideQuickAdd;
    std::function<void(double pageHeight)> sizeQuickAdd;
    // The windows' title bars, which the pages' chrome calls drive; set by the program's
    // wiring. Until then those calls are not in the build.
    TitleBar* titleBar = nullptr;
    // What each page last reported about its chrome.
    PageStates pageStates;
    // After a page reported its chrome.
    std::vector<std::function<void()>> menuStateChanged;
    // Opens a page path (or the place's start) of a place in the main window; set by the
    // program's chrome wiring. Until then the page cannot open paths in the main window.
    std::function<void(const std::optional<std::string>& path, const std::optional<std::string>& place)>
        switchPlaceInPage;
    // Brings the application to the front.
    std::function<void()> activate;
};

} // namespace quorin
