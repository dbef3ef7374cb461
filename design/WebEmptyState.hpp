#pragma once
// The web look's message where a list or a page has nothing to show: an optional icon tile, a
// balanced title, an optional message and an action, in a centred column at most 448 wide. The
// page size takes its measures from the style table; the inline size has fixed, smaller ones.
#include "design/WebIcon.hpp"
#include "design/WebText.hpp"
#include "ui/View.hpp"

#include <functional>
#include <optional>
#include <string>

namespace quorin {

inline constexpr double webEmptyStateWidth = 448;

struct WebEmptyState {
    // The action is made here, once.
    WebEmptyState(std::optional<WebIcon> icon, std::string title, std::optional<std::string> message,
                  bool page, const std::function<ui::View()>& action = {});

    std::optional<WebIcon> icon;
    std::string title;
    std::optional<std::string> message;
    bool page;
    ui::View action;

    // The width the title and message are set in.
    static double textWidth(bool page, ui::ColorScheme scheme);
    // Inline: 14/20; page size: 17/22 under a native chrome, else the title style's own.
    static WebTextStyle titleStyle(bool page, bool chrome, ui::ColorScheme scheme);
    static WebTextStyle messageStyle(bool page, ui::ColorScheme scheme);

    ui::View body() const;
    operator ui::View() const { return body(); }
};

} // namespace quorin
