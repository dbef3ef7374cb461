#pragma once
// A screen's toolbar over the content card, as data: a subtitle and the groups drawn after the
// title and at the trailing end, each in one of three presentations, tried widest first; and
// the one More menu everything folds into when nothing wider fits.
#include "design/WebMenuEntry.hpp"
#include "ui/Geometry.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace quorin {

// Where a control sits in its window, for placing a menu or popover against it; absent before
// the control has been laid out.
using CardAnchor = std::optional<ui::Rect>;

struct CardOption {
    std::string id;
    // Shown when there is no symbol; always the tooltip and accessibility label.
    std::string title;
    std::optional<std::string> symbol;
    // Shown after the title from 1 on.
    std::optional<std::int64_t> count;
};

using CardPick = std::function<void(const std::string&)>;
using CardEntries = std::function<std::vector<WebMenuEntry>()>;

struct CardGroup {
    // One option is current.
    struct Segmented {
        std::vector<CardOption> options;
        std::string selected;
        CardPick pick;
    };
    struct PullDown {
        std::string symbol;
        CardEntries entries;
    };
    struct Button {
        std::string symbol;
        bool badge = false;
        std::function<void(CardAnchor)> action;
    };
    struct More {
        CardEntries entries;
    };
    // One-shot actions, none of them current.
    struct Actions {
        std::vector<CardOption> options;
        CardPick run;
    };
    using Kind = std::variant<Segmented, PullDown, Button, More, Actions>;

    // Unique within its list.
    std::string id;
    std::string label;
    // Absent: the label.
    std::optional<std::string> help;
    Kind kind;
};

struct CardItems {
    std::optional<std::string> subtitle;
    std::vector<CardGroup> leading;
    std::vector<CardGroup> trailing;
};

// In the order they are tried.
enum class CardFit { full, compact, folded };
inline constexpr std::array<CardFit, 3> cardFits{CardFit::full, CardFit::compact, CardFit::folded};

// The first fit whose row's ideal width (one per fit, in cardFits order) is within the
// available width; folded when none is.
CardFit firstFittingCard(std::span<const double, 3> idealWidths, double available);

// One checkable row per option, "choice." + its id, the current one checked; a count from 1 on
// follows the title after two spaces.
std::vector<WebMenuEntry> optionMenuEntries(const std::vector<CardOption>& options,
                                            const std::string& selected, const CardPick& pick);

// The folded More menu of the groups: their buttons first, then separator 999 when there was
// one, then every other group after a separator numbered by its position.
std::vector<WebMenuEntry> foldedCardMenu(const std::vector<CardGroup>& groups, CardAnchor anchor);

} // namespace quorin
