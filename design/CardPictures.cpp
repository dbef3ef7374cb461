/*
 * Keeps card bitmaps within a cost limit and drops them when something they were drawn from
 * changes. store files a picture and watches the signals read while drawing it; a change leads to
 * forgetPicture, which removes the picture and bumps the card's counter so that its readers
 * evaluate again. A separate queue runs redraws one at a time, spaced on the same clock. Tasks put
 * on the clock check the alive flag before they touch the store.
 */
#include "design/CardPictures.hpp"

#include "design/ShortestNumber.hpp"

#include <cstdlib>
#include <cstring>

namespace quorin {

CardPictures::CardPictures(ui::TimerClock& clock) : clock(clock) {}

CardPictures::~CardPictures() {
    *alive = false;
}

CardPictures& CardPictures::shared() {
    // Neither object is ever deleted, so late tasks at exit cannot meet a destroyed store or
    // clock.
    static ui::MainLoopClock* const mainLoop = new ui::MainLoopClock();
    static CardPictures* const store = new CardPictures(*mainLoop);
    return *store;
}

bool CardPictures::enabledFor(const char* variable) {
    return variable == nullptr || std::strcmp(variable, "0") != 0;
}

bool CardPictures::enabled() {
    // Read once per process; changing the variable later has no effect.
    static const bool on = enabledFor(std::getenv("QUORIN_CARD_PICTURES"));
    return on;
}

std::shared_ptr<const CardPictures::Picture> CardPictures::picture(const std::string& pictureKey) {
    return pictures.find(pictureKey).value_or(nullptr);
}

void CardPictures::store(const std::string& pictureKey, const std::string& cardKey, Picture picture,
                         const std::vector<std::weak_ptr<ui::ChangeSignal>>& reads) {
    ++drawnCount;
    // Taken before the picture is moved away on the next line.
    const std::size_t cost = picture.image.byteCount();
    pictures.insert(pictureKey, std::make_shared<const Picture>(std::move(picture)), cost);
    // Watches of pictures the cache let go of are dropped as new ones come in.
    if (watches.size() > 2 * pictures.count() + 64) {
        // With 100 pictures held, the sweep starts once there are more than 264 watches. It runs
        // before the new watch is added.
        std::erase_if(watches, [&](const auto& entry) { return !pictures.find(entry.first); });
        std::erase_if(asides, [&](const auto& entry) { return !pictures.find(entry.first); });
    }
    auto& watch = watches[pictureKey];
    watch = std::make_unique<ui::ReadSubscription>();
    watch->watch(reads, [this, pictureKey, cardKey, alive = std::weak_ptr<bool>(alive)] {
        // Put off by a turn because forgetPicture erases this very watch, which would otherwise be
        // destroyed inside its own callback.
        clock.schedule(0, [this, pictureKey, cardKey, alive] {
            if (const auto live = alive.lock(); live && *live) forgetPicture(pictureKey, cardKey);
        });
    });
}

const ui::Observable<std::int64_t>& CardPictures::change(const std::string& cardKey) {
    // The counter is made on first request. The reference is good only until relieve clears the
    // counters, so read it and let it go.
    auto& counter = changes[cardKey];
    if (!counter) counter = std::make_unique<ui::Observable<std::int64_t>>(0);
    return *counter;
}

void CardPictures::setAside(const std::string& pictureKey, const std::string& asideKey) {
    const auto held = picture(pictureKey);
    if (!held) return;
    // Both keys share one picture, yet its cost counts twice until the main key is replaced.
    pictures.insert(asideKey, held, held->image.byteCount());
    asides[pictureKey].insert(asideKey);
}

void CardPictures::forgetPicture(const std::string& pictureKey, const std::string& cardKey) {
    pictures.remove(pictureKey);
    watches.erase(pictureKey);
    // Pictures set aside show the same outdated content at other phases, so they go too.
    if (const auto aside = asides.find(pictureKey); aside != asides.end()) {
        for (const std::string& key : aside->second)
            pictures.remove(key);
        asides.erase(aside);
    }
    const auto counter = changes.find(cardKey);
    if (counter != changes.end()) counter->second->set(counter->second->peek() + 1);
}

void CardPictures::scheduleRedraw(std::function<void()> action) {
    redraws.push_back(std::move(action));
    if (redrawing) return;
    redrawing = true;
    clock.schedule(0, [this, alive = std::weak_ptr<bool>(alive)] {
        if (const auto live = alive.lock(); live && *live) drain();
    });
}

void CardPictures::drain() {
    if (redraws.empty()) {
        // Cleared only by a drain that finds the queue empty, so an action added just after the
        // last one still waits out the spacing.
        redrawing = false;
        return;
    }
    const auto action = std::move(redraws.front());
    // Taken off before it runs, so the action may queue further redraws.
    redraws.pop_front();
    action();
    clock.schedule(redrawSpacing, [this, alive = std::weak_ptr<bool>(alive)] {
        if (const auto live = alive.lock(); live && *live) drain();
    });
}

void CardPictures::relieve() {
    pictures.clear();
    watches.clear();
    asides.clear();
    if (changes.size() > keptChanges) changes.clear();
}

std::string cardPictureAsideKey(std::string_view pictureKey, ui::Size phase) {
    return std::string(pictureKey) + "|@" + roundTripNumber(phase.width) + "," +
           roundTripNumber(phase.height);
}

std::string cardPictureKey(std::string_view cardKey, ui::Size size, double scale, ui::ColorScheme scheme) {
    // The key names what changes the bitmap besides the content: size, scale and colour scheme.
    // Another such input would have to join it, or cards would show a picture made for other
    // conditions.
    std::string key(cardKey);
    key += '|';
    key += roundTripNumber(size.width);
    key += 'x';
    key += roundTripNumber(size.height);
    key += '|';
    key += roundTripNumber(scale);
    key += '|';
    key += scheme == ui::ColorScheme::dark ? "dark" : "light";
    return key;
}

} // namespace quorin
