// The transitions glass panels declare, by look, edge, scale and Reduce Motion.
#include "design/GlassArrival.hpp"

#include "design/NativeChrome.hpp"
#include "ui/MotionPreference.hpp"
#include "ui/Observable.hpp"
#include "ui/Transaction.hpp"
#include "ui/ViewDriver.hpp"

#include <gtest/gtest.h>

namespace quorin {
namespace {

using ui::Edge;

// What a transition did to a fill: faded, moved and scaled (each scale with its anchor).
struct Effect {
    // The defaults describe an untouched fill, so a case names only what its transition changes.
    double opacity = 1;
    ui::Point translation;
    // Outermost first.
    std::vector<std::pair<double, ui::Point>> scales;

    bool operator==(const Effect&) const = default;
};

// Follows the first command of each nested list down to the fill, multiplying opacities, adding
// translations and collecting scales. It reads one chain and only scaleX, so siblings or a
// differing scaleY would go unnoticed.
Effect effectOf(const ui::DisplayList& list) {
    Effect effect;
    const ui::DisplayList* level = &list;
    while (!level->commands().empty()) {
        const ui::DrawCommand& command = level->commands().front();
        if (const auto* faded = std::get_if<ui::OpacityCommand>(&command)) {
            effect.opacity *= faded->opacity;
            level = faded->content.get();
        } else if (const auto* moved = std::get_if<ui::TransformCommand>(&command)) {
            effect.translation = {effect.translation.x + moved->translation.x,
                                  effect.translation.y + moved->translation.y};
            // A scale of 1 is left out, so a plain move does not add an entry that the expected
            // list lacks.
            if (moved->scaleX != 1) effect.scales.emplace_back(moved->scaleX, moved->anchor);
            level = moved->content.get();
        } else {
            // Any other command, such as the fill itself, ends the chain; without this the loop
            // would never finish.
            break;
        }
    }
    return effect;
}

// The numbers in the cases come from these two: the frame's bottom is at 120 and the container's
// top at 0, so leaving upwards takes 120 points. The frame's centre is (120, 110).
const ui::Rect frame = ui::makeRect(100, 100, 40, 20);
const ui::Rect container = ui::makeRect(0, 0, 300, 200);

std::pair<Effect, Effect> halfWay(const ui::Transition& transition) {
    ui::DisplayList content;
    content.fill(frame, {0, 0, 0, 1});
    return {effectOf(transition.inserting(0.5, frame, container, content)),
            effectOf(transition.removing(0.5, frame, container, content))};
}

// Each case passes an offset of 10. A given scale replaces the move and is anchored at the panel's
// edge: 0.8 is 0.9 halfway. The native look adds its own slight shrink about the centre, listed
// last because it is innermost. Reduce Motion leaves the fade alone in both looks.
TEST(GlassArrivalTest, TransitionsByLookScaleAndReduceMotion) {
    const ui::Point centre{120, 110};
    const struct {
        const char* name;
        bool native;
        Edge edge;
        std::optional<double> scale;
        bool reduced;
        Effect in;
        Effect out;
    } cases[] = {
        // In from above the container (120 points up at the end), out by the 10-point offset.
        {"web slide", false, Edge::top, {}, false, {0.5, {0, -60}, {}}, {0.5, {0, -5}, {}}},
        {"web scale",
         false,
         Edge::top,
         0.8,
         false,
         {0.5, {}, {{0.9, {120, 100}}}},
         {0.5, {}, {{0.9, {120, 100}}}}},
        {"web reduced", false, Edge::bottom, {}, true, {0.5, {}, {}}, {0.5, {}, {}}},
        {"web scale reduced", false, Edge::bottom, 0.8, true, {0.5, {}, {}}, {0.5, {}, {}}},
        {"native offset",
         true,
         Edge::trailing,
         {},
         false,
         {0.5, {5, 0}, {{0.98, centre}}},
         {0.5, {5, 0}, {{0.98, centre}}}},
        {"native scale",
         true,
         Edge::leading,
         0.8,
         false,
         {0.5, {}, {{0.9, {100, 110}}, {0.98, centre}}},
         {0.5, {}, {{0.9, {100, 110}}, {0.98, centre}}}},
        {"native reduced", true, Edge::leading, 0.8, true, {0.5, {}, {}}, {0.5, {}, {}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [in, out] = halfWay(glassArrivalTransition(c.native, c.edge, 10, c.scale, c.reduced));
        EXPECT_EQ(in, c.in);
        EXPECT_EQ(out, c.out);
    }
}

TEST(GlassArrivalTest, OffsetsTowardEachEdge) {
    const struct {
        Edge edge;
        ui::Point offset;
    } edges[] = {
        {Edge::top, {0, -4}}, {Edge::leading, {-4, 0}}, {Edge::bottom, {0, 4}}, {Edge::trailing, {4, 0}}};
    for (const auto& e : edges) {
        // The web removal at its end: the whole offset.
        ui::DisplayList content;
        content.fill(frame, {0, 0, 0, 1});
        const ui::Transition transition = glassArrivalTransition(false, e.edge, 4, {}, false);
        // Removal is used because the web arrival travels from outside the container and would not
        // show the plain offset.
        EXPECT_EQ(effectOf(transition.removing(1, frame, container, content)).translation, e.offset);
    }
}

class GlassArrivalViewTest : public ::testing::Test {
  protected:
    // Members are initialised before the constructor body runs, so settings already exists here
    // though it is declared last.
    GlassArrivalViewTest() { ui::setMotionSettings(settings); }
    // Clears the installed settings, or a later test could run with animations still off.
    ~GlassArrivalViewTest() override { ui::setMotionSettings(nullptr); }

    // The panel's vertical move halfway through its arrival from the top.
    double arrivalShift(std::optional<bool> native, bool chrome) {
        // Declared before the driver, whose view closure refers to it, so it is destroyed after
        // the driver.
        ui::Observable<bool> shown(false);
        ui::ViewDriver driver(
            [&] {
                std::vector<ui::View> panels;
                // The panel is absent at first, so that its insertion inside withAnimation sets
                // off the arrival.
                if (shown.get())
                    panels.push_back(
                        glassArrival(ui::ColorView({0, 0, 0, 1}).frame(40, 20), native, Edge::top, 10));
                ui::View root = ui::ZStack(panels).frame(300, 200);
                // The chrome is set on the root and reaches the panel through the environment.
                if (chrome)
                    root = root.environment([](ui::Environment& values) {
                        setNativeChrome(values, NativeChrome{22, 15, 13, 11, {}, {}, {}, false, false});
                    });
                return root;
            },
            {300, 200});
        ui::withAnimation(ui::Animation::linear(1), [&] { shown.set(true); });
        driver.host().update();
        // Half of a linear one-second animation, so the native offset of 10 reads as about -5.
        driver.advance(0.5);
        return effectOf(driver.host().draw()).translation.y;
    }

    std::shared_ptr<ui::ScriptedAppearanceSource> settings = std::make_shared<ui::ScriptedAppearanceSource>();
};

// An explicit look wins over the chrome in both directions. The bound of -50 is far beyond the
// 10-point offset, so it tells the two looks apart.
TEST_F(GlassArrivalViewTest, AbsentLookFollowsTheChrome) {
    // The web look slides in from outside the container; the native one moves by the offset.
    EXPECT_LT(arrivalShift(std::nullopt, false), -50);
    EXPECT_NEAR(arrivalShift(std::nullopt, true), -5, 0.5);
    EXPECT_NEAR(arrivalShift(true, false), -5, 0.5);
    EXPECT_LT(arrivalShift(false, true), -50);
    // Read when the panel is built: under Reduce Motion neither look moves.
    settings->enableAnimations = false;
    EXPECT_EQ(arrivalShift(std::nullopt, false), 0);
    EXPECT_EQ(arrivalShift(true, false), 0);
}

} // namespace
} // namespace quorin
