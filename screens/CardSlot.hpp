#pragma once
// Where a screen publishes its card toolbar: the window's frame model and the view key of the
// route the screen shows. The screen root gives each screen its slot.
#include "design/CardItems.hpp"
#include "ui/EnvironmentEntries.hpp"
#include "ui/EnvironmentValue.hpp"
#include "ui/View.hpp"

#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace quorin {

class FrameModel;

struct CardSlot {
    std::weak_ptr<FrameModel> frame;
    std::string owner;

    // The same frame model, gone or not, and the same owner.
    bool operator==(const CardSlot& other) const {
        return !frame.owner_before(other.frame) && !other.frame.owner_before(frame) && owner == other.owner;
    }
};

inline const ui::EnvironmentEntry<std::optional<CardSlot>> cardSlot{"cardSlot", std::nullopt};

namespace detail {
ui::View publishingCardItems(const ui::View& view, ui::EnvironmentValue key, std::function<CardItems()> make);
} // namespace detail

// Publishes `make()` into the slot each time the view is shown, and again whenever `key` changes
// to another value; nothing else builds the items again, so items that follow changing data put
// that data, or a summary of it, into the key. Without a slot, or once its frame model is gone,
// nothing is published.
template <std::equality_comparable Key>
ui::View cardItems(const ui::View& view, Key key, std::function<CardItems()> make) {
    return detail::publishingCardItems(view, ui::EnvironmentValue::of(std::move(key)), std::move(make));
}

} // namespace quorin
