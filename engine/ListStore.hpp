#pragma once
// The live window of one watched engine list, with the policy that moves the window.
#include "engine/EngineStore.hpp"
#include "engine/InboundItem.hpp"
#include "engine/ListState.hpp"
#include "engine/ListWindowing.hpp"

namespace quorin {

template <contract::EngineRow Row> class ListStore final : public EngineStore {
  public:
    // What a launch snapshot holds for it.
    using Seed = ListSnapshot<Row>;

    ListStore(std::string sub, SubscriptionSpec spec, std::weak_ptr<SubscriptionControl> control,
              RunLoop& loop, const Clock& clock, contract::ListWindow window, ListWindowing windowing,
              const std::optional<ListSnapshot<Row>>& seed)
        : EngineStore(std::move(sub), std::move(spec), std::move(control), loop, clock),
          state_(seed ? ListState<Row>(*seed) : ListState<Row>()), window_(window), windowing_(windowing) {}

    // Applying a diff always notifies.
    const Observable<ListState<Row>>& state() const { return state_; }
    // The number of diffs applied.
    const Observable<std::int64_t>& version() const { return version_; }
    const contract::ListWindow& window() const { return window_; }
    const ListWindowing& windowing() const { return windowing_; }

    std::int64_t total() const { return state_.current().total(); }
    bool isComplete() const { return state_.current().complete(); }
    const std::vector<const Row*>& rows() const { return state_.current().rows(); }
    const Row* row(std::int64_t index) const { return state_.current().row(index); }
    // What the launch snapshot keeps of it: the first rows, while the window starts at the top.
    std::optional<ListSnapshot<Row>> launchSnapshot() const {
        return state_.current().snapshot(ListSnapshot<Row>::defaultLimit);
    }

    // Tells the store which rows show; asks for another window when it must move.
    void setVisibleRange(RowRange visible) {
        const auto& current = state_.current();
        if (!windowing_.needsMove(window_, visible, current.total(), current.complete())) return;
        auto next = windowing_.window(visible);
        if (next == window_) return;
        window_ = next;
        requestWindow(sub(), next);
    }

    // For the engine client: applies one pushed update; false when its revision does not follow,
    // or when a fresh subscription's first change is no reset over rows already held.
    bool apply(std::int64_t rev, const std::optional<UpdatePayload>& payload, bool stale,
               const std::optional<contract::EngineError>& error) {
        const RowDiff<Row>* diff = payload ? payload->template diffAs<RowDiff<Row>>() : nullptr;
        if (rev == 1 && diff && !diff->reset.value_or(false) && !state_.current().order().empty()) {
            acceptRevision(rev);
            return false;
        }
        if (!acceptRevision(rev)) return false;
        if (diff) {
            state_.mutate([diff](ListState<Row>& state) { state.apply(*diff); });
            version_.setAlways(version_.current() + 1);
        }
        finishUpdate(stale, error);
        return true;
    }

  private:
    Observable<ListState<Row>> state_;
    Observable<std::int64_t> version_{0};
    contract::ListWindow window_;
    ListWindowing windowing_;
};

} // namespace quorin
