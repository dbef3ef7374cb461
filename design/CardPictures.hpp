#pragma once
// The shared store of drawn web card pictures: bitmaps in a cache bounded by their pixel memory,
// one change counter per card key that every view of that card reads, and a queue that spreads
// redraws over frames. Everything but the bitmap cache is used on the main thread.
#include "ui/ColorScheme.hpp"
#include "ui/CostCache.hpp"
#include "ui/Image.hpp"
#include "ui/Observable.hpp"
#include "ui/TimerClock.hpp"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quorin {

class CardPictures {
  public:
    struct Picture {
        ui::Image image;
        // The sub-pixel phase it was drawn at, in device pixels (width: x, height: y).
        ui::Size phase;
    };

    static constexpr std::size_t costLimit = 100'663'296;
    // Relief keeps this many change counters; more are dropped.
    static constexpr std::size_t keptChanges = 20'000;
    // Spacing of queued redraws, in seconds.
    static constexpr double redrawSpacing = 0.016;

    // Timers (forgetting, the redraw queue) run on `clock`, which must outlive the store.
    explicit CardPictures(ui::TimerClock& clock);
    CardPictures(const CardPictures&) = delete;
    CardPictures& operator=(const CardPictures&) = delete;
    ~CardPictures();

    // The process's store, on the main loop's clock; made on first use, never released.
    static CardPictures& shared();
    // Off only when "QUORIN_CARD_PICTURES" holds exactly "0"; read once per process.
    static bool enabled();
    static bool enabledFor(const char* variable);

    std::shared_ptr<const Picture> picture(const std::string& pictureKey);
    // Stores a freshly drawn picture, counted in `drawn`; when one of `reads` later changes, the
    // picture is forgotten (on the clock, never inside the change).
    void store(const std::string& pictureKey, const std::string& cardKey, Picture picture,
               const std::vector<std::weak_ptr<ui::ChangeSignal>>& reads);
    std::int64_t drawn() const { return drawnCount; }

    // The card's counter, made at the first ask; views read it so that they hear of forgetting.
    const ui::Observable<std::int64_t>& change(const std::string& cardKey);
    std::size_t changeCount() const { return changes.size(); }

    // Keeps the picture under a key of its own, out of the way of a newer one drawn at another
    // phase for cards that share its key; it goes when the picture key's picture is forgotten.
    void setAside(const std::string& pictureKey, const std::string& asideKey);

    // Drops the picture and those set aside from it, and bumps the card's counter, when it has
    // one (none is made).
    void forgetPicture(const std::string& pictureKey, const std::string& cardKey);
    // Runs the actions in order, the first at the next turn, at most one per redrawSpacing.
    void scheduleRedraw(std::function<void()> action);
    // Drops every picture, and the counters when there are more than keptChanges of them.
    void relieve();

    // The pixel memory the pictures hold.
    std::size_t memory() const { return pictures.totalCost(); }

  private:
    void drain();

    ui::TimerClock& clock;
    ui::CostCache<std::string, std::shared_ptr<const Picture>> pictures{costLimit};
    std::int64_t drawnCount = 0;
    std::unordered_map<std::string, std::unique_ptr<ui::Observable<std::int64_t>>> changes;
    std::map<std::string, std::unique_ptr<ui::ReadSubscription>> watches;
    std::map<std::string, std::set<std::string>> asides;
    std::deque<std::function<void()>> redraws;
    bool redrawing = false;
    // Timers check it, so that none runs into a store that is gone.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

// The card key, then "|W.xH.|scale|scheme" with numbers in shortest round-trip form with at
// least one fractional digit: "k|240.0x180.0|2.0|dark".
std::string cardPictureKey(std::string_view cardKey, ui::Size size, double scale, ui::ColorScheme scheme);
// Where a snapping card's picture at another phase is set aside: "…|@0.5,0.0".
std::string cardPictureAsideKey(std::string_view pictureKey, ui::Size phase);

} // namespace quorin
