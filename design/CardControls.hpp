#pragma once
// The controls floating over the top of a content card: the three kinds of toolbar control, a
// list of groups in one presentation, and the row of title, groups and search that shows the
// widest presentation that fits.
#include "design/CardItems.hpp"
#include "design/MacBar.hpp"
#include "ui/EnvironmentEntries.hpp"
#include "ui/View.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quorin {

// Each control draws its own glass unless a group draws one capsule around all of them.
inline constexpr ui::EnvironmentEntry<bool> cardGroupGlass{"cardGroupGlass", true};

// Shows a menu's rows against a control; without one, a menu button shows nothing.
struct CardMenuPresenter {
    std::shared_ptr<const std::function<void(std::vector<WebMenuEntry>, ui::Rect)>> show;
    bool operator==(const CardMenuPresenter&) const = default;
};
inline const ui::EnvironmentEntry<CardMenuPresenter> cardMenuPresenter{"cardMenuPresenter", {}};

struct CardSegmented {
    std::string label;
    std::vector<CardOption> options;
    // Matching no option selects none.
    std::string selected;
    CardPick pick;

    ui::View body() const;
    operator ui::View() const { return body(); }
};

struct CardMenuButton {
    std::string label;
    std::string help;
    std::optional<std::string> symbol;
    std::optional<std::string> title;
    bool chevron = false;
    // Asked for the rows at each press, with where the button is.
    std::function<std::vector<WebMenuEntry>(CardAnchor)> entries;

    ui::View body() const;
    operator ui::View() const { return body(); }
};

struct CardActionButton {
    std::string label;
    std::string help;
    std::string symbol;
    bool badge = false;
    // Given no place when pressed before the button was laid out.
    std::function<void(CardAnchor)> action;

    ui::View body() const;
    operator ui::View() const { return body(); }
};

// The groups as one fit draws them; folded: one More menu of all of them.
ui::View CardGroupsView(const std::vector<CardGroup>& groups, CardFit fit, bool oneCapsule);

// The compact form of a segmented group: a menu button showing the current option.
CardMenuButton compactSegmented(const CardGroup& group, const CardGroup::Segmented& segmented);

// The card search's collapsed face: a glass capsule with the search symbol and a chevron.
ui::View cardSearchButton(std::function<void()> open);
// Its open face: the field in plain glass, 170 to 240 wide.
ui::View cardSearchField(const BarSearchField& field);

struct CardControlsRow {
    std::string title;
    // Absent: the screen published none.
    std::optional<CardItems> items;
    // A note shows nothing in the row.
    bool note = false;
    // The search control at the trailing end.
    ui::View search;

    // The title, on one line, gives up its width before anything else in the row.
    ui::View row(CardFit fit) const;
    // The first of the full, compact and folded rows whose ideal width fits.
    ui::View body() const;
    operator ui::View() const { return body(); }
};

} // namespace quorin
