// A web card shown through its cached picture: when it draws, when it reuses, when it forgets,
// how a snapping card settles, and that the picture looks like the live card.
#include "design/CardPicture.hpp"
#include "ui/Picture.hpp"
#include "ui/PictureCompare.hpp"
#include "ui/ViewHost.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace quorin {
namespace {

using ui::Color;
using ui::Size;
using ui::View;

TEST(CardPictureTest, PixelPhasesAreSixteenthsRoundedHalfAwayFromZero) {
    // The phase is the part of points × scale beyond the whole pixel below it, rounded to
    // sixteenths. 10.3 leaves 0.3, which is 4.8 sixteenths and becomes 5, or 0.3125. 0.99 rounds
    // up to a full 1 and does not wrap to 0, and -0.25 gives 0.75 because it is measured from -1.
    const struct {
        double points;
        double scale;
        double phase;
    } cases[] = {{10, 1, 0},           {10.3, 1, 0.3125}, {10.25, 2, 0.5},  {10.5, 2, 0},
                 {0.03125, 1, 0.0625}, {0.99, 1, 1},      {-0.25, 1, 0.75}, {3.1, 3, 0.3125}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(pixelPhase(c.points, c.scale), c.phase) << c.points << " at " << c.scale;
}

// What cardMoved works with for one card, without any view: drawnAt is the phase the card is drawn
// at and cached the phase of a picture already in store. The clock comes before the store, which
// is built from it.
struct Placement {
    ui::ManualTimerClock clock;
    CardPictures store{clock};
    std::shared_ptr<CardPictureMotion> motion = std::make_shared<CardPictureMotion>();
    std::optional<Size> drawnAt;
    std::optional<Size> cached;
    // Counts the writes to drawnAt, so a repeated write of an equal value would show.
    int sets = 0;

    // Reports a new phase as a layout would. The binding and the cache lookup refer to this
    // object, so it must stay in place while timers are pending.
    void moved(Size phase) {
        cardMoved(
            motion, phase,
            ui::Binding<std::optional<Size>>([this] { return drawnAt; },
                                             [this](std::optional<Size> value) {
                                                 drawnAt = value;
                                                 ++sets;
                                             }),
            [this] { return cached; }, clock, store);
    }
};

TEST(CardPictureTest, TheFirstPlacementTakesTheLatestPhaseOnceOnTheNextTurn) {
    Placement card;
    card.moved({0.25, 0});
    // The second move comes before the turn has run, so it replaces the first phase and a single
    // write follows.
    card.moved({0.5, 0.125});
    EXPECT_FALSE(card.drawnAt);
    card.clock.advance(0);
    EXPECT_EQ(card.drawnAt, (Size{0.5, 0.125}));
    EXPECT_EQ(card.sets, 1);
}

TEST(CardPictureTest, TheFirstPlacementReusesTheCachedPicturesPhase) {
    Placement card;
    // A stored picture's phase wins over the reported 0.5, so the existing picture can be shown as
    // it is.
    card.cached = Size{0.75, 0.25};
    card.moved({0.5, 0});
    card.clock.advance(0);
    EXPECT_EQ(card.drawnAt, (Size{0.75, 0.25}));
}

TEST(CardPictureTest, AMovedCardRedrawsOnlyAfterAWholeQuietFifthOfASecond) {
    Placement card;
    card.drawnAt = Size{0, 0};
    card.moved({0.5, 0});
    card.clock.advance(0.1);
    card.moved({0.25, 0});
    // The move at 0.1 spoils the wait that runs from 0 to 0.2. A second whole wait has to pass, so
    // nothing happens at 0.39 and the redraw comes at 0.4, not at 0.3.
    card.clock.advance(0.29);
    EXPECT_EQ(card.drawnAt, (Size{0, 0})) << "the move at 0.1 s keeps it waiting";
    card.clock.advance(0.01);
    EXPECT_EQ(card.drawnAt, (Size{0.25, 0}));
    EXPECT_FALSE(card.motion->waiting);
}

TEST(CardPictureTest, MovingBackToTheDrawnPhaseStartsNoWait) {
    Placement card;
    card.drawnAt = Size{0.5, 0};
    card.moved({0.5, 0});
    EXPECT_FALSE(card.motion->waiting);
    // A timer here would lead to a redraw of a picture that is already right.
    EXPECT_EQ(card.clock.pendingTimers(), 0u);
}

TEST(CardPictureTest, AMoveBetweenTheQueuedRedrawAndItsTurnDrawsNothing) {
    Placement card;
    card.drawnAt = Size{0, 0};
    card.moved({0.5, 0});
    card.clock.advance(0.19);
    // Two other cards' redraws hold the queue until 0.222 s.
    card.store.scheduleRedraw([] {});
    card.store.scheduleRedraw([] {});
    // This reaches 0.205 s: the card's wait ended at 0.2 and its redraw now stands behind the
    // other two.
    card.clock.advance(0.015);
    // The queued redraw was meant for phase 0.5. When its turn comes it finds 0.75 and gives up,
    // leaving nothing waiting and drawnAt unwritten.
    card.moved({0.75, 0});
    card.clock.advance(0.1);
    EXPECT_EQ(card.drawnAt, (Size{0, 0}));
    EXPECT_FALSE(card.motion->waiting);
    EXPECT_EQ(card.sets, 0);
}

// A card face that reads its colour from a model value.
struct Face {
    // Being observable, the colour ties whoever reads it through the face to its later changes.
    ui::Observable<Color> paint{Color{200, 40, 40, 1}};

    // The identifier lets a test find out whether the live face is in the tree or a picture has
    // taken its place.
    View operator()() const {
        return ui::ZStack({ui::ColorView({255, 255, 255, 1}),
                           ui::ColorView(paint.get()).frame(20, 10).identifier("paint")});
    }
};

ui::Environment scaled(double scale) {
    ui::Environment environment;
    environment.displayScale = scale;
    return environment;
}

// A host and the store on one manual clock.
struct Rig {
    // The store is built from this clock and the host shares it, so it is declared first. The host
    // is declared last and thus destroyed first, while the store and the face that its views refer
    // to still exist.
    std::shared_ptr<ui::ManualTimerClock> clock = std::make_shared<ui::ManualTimerClock>();
    CardPictures store{*clock};
    Face face;
    std::unique_ptr<ui::ViewHost> host;

    // The face closure refers to this rig, so the rig must outlive the views made here.
    View card(const std::string& key, ui::EdgeInsets margin, bool snaps) {
        return CardPicture(
            key, margin, snaps, [this] { return face(); }, store);
    }
    // Replaces the host but keeps the store, so a second call acts like a new window over pictures
    // already drawn. Scale and size are set before the first update, because a picture depends on
    // both.
    void show(std::function<View()> body, Size size, double scale = 1) {
        host = std::make_unique<ui::ViewHost>(std::move(body), clock);
        host->setEnvironment(scaled(scale));
        host->setSize(size);
        host->update();
    }
    // The first update lets pending changes reach the cards and set their timers, the clock then
    // runs the timers that are due, and the second update shows the outcome.
    void advance(double seconds) {
        host->update();
        clock->advance(seconds);
        host->update();
    }
    bool showsLiveFace() { return host->tree().find("paint") != nullptr; }
    ui::Picture picture(Size size, double scale) {
        return ui::Picture::render(ui::draw(host->tree()), size, scale);
    }
};

// The reference for comparisons: the view is laid out and drawn directly, without the host or the
// store.
ui::Picture liveDrawing(const View& view, Size size, double scale) {
    return ui::Picture::render(ui::draw(ui::layout(view, ui::ProposedSize::of(size), scaled(scale))), size,
                               scale);
}

TEST(CardPictureTest, ACardDrawsOncePlacedAndThenShowsItsPictureLikeTheLiveCard) {
    Rig rig;
    rig.show([&] { return rig.card("card", ui::EdgeInsets::all(4), false).frame(40, 30).padding(5); },
             {50, 40}, 2);
    rig.advance(0);
    EXPECT_EQ(rig.store.drawn(), 1);
    // The store's key joins the card's key, its size, the scale and the scheme.
    const auto picture = rig.store.picture("card|40.0x30.0|2.0|light");
    ASSERT_TRUE(picture);
    // The margin is part of the picture: (4 + 40 + 4) × 2 is 96 pixels wide and (4 + 30 + 4) × 2
    // is 76 high.
    EXPECT_EQ(picture->image.width(), 96);
    EXPECT_EQ(picture->image.height(), 76);
    EXPECT_FALSE(rig.showsLiveFace());
    const auto live = liveDrawing(rig.face().frame(40, 30).padding(5), {50, 40}, 2);
    EXPECT_TRUE(ui::comparePictures(rig.picture({50, 40}, 2), live, 2).matches());

    rig.advance(1);
    EXPECT_EQ(rig.store.drawn(), 1) << "nothing the face read changed";
}

TEST(CardPictureTest, ChangingWhatTheFaceReadRedrawsTheCard) {
    Rig rig;
    rig.show([&] { return rig.card("card", {}, false).frame(40, 30); }, {40, 30});
    rig.advance(0);
    ASSERT_EQ(rig.store.drawn(), 1);
    rig.face.paint.set(Color{0, 0, 255, 1});
    rig.advance(0);
    EXPECT_EQ(rig.store.drawn(), 2);
    // This pixel is near the centre of the 40 by 30 card, inside the 20 by 10 patch that carries
    // the colour.
    EXPECT_EQ(rig.picture({40, 30}, 1).pixel(19, 14), (ui::Pixel{0, 0, 255, 255}));
    EXPECT_FALSE(rig.showsLiveFace());
}

TEST(CardPictureTest, EachSizeSchemeAndScaleHasItsOwnPicture) {
    Rig rig;
    ui::Observable<int> step(0);
    rig.show(
        [&] {
            // Reading the step inside the body makes each set below run the body again.
            const int now = step.get();
            return rig.card("card", {}, false)
                .frame(now == 1 ? 60 : 40, 30)
                .colorScheme(now == 2 ? ui::ColorScheme::dark : ui::ColorScheme::light)
                .frame(80, 40, ui::Alignment::topLeading());
        },
        {80, 40});
    // Steps 0, 1 and 2 need a picture each: the plain card, the wider one and the dark one. Going
    // back to 0 finds the first again, so the count stops at 3.
    for (int i : {0, 1, 2, 0}) {
        step.set(i);
        rig.advance(0);
    }
    EXPECT_EQ(rig.store.drawn(), 3);
    EXPECT_TRUE(rig.store.picture("card|40.0x30.0|1.0|light"));
    EXPECT_TRUE(rig.store.picture("card|60.0x30.0|1.0|light"));
    EXPECT_TRUE(rig.store.picture("card|40.0x30.0|1.0|dark"));
    // The step is back at 0, so the scale alone differs and calls for the fourth picture.
    rig.host->setEnvironment(scaled(3));
    rig.advance(0);
    EXPECT_EQ(rig.store.drawn(), 4);
}

TEST(CardPictureTest, ACachedPictureShowsBeforePlacementAndIsNotDrawnAgain) {
    Rig rig;
    rig.show([&] { return rig.card("card", {}, false).frame(40, 30); }, {40, 30});
    rig.advance(0);
    // A new host on the same store: its card has never been placed, yet the picture is there.
    rig.show([&] { return rig.card("card", {}, false).frame(40, 30); }, {40, 30});
    EXPECT_FALSE(rig.showsLiveFace()) << "shown from the cache at the first update";
    rig.advance(0);
    EXPECT_EQ(rig.store.drawn(), 1);
}

TEST(CardPictureTest, AnEmptyFrameOrAnOversizedCardDrawsLiveAndStoresNothing) {
    for (const Size size : {Size{0, 30}, Size{40, 0}, Size{3000, 3000}}) {
        Rig rig;
        rig.show([&] { return rig.card("card", {}, false).frame(size.width, size.height); }, size);
        rig.advance(0);
        EXPECT_EQ(rig.store.drawn(), 0) << size;
        EXPECT_EQ(rig.store.memory(), 0u);
        // A card without width or height has nothing to show, so the live face is looked for in
        // the oversized case alone.
        if (size.width > 0 && size.height > 0) {
            EXPECT_TRUE(rig.showsLiveFace());
        }
    }
}

TEST(CardPictureTest, ASnappingCardIsDrawnAtItsSubPixelPhaseAndRedrawnOnceSettled) {
    Rig rig;
    ui::Observable<double> left(10.25);
    // Puts the card's left edge at a chosen point inside a fixed frame, so moving it changes its
    // phase and not its size.
    const auto place = [&](View card, double at) {
        return card.frame(40, 30)
            .padding(ui::EdgeInsets{0, at, 0, 0})
            .frame(100, 40, ui::Alignment::topLeading());
    };
    rig.show([&] { return place(rig.card("snap", ui::EdgeInsets::all(2), true), left.get()); }, {100, 40}, 2);
    rig.advance(0);
    rig.advance(0);
    const auto first = rig.store.picture("snap|40.0x30.0|2.0|light");
    ASSERT_TRUE(first);
    // 10.25 points at scale 2 are 20.5 pixels, hence a phase of half a pixel across and none down.
    EXPECT_EQ(first->phase, (Size{0.5, 0}));
    EXPECT_EQ(first->image.width(), 89) << "(2 + 40 + 2) × 2 pixels and the half-pixel phase";
    const auto live = liveDrawing(place(rig.face(), 10.25), {100, 40}, 2);
    EXPECT_TRUE(ui::comparePictures(rig.picture({100, 40}, 2), live, 2).matches());

    // 10.5 points are exactly 21 pixels, so the phase changes to 0 and the stored picture no
    // longer fits.
    left.set(10.5);
    rig.advance(0.1);
    EXPECT_EQ(rig.store.drawn(), 1) << "still showing the old picture while it may move";
    EXPECT_EQ(rig.store.picture("snap|40.0x30.0|2.0|light"), first);
    // Three more tenths bring the total to 0.4 s, time for the quiet fifth of a second to pass and
    // the redraw to run.
    for (int i = 0; i < 3; ++i)
        rig.advance(0.1);
    EXPECT_EQ(rig.store.drawn(), 2);
    EXPECT_EQ(rig.store.picture("snap|40.0x30.0|2.0|light")->phase, (Size{0, 0}));
    const auto moved = liveDrawing(place(rig.face(), 10.5), {100, 40}, 2);
    EXPECT_TRUE(ui::comparePictures(rig.picture({100, 40}, 2), moved, 2).matches());
}

TEST(CardPictureTest, SnappingCardsThatShareAKeyAtTwoPhasesKeepAPictureEachAndStopDrawing) {
    Rig rig;
    // Each card sits in its own Stateful owner, so the two keep separate phases although they
    // share a picture key: 10.25 gives 0.5 and 20 gives 0 at scale 2.
    const auto at = [&](const std::string& owner, double left) {
        return ui::Stateful(
                   owner,
                   [&rig](const ui::StateScope&) { return rig.card("shared", ui::EdgeInsets::all(2), true); })
            .frame(40, 30)
            .padding(ui::EdgeInsets{0, left, 0, 0})
            .frame(100, 40, ui::Alignment::topLeading());
    };
    const auto both = [&] {
        return ui::VStack({at("a", 10.25), at("b", 20)}, ui::HorizontalAlignment::leading, 0);
    };
    rig.show(both, {100, 80}, 2);
    // Eight tenths of a second let both cards settle and draw.
    for (int i = 0; i < 8; ++i)
        rig.advance(0.1);
    EXPECT_EQ(rig.store.drawn(), 2);
    for (int i = 0; i < 5; ++i) {
        // Forces the body to run again each time. If one card had replaced the other's picture,
        // the two would now take turns redrawing and the count would climb past 2.
        rig.host->context()->invalidate();
        rig.advance(0.1);
    }
    EXPECT_EQ(rig.store.drawn(), 2) << "neither draws over the other's picture";
    const auto placed = [&](double left) {
        return rig.face()
            .frame(40, 30)
            .padding(ui::EdgeInsets{0, left, 0, 0})
            .frame(100, 40, ui::Alignment::topLeading());
    };
    const auto live = liveDrawing(
        ui::VStack({placed(10.25), placed(20)}, ui::HorizontalAlignment::leading, 0), {100, 80}, 2);
    EXPECT_TRUE(ui::comparePictures(rig.picture({100, 80}, 2), live, 2).matches());

    // A change the face read forgets both phases' pictures.
    rig.face.paint.set(Color{0, 0, 255, 1});
    for (int i = 0; i < 8; ++i)
        rig.advance(0.1);
    // Two pictures before the change and one new one for each phase after it.
    EXPECT_EQ(rig.store.drawn(), 4);
    // The pixels are the centres of the two patches in points, times 2. The first card begins at x
    // 10.25, so its centre is near 30 and 15; the second begins at 20 in the lower row, which
    // gives 40 and 55.
    EXPECT_EQ(rig.picture({100, 80}, 2).pixel(2 * 30, 2 * 15), (ui::Pixel{0, 0, 255, 255}));
    EXPECT_EQ(rig.picture({100, 80}, 2).pixel(2 * 40, 2 * 55), (ui::Pixel{0, 0, 255, 255}));
}

} // namespace
} // namespace quorin
