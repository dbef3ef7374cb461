// The place cross-fade on a manual clock: a new key fades the old content out and the new in.
#include "screens/PlaceCrossfade.hpp"

#include "ui/Transaction.hpp"
#include "ui/ViewDriver.hpp"

#include <gtest/gtest.h>

#include <map>

namespace quorin {
namespace {

const std::map<std::string, ui::Color> inks{{"home", {255, 0, 0, 1}}, {"work", {0, 0, 255, 1}}};

// Each place's content is a fill in its own colour.
std::function<ui::View()> window(std::shared_ptr<ui::Observable<std::string>> place) {
    return [place] {
        const std::string key = place->get();
        return placeCrossfade(ui::ColorView(inks.at(key)).frame(20, 20), key);
    };
}

// The opacity each place's fill is drawn with.
std::map<std::string, double> shown(ui::ViewDriver& driver) {
    std::map<std::string, double> opacities;
    const std::function<void(const ui::DisplayList&, double)> walk = [&](const ui::DisplayList& list,
                                                                         double opacity) {
        for (const ui::DrawCommand& command : list.commands()) {
            if (const auto* faded = std::get_if<ui::OpacityCommand>(&command))
                walk(*faded->content, opacity * faded->opacity);
            else if (const auto* fill = std::get_if<ui::FillCommand>(&command))
                for (const auto& [place, ink] : inks)
                    if (fill->color == ink) opacities[place] = opacity;
        }
    };
    walk(driver.host().draw(), 1);
    return opacities;
}

TEST(PlaceCrossfadeTest, TheCurveStartsFastAndEndsAtTheDuration) {
    const ui::Animation fade = placeCrossfadeAnimation();
    EXPECT_DOUBLE_EQ(fade.duration(), 0.28);
    EXPECT_GT(fade.progress(0.028), 0.3) << "a tenth of the time shows a third of the change";
    EXPECT_GT(fade.progress(0.14), 0.85);
    EXPECT_LT(fade.progress(0.14), 1);
    EXPECT_EQ(fade.progress(0.28), 1);
}

TEST(PlaceCrossfadeTest, ANewKeyFadesTheOldPlaceOutAndTheNewOneIn) {
    auto place = std::make_shared<ui::Observable<std::string>>("home");
    ui::ViewDriver driver(window(place), {20, 20});
    EXPECT_EQ(shown(driver), (std::map<std::string, double>{{"home", 1}}));
    // No transaction of the caller's: the change of key brings its own animation.
    place->set("work");
    driver.host().update();
    auto now = shown(driver);
    EXPECT_NEAR(now["home"], 1, 1e-9);
    EXPECT_NEAR(now["work"], 0, 1e-9);
    driver.advance(0.14);
    now = shown(driver);
    const double half = placeCrossfadeAnimation().progress(0.14);
    EXPECT_NEAR(now["work"], half, 0.05);
    EXPECT_NEAR(now["home"], 1 - half, 0.05);
    driver.advance(0.15);
    EXPECT_EQ(shown(driver), (std::map<std::string, double>{{"work", 1}}));
    // The frame already asked for comes, and no other after it.
    driver.advance(0.1);
    driver.host().draw();
    EXPECT_EQ(driver.clock().pendingTimers(), 0u) << "nothing moves once the fade ended";
}

TEST(PlaceCrossfadeTest, TheSameKeyKeepsTheContentWithoutAFade) {
    auto place = std::make_shared<ui::Observable<std::string>>("home");
    auto other = std::make_shared<ui::Observable<int>>(0);
    ui::ViewDriver driver(
        [place, other] {
            other->get();
            return window(place)();
        },
        {20, 20});
    shown(driver);
    other->set(1);
    EXPECT_EQ(shown(driver), (std::map<std::string, double>{{"home", 1}}));
}

TEST(PlaceCrossfadeTest, UnderReduceMotionTheNewPlaceReplacesTheOldAtOnce) {
    auto place = std::make_shared<ui::Observable<std::string>>("home");
    ui::ViewDriver driver(window(place), {20, 20});
    ui::Environment reduced;
    reduced.reduceMotion = true;
    driver.host().setEnvironment(reduced);
    shown(driver);
    // Even inside a transaction of the caller's.
    ui::withAnimation(ui::Animation::linear(1), [&] { place->set("work"); });
    driver.host().update();
    EXPECT_EQ(shown(driver), (std::map<std::string, double>{{"work", 1}}));
}

} // namespace
} // namespace quorin
