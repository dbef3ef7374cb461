/*
 * Decides at each evaluation whether a card shows a cached bitmap, makes a new one or is drawn
 * live. CardPicture keeps the phase to draw at as view state, and choose compares it with the
 * phase of the stored picture. For a snapping card, frame changes go to cardMoved, which sets that
 * state first at placement and later once the card has settled. A plain card uses phase zero from
 * its first appearance. Setting the state brings the card back to choose, which rasterizes when no
 * stored picture matches.
 */
#include "design/CardPicture.hpp"

#include "ui/GeometryReader.hpp"
#include "ui/MadeOnce.hpp"
#include "ui/ViewRaster.hpp"

#include <cmath>

namespace quorin {
namespace {

using ui::Size;
using ui::View;

// A picture larger than this share of the budget would push out most of the others.
constexpr double largestShare = 0.25;

// Copied into the view closures, so the store behind the raw pointer must outlive the views.
struct Card {
    std::string key;
    ui::EdgeInsets margin;
    bool snaps = false;
    std::function<View()> content;
    CardPictures* store = nullptr;
};

View live(const Card& card, Size size) {
    return card.content().frame(size.width, size.height);
}

// The bitmap includes the margin and the phase shift, so it is moved back by both. With a leading
// margin of 10, a phase of 0.5 pixel and a scale of 2, dx is -10.25 points.
View shown(const Card& card, Size size, const CardPictures::Picture& picture, double scale) {
    const double dx = -card.margin.leading - (card.snaps ? picture.phase.width / scale : 0);
    const double dy = -card.margin.top - (card.snaps ? picture.phase.height / scale : 0);
    const View bitmap = ui::ImageView(picture.image, ui::ContentMode::fill)
                            .frame(picture.image.width() / scale, picture.image.height() / scale)
                            .offset(dx, dy);
    // The empty view keeps the layout at the card's own size while the larger bitmap hangs over
    // its edges.
    return ui::EmptyView().frame(size.width, size.height).overlay(bitmap, ui::Alignment::topLeading());
}

View choose(const Card& card, Size size, const std::optional<Size>& drawnAt,
            const ui::Environment& environment) {
    const double scale = environment.displayScale;
    const std::string pictureKey = cardPictureKey(card.key, size, scale, environment.colorScheme);
    if (!(size.width > 0 && size.height > 0)) return live(card, size);
    const auto cached = card.store->picture(pictureKey);
    if (!drawnAt && !cached) return live(card, size);
    // Before the card is placed, a cached picture's own phase is accepted, so that picture can
    // show at once.
    const Size wanted = drawnAt ? *drawnAt : cached->phase;
    if (cached && cached->phase == wanted) return shown(card, size, *cached, scale);
    // Snapping cards that share a key sit at different phases: each phase keeps its picture, or
    // they would draw over one another's at every evaluation.
    if (card.snaps)
        if (const auto aside = card.store->picture(cardPictureAsideKey(pictureKey, wanted)))
            return shown(card, size, *aside, scale);

    // Plain cards store phase zero, the same value onAppear gives them as the wanted phase, so the
    // comparison above finds their picture again.
    const Size phase = card.snaps ? wanted : Size{};
    // The phase widens only the leading and top room, which puts the card's corner at the same
    // fraction of a pixel in the bitmap as on screen.
    const ui::EdgeInsets room{card.margin.top + phase.height / scale,
                              card.margin.leading + phase.width / scale, card.margin.bottom,
                              card.margin.trailing};
    const Size drawn{size.width + room.horizontal(), size.height + room.vertical()};
    // Four bytes a pixel: 300 by 200 points at scale 2 is 600 by 400 pixels, or 960,000 bytes. The
    // negated test below also sends a NaN size to the live drawing.
    const double bytes = drawn.width * scale * drawn.height * scale * 4;
    if (!(bytes <= largestShare * double(CardPictures::costLimit))) return live(card, size);
    const auto framed = [&card, size, room] {
        return card.content().frame(size.width, size.height).padding(room);
    };
    ui::RasterizedView raster = ui::rasterize(framed, drawn, scale, environment);
    if (!raster.image) return live(card, size);
    CardPictures::Picture picture{*raster.image, phase};
    // The main key holds a single picture, so the one at the old phase must go under its aside key
    // before store replaces it.
    if (card.snaps && cached)
        card.store->setAside(pictureKey, cardPictureAsideKey(pictureKey, cached->phase));
    card.store->store(pictureKey, card.key, picture, raster.reads);
    return shown(card, size, picture, scale);
}

} // namespace

double pixelPhase(double points, double scale) {
    const double pixels = points * scale;
    // At scale 2, 10.3 points is 20.6 pixels; 0.6 times 16 is 9.6, which rounds to 10 and gives
    // 0.625. A fraction of 0.97 rounds up to 1, not back to 0.
    return std::round((pixels - std::floor(pixels)) * 16) / 16;
}

void cardMoved(const std::shared_ptr<CardPictureMotion>& motion, Size phase,
               ui::Binding<std::optional<Size>> drawnAt, std::function<std::optional<Size>()> cachedPhase,
               ui::TimerClock& clock, CardPictures& store) {
    motion->phase = phase;
    motion->moves += 1;
    const std::optional<Size> current = drawnAt.get();
    if (!current) {
        // Further measurements before the task runs only update the motion, and the task reads the
        // latest phase from there.
        if (motion->placing) return;
        motion->placing = true;
        clock.schedule(0, [motion, drawnAt, cachedPhase] {
            motion->placing = false;
            drawnAt.set(cachedPhase().value_or(motion->phase));
        });
        return;
    }
    if (*current == motion->phase || motion->waiting) return;
    motion->waiting = true;

    struct Settle {
        std::shared_ptr<CardPictureMotion> motion;
        ui::Binding<std::optional<Size>> drawnAt;
        ui::TimerClock* clock;
        CardPictures* store;
        std::int64_t last = -1;

        static void step(std::shared_ptr<Settle> settle) {
            // last starts at -1 and moves is at least 1 by now, so the first step always arms a
            // wait. Each later step waits again if any measurement came in meanwhile.
            if (settle->motion->moves != settle->last) {
                settle->last = settle->motion->moves;
                settle->clock->schedule(0.2, [settle] { step(settle); });
                return;
            }
            // Queued through the store, so cards that settle together are redrawn one after
            // another instead of in one turn.
            settle->store->scheduleRedraw([settle] {
                CardPictureMotion& motion = *settle->motion;
                motion.waiting = false;
                if (motion.moves != settle->last) return;
                if (settle->drawnAt.get() == std::optional<Size>(motion.phase)) return;
                settle->drawnAt.set(motion.phase);
            });
        }
    };
    // The clock and the store are held by plain pointers and must outlive the pending steps.
    auto settle = std::make_shared<Settle>(Settle{motion, std::move(drawnAt), &clock, &store});
    clock.schedule(0, [settle] { Settle::step(settle); });
}

View CardPicture(std::string key, ui::EdgeInsets margin, bool snaps, std::function<View()> content,
                 CardPictures& store) {
    Card card{std::move(key), margin, snaps, std::move(content), &store};
    std::string identity = "card-picture|" + card.key;
    return ui::Stateful(std::move(identity), [card](const ui::StateScope& scope) {
        const auto drawnAt = scope.state<std::optional<Size>>("drawnAt", std::nullopt);
        const ui::MadeOnce<std::shared_ptr<CardPictureMotion>> made(scope, "motion", [] {
            return std::make_shared<std::shared_ptr<CardPictureMotion>>(
                std::make_shared<CardPictureMotion>());
        });
        // The value is dropped; the read ties this evaluation to the counter that forgetPicture
        // bumps.
        card.store->change(card.key).get();
        const ui::Environment environment = scope.environment();
        const std::optional<Size> wanted = drawnAt.get();
        View reader = ui::GeometryReader(
            [card, wanted, environment](Size size) { return choose(card, size, wanted, environment); });
        if (!card.snaps) return reader.onAppear([drawnAt] { drawnAt.set(Size{}); });
        ui::TimerClock* clock = scope.clock();
        // Without a clock nothing sets the phase, so a snapping card shows a cached picture if it
        // has one and is live otherwise.
        if (!clock) return reader;
        const std::shared_ptr<CardPictureMotion> motion = made.get();
        return reader.onFrameChange([card, drawnAt, environment, clock, motion](ui::Rect frame) {
            const double scale = environment.displayScale;
            // Must be built from the same parts as the key in choose, or placement would look up
            // another picture's phase.
            const std::string pictureKey =
                cardPictureKey(card.key, frame.size, scale, environment.colorScheme);
            CardPictures* store = card.store;
            cardMoved(
                motion, {pixelPhase(frame.minX(), scale), pixelPhase(frame.minY(), scale)}, drawnAt.binding(),
                [store, pictureKey]() -> std::optional<Size> {
                    if (const auto cached = store->picture(pictureKey)) return cached->phase;
                    return std::nullopt;
                },
                *clock, *store);
        });
    });
}

} // namespace quorin
