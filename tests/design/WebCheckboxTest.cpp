// The checkbox box by state, and the row toggling from anywhere along it.
#include "design/WebCheckbox.hpp"

#include "design/ColorVariable.hpp"
#include "design/NativeCheckbox.hpp"
#include "design/NativeChrome.hpp"
#include "ui/Picture.hpp"
#include "ui/Text.hpp"
#include "ui/ViewDriver.hpp"

#include <gtest/gtest.h>

namespace quorin {
namespace {

// These tests look at the checkbox in three ways: the box alone, the web row, and the row under a
// native chrome. The box is laid out at its ideal size, rendered at twice that size and sampled at
// single pixels, which are compared with named colour variables resolved for the same scheme. The
// rows run in a ViewDriver that presses, moves and reads accessibility, while a plain bool behind
// a Binding holds the state. Nothing watches that bool, so whoever changes it must invalidate the
// host's context before the view is read again.
ui::Pixel pixelAt(const ui::View& view, ui::ColorScheme scheme, int x, int y) {
    ui::Environment environment;
    environment.colorScheme = scheme;
    const ui::Placed placed = ui::layout(view, ui::ProposedSize::ideal(), environment);
    return ui::Picture::render(ui::draw(placed), placed.frame.size, 2).pixel(x, y);
}

// The casts drop fractions and alpha is fixed at 255, so an exact match needs a sampled pixel that
// is fully covered by opaque paint, not one blended along an edge.
ui::Pixel pixelOf(const char* name, ui::ColorScheme scheme) {
    const ui::Color color = colorVariable(name, scheme, {});
    return {static_cast<std::uint8_t>(color.red), static_cast<std::uint8_t>(color.green),
            static_cast<std::uint8_t>(color.blue), 255};
}

TEST(WebCheckboxBoxTest, FillAndBorderByState) {
    // Hovering changes only the unticked box, whose border goes from color-ink-muted to
    // color-heading. The two ticked rows expect the same pixels with and without the pointer.
    const struct {
        bool on;
        bool over;
        const char* fill;
        const char* border;
    } cases[] = {
        {false, false, "color-surface", "color-ink-muted"},
        {false, true, "color-surface", "color-heading"},
        {true, false, "color-heading", "color-heading"}, // clear border over the heading fill
        {true, true, "color-heading", "color-heading"},
    };
    for (const ui::ColorScheme scheme : {ui::ColorScheme::light, ui::ColorScheme::dark})
        for (const auto& c : cases) {
            const ui::View box = WebCheckboxBox(c.on, c.over);
            // At 2x: the border's middle at (18, 1), the fill inside at (8, 8), clear of the mark.
            EXPECT_EQ(pixelAt(box, scheme, 18, 1), pixelOf(c.border, scheme)) << c.on << c.over;
            EXPECT_EQ(pixelAt(box, scheme, 6, 6), pixelOf(c.fill, scheme)) << c.on << c.over;
        }
}

TEST(WebCheckboxBoxTest, TheMarkShowsOnlyWhenOn) {
    // At the scale of 2, pixel (18, 18) is the point (9, 9).
    const ui::Pixel centreOff = pixelAt(WebCheckboxBox(false, false), ui::ColorScheme::light, 18, 18);
    EXPECT_EQ(centreOff, pixelOf("color-surface", ui::ColorScheme::light));
    // The check's stroke crosses the box's lower middle.
    bool marked = false;
    // The exact path of the stroke is left open: one pixel in the region that equals the surface
    // colour is enough, and both loops stop at the first hit. Blended pixels along the stroke's
    // edge do not count, because the comparison is exact.
    for (int x = 10; x < 26 && !marked; ++x)
        for (int y = 10; y < 28 && !marked; ++y)
            marked = pixelAt(WebCheckboxBox(true, false), ui::ColorScheme::light, x, y) ==
                     pixelOf("color-surface", ui::ColorScheme::light);
    // In the ticked box the fill is color-heading, so a pixel in color-surface can only come from
    // the mark.
    EXPECT_TRUE(marked);
}

class WebCheckboxRowTest : public ::testing::Test {
  protected:
    // The view closure reads both flags anew whenever the view is built. The setter reaches the
    // driver through the captured this, which works because it runs on a click, after the fixture
    // is complete.
    WebCheckboxRowTest()
        : driver(
              [this] {
                  const ui::Binding<bool> binding([this] { return on; },
                                                  [this](bool value) {
                                                      // The value is stored before the invalidation, so
                                                      // the rebuilt view reads the new state.
                                                      on = value;
                                                      driver.host().context()->invalidate();
                                                  });
                  return WebCheckboxRow("wrap", binding, ui::Text("Wrap lines").identifier("label"))
                      .frame(300, 30)
                      .disabled(disabled);
              },
              {300, 30}) {}

