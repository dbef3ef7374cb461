#pragma once
// The centred placeholder of a native screen with nothing to show: an icon on a soft tile, a
// title, an optional explanation and an optional action button. Its texts are shown verbatim.
#include "ui/View.hpp"

#include <functional>
#include <optional>
#include <string>

namespace quorin {

struct EmptyState {
    static constexpr double iconSize = 30;
    static constexpr double tileSide = 60;
    static constexpr double tileRadius = 18;
    static constexpr double spacing = 10;
    static constexpr double padding = 24;
    static constexpr double messageWidth = 320;

    EmptyState(std::string systemImage, std::string title, std::optional<std::string> message = std::nullopt,
               std::optional<std::string> actionTitle = std::nullopt, std::function<void()> action = {})
        : systemImage(std::move(systemImage)), title(std::move(title)), message(std::move(message)),
          actionTitle(std::move(actionTitle)), action(std::move(action)) {}

    // The assistant's symbol name, "web:" and an icon's name, or a system symbol name.
    std::string systemImage;
    std::string title;
    std::optional<std::string> message;
    // The button shows only with both a title and an action.
    std::optional<std::string> actionTitle;
    std::function<void()> action;

    ui::View body() const;
    operator ui::View() const { return body(); }
};

} // namespace quorin
