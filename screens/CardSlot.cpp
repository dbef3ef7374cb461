/*
 * Carries a screen's toolbar items into the frame model's map, keyed by the slot's owner. The
 * wrapper view publishes when it appears and, after a changed key, on a later turn of the clock;
 * both ways run the same closure, which builds the items only if the slot and its frame model
 * still exist.
 */
#include "screens/CardSlot.hpp"

#include "screens/FrameModel.hpp"
#include "ui/Stateful.hpp"

namespace quorin {

void FrameModel::publishCardItems(const std::string& owner, CardItems items) {
    // Edits a copy and swaps it in, so anyone holding the earlier map sees it unchanged.
    auto next = std::make_shared<std::map<std::string, CardItems>>(*cardItems_.peek());
    next->insert_or_assign(owner, std::move(items));
    cardItems_.set(std::move(next));
}

namespace detail {

ui::View publishingCardItems(const ui::View& view, ui::EnvironmentValue key,
                             std::function<CardItems()> make) {
    return ui::Stateful("card-items", [view, key, make](const ui::StateScope& scope) {
        const std::optional<CardSlot> slot = scope.environment().entries.get(cardSlot);
        const auto publish = [slot, make] {
            if (!slot || !make) return;
            if (const auto frame = slot->frame.lock()) frame->publishCardItems(slot->owner, make());
        };
        // The key the view was first built with is not a change.
        const ui::State<ui::EnvironmentValue> published = scope.state("key", key);
        if (!(published.get() == key))
            if (ui::TimerClock* clock = scope.clock())
                clock->schedule(0, [published, key, publish] {
                    // Two rebuilds before the turn runs schedule two callbacks for the same key;
                    // the first publishes and the second stops here.
                    if (published.get() == key) return;
                    published.set(key);
                    publish();
                });
        return view.onAppear(publish);
    });
}

} // namespace detail

} // namespace quorin