    bool on = false;
    bool disabled = false;
    // Must stay below the two flags: members are initialised in declaration order, and the
    // driver's closure reads both.
    ui::ViewDriver driver;
};

TEST_F(WebCheckboxRowTest, ClickingAnywhereAlongTheRowToggles) {
    const ui::Rect label = driver.frameOf("label");
    const double middle = label.center().y;
    // The box, the gap after it, the label, and the empty stretch after the label.
    for (const double x : {9.0, 22.0, label.center().x, 290.0}) {
        // Each click is compared with the state just before it, so every x has to toggle by
        // itself. Over the four clicks the state goes on, off, on, off.
        const bool before = on;
        driver.pressAt({x, middle});
        driver.releaseAt({x, middle});
        EXPECT_NE(on, before) << x;
    }
}

TEST_F(WebCheckboxRowTest, PressedIsDimmedAndDisabledIsHalfAndInert) {
    // Reads the opacity of the outermost group. A list that starts with another kind of command
    // counts as fully opaque, 1.0. The list is kept in a local because the pointer refers into it.
    const auto outerOpacity = [this] {
        const ui::DisplayList list = driver.host().draw();
        const auto* faded = std::get_if<ui::OpacityCommand>(&list.commands().at(0));
        return faded ? faded->opacity : 1.0;
    };
    EXPECT_EQ(outerOpacity(), 1);
    driver.pressAt({150, 15});
    // The press is still held here, so the update and the drawing after it see the pressed state.
    driver.host().update();
    EXPECT_NEAR(outerOpacity(), 0.85, 1e-12);
    driver.releaseAt({150, 15});
    EXPECT_TRUE(on);

    disabled = true;
    // The flag is a plain bool, so the row learns that it is disabled only through this rebuild.
    driver.host().context()->invalidate();
    driver.pressAt({150, 15});
    driver.releaseAt({150, 15});
    // The earlier click left the state on. A disabled row that still reacted would have turned it
    // off.
    EXPECT_TRUE(on);
    EXPECT_EQ(outerOpacity(), 0.5);
}

// Read as a toggle named by its label, in both states, enabled or not.
TEST_F(WebCheckboxRowTest, ReadsAsAToggleWithItsState) {
    const struct {
        bool on;
        bool disabled;
        const char* value;
    } cases[] = {{false, false, "Unchecked"},
                 {true, false, "Checked"},
                 {false, true, "Unchecked"},
                 {true, true, "Checked"}};
    for (const auto& c : cases) {
        on = c.on;
        disabled = c.disabled;
        driver.host().context()->invalidate();
        // The identifier sits on the text inside the row, yet what is read there is the whole
        // toggle: label, value and traits.
        const ui::Accessibility read = driver.accessibility("label");
        EXPECT_EQ(read.label, "Wrap lines");
        EXPECT_EQ(read.value, c.value);
        ui::AccessibilityTraits toggle;
        toggle.toggle = true;
        toggle.selected = c.on;
        // The whole traits value is compared, so an extra trait fails too. The disabled cases
        // expect the same traits as the enabled ones.
        EXPECT_EQ(read.traits, toggle) << c.value;
    }
    // A click changes what is read.
    on = false;
    disabled = false;
    driver.host().context()->invalidate();
    // No invalidation is needed after the click, since the binding's setter does it.
    driver.click("label");
    EXPECT_EQ(driver.accessibility("label").value, "Checked");
}

TEST(NativeCheckboxRowTest, ThePlatformCheckboxTintedWithTheAccentTogglesFromAnywhere) {
    NativeChrome chrome;
    chrome.accent = {200, 30, 90, 1};
    chrome.onAccent = {255, 255, 255, 1};
    bool on = false;
    // Stays null until the driver exists. The setter dereferences it, so building the view must
    // not write to the binding.
    ui::ViewDriver* host = nullptr;
    ui::ViewDriver driver(
        [&] {
            const ui::Binding<bool> binding([&] { return on; },
                                            [&](bool value) {
                                                on = value;
                                                host->host().context()->invalidate();
                                            });
            return WebCheckboxRow("wrap", binding, ui::Text("Wrap lines").identifier("label"))
                .frame(300, 30)
                .environment([chrome](ui::Environment& values) { setNativeChrome(values, chrome); });
        },
        {300, 30});
    host = &driver;
    const ui::Rect label = driver.frameOf("label");
    const auto boxPixel = [&] {
        // Rendered at scale 1, so pixel x 1 is one point in from the row's left edge, at the
        // label's middle height.
        return ui::Picture::render(driver.host().draw(), {300, 30}, 1)
            .pixel(1, static_cast<int>(label.center().y));
    };
    const ui::Pixel off = boxPixel();
    EXPECT_EQ(driver.accessibility("label").value, "Unchecked");
    EXPECT_TRUE(driver.accessibility("label").traits.toggle);
    EXPECT_EQ(off, (ui::Pixel{255, 255, 255, 255})) << "the platform's box, not the web surface";
    // No web hover: pointing at the row draws the same picture.
    driver.moveTo({200, label.center().y});
    driver.host().update();
    EXPECT_EQ(boxPixel(), off);
    // An odd number of clicks: from off the state goes on, off, on, which leaves the box ticked
    // for the colour check below.
    for (const double x : {3.0, label.center().x, 290.0}) {
        const bool before = on;
        driver.pressAt({x, label.center().y});
        driver.releaseAt({x, label.center().y});
        EXPECT_NE(on, before) << x;
    }
    ASSERT_TRUE(on);
    driver.host().update();
    EXPECT_EQ(boxPixel(), (ui::Pixel{200, 30, 90, 255})) << "ticked in the accent";
}

TEST(NativeCheckboxTest, OneTableRowPerValue) {
    EXPECT_FALSE(NativeCheckbox::paint(false).accentFill);
    EXPECT_TRUE(NativeCheckbox::paint(true).accentFill);
    // Only the light value of the edge is checked, by its alpha.
    EXPECT_EQ(NativeCheckbox::paint(true).edge.light.a, 0) << "a ticked box has no edge";
}

} // namespace
} // namespace quorin
