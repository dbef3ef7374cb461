// The text field in its three forms: the live entry in the measured input box, the native
// field under a native chrome, and plain text in stills; and the native field's own focus and
// hover as a user meets them.
#include "design/WebTextField.hpp"
#include "design/NativeChrome.hpp"
#include "design/NativeField.hpp"
#include "design/UiColors.hpp"
#include "design/WebBox.hpp"
#include "design/styles/WebStyles.hpp"
#include "tests/design/DrawnCommands.hpp"
#include "ui/Observable.hpp"
#include "ui/TextEntry.hpp"
#include "ui/ViewDriver.hpp"

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

namespace quorin {
namespace {

using facetest::drawFace;
using facetest::DrawnFace;
using facetest::faceEnvironment;
using ui::ColorScheme;

const NativeChrome macChrome{22,    15,   13, 11, {0, 122, 255, 1}, {255, 255, 255, 1}, {0, 0, 0, 0.08},
                             false, false};

// Leaving the chrome unset is what selects the web look. The look and the still flag are set
// independently, so all four combinations can be built.
ui::Environment environmentFor(ColorScheme scheme, bool native, bool snapshot) {
    ui::Environment environment = faceEnvironment(scheme);
    if (native) setNativeChrome(environment, macChrome);
    environment.webSnapshot = snapshot;
    return environment;
}

// The constant binding serves tests that only lay out or draw. LiveFields uses writable bindings
// instead, because its fields are driven by a user's actions.
WebTextField field(std::string text, std::string placeholder, std::optional<double> width) {
    return WebTextField{std::move(placeholder), ui::Binding<std::string>::constant(std::move(text)), width};
}

// Checks the node itself, then its children depth first, and stops at the first entry. A leaf
// without an entry gives false, as any_of over no children is false.
bool hasEntry(const ui::Placed& placed) {
    if (ui::textEntryOf(placed)) return true;
    return std::ranges::any_of(placed.children, hasEntry);
}

TEST(WebTextFieldTest, SizeByLookWidthAndStill) {
    // An empty width means the field was given none and should fill the proposal. The live flag
    // says whether a text entry must exist somewhere in the placed tree.
    struct Case {
        bool native;
        bool snapshot;
        std::optional<double> width;
        ui::Size expected;
        bool live;
    };
    const double input = WebStyles::named("input").light.height;
    // Pins the style table's height as a number. The expected sizes below are built from it, so
    // without this check a changed table would move them along unnoticed.
    ASSERT_EQ(input, 32);
    const Case cases[] = {
        {false, false, 240, {240, input}, true},
        {false, false, std::nullopt, {300, input}, true},
        {true, false, 240, {240, NativeField::height}, true},
        {true, false, std::nullopt, {300, NativeField::height}, true},
        // A still never holds a live field, whatever the look.
        {false, true, 240, {240, input}, false},
        {true, true, 240, {240, input}, false},
        {true, true, std::nullopt, {300, input}, false},
    };
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.native ? "native" : "web") + (c.snapshot ? " still" : " live") +
                         (c.width ? " 240" : " free"));
            // The proposal of 300 by 200 tells the cases apart: a fixed field stays 240 wide, a
            // free one takes the full 300, and neither takes the 200 of height.
            const ui::Placed placed =
                ui::layout(field("Kyoto", "Name", c.width), ui::ProposedSize::of({300, 200}),
                           environmentFor(scheme, c.native, c.snapshot));
            EXPECT_EQ(placed.frame.size, c.expected);
            EXPECT_EQ(hasEntry(placed), c.live);
        }
}

// The native flag runs through both values while the expected ink and padding come from the web
// input style alone, so a still must look the same with or without a native chrome.
TEST(WebTextFieldTest, StillsShowTheTextOrThePlaceholderInTheFieldsInk) {
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark})
        for (const bool native : {false, true}) {
            const WebComputedStyle& style = quorin::resolve(WebStyles::named("input"), scheme);
            for (const auto& [text, shown] :
                 {std::pair<std::string, std::string>{"Kyoto in November", "Kyoto in November"},
                  {"", "Search notes"}}) {
                SCOPED_TRACE(shown);
                const DrawnFace face =
                    drawFace(field(text, "Search notes", 240), environmentFor(scheme, native, true));
                EXPECT_TRUE(face.showsOneWholeLine(shown));
                const auto texts = face.all<ui::TextCommand>();
                // Has to stop the test on failure, since the lines below index the first text.
                ASSERT_EQ(texts.size(), 1u);
                EXPECT_EQ(texts[0].first.color, toUi(style.color));
                // The second half of the pair is the strength the command is drawn with. A full 1
                // is expected for the placeholder as well as for typed text.
                EXPECT_EQ(texts[0].second, 1) << "the placeholder is not dimmed in a still";
                EXPECT_EQ(texts[0].first.origin.x, style.padding.left);
            }
        }
}

// Where the first text is drawn, translations of the groups around it included.
std::optional<ui::Point> firstTextOrigin(const ui::DisplayList& list, ui::Point shift = {}) {
    // Searches in drawing order and depth first. The shift carries the sum of the translations
    // passed on the way down: a text at (1, 2) inside a group moved by (10, 4) is reported at (11,
    // 6).
    for (const ui::DrawCommand& command : list.commands()) {
        if (const auto* text = std::get_if<ui::TextCommand>(&command))
            return ui::Point{text->origin.x + shift.x, text->origin.y + shift.y};
        const std::optional<ui::Point> found = std::visit(
            [&](const auto& item) -> std::optional<ui::Point> {
                using Item = std::decay_t<decltype(item)>;
                // A transform must be matched before the general content branch, which would also
                // accept it but drop its movement. Only the translation is added; nothing else of
                // a transform enters the result.
                if constexpr (std::is_same_v<Item, ui::TransformCommand>)
                    return firstTextOrigin(*item.content,
                                           {shift.x + item.translation.x, shift.y + item.translation.y});
                else if constexpr (requires { item.content; })
                    return firstTextOrigin(*item.content, shift);
                else
                    return std::nullopt;
            },
            command);
        // A group that holds no text gives nullopt, and the search goes on with the next command
        // instead of ending there.
        if (found) return found;
    }
    return std::nullopt;
}

TEST(WebTextFieldTest, TheLiveEntrySitsOnTheWebBaselineAndAStillDoesNot) {
    // Headless, the live entry draws its stand-in where its text widget would be.
    const auto originOf = [](bool snapshot) {
        const DrawnFace face =
            drawFace(field("Kyoto", "", 240), environmentFor(ColorScheme::light, false, snapshot));
        const std::optional<ui::Point> origin = firstTextOrigin(face.list);
        // ASSERT_TRUE cannot be used in a lambda that returns a value, so a missing text is
        // recorded here and value_or lets the call finish.
        EXPECT_TRUE(origin);
        return origin.value_or(ui::Point{});
    };
    const ui::Point still = originOf(true);
    const ui::Point live = originOf(false);
    // Both differences are live minus still, so the live text starts 1.125 further left and 1.035
    // lower. Subtracting cancels the placement the two drawings share.
    EXPECT_NEAR(live.x - still.x, -1.125, 1e-9);
    EXPECT_NEAR(live.y - still.y, 1.035, 1e-9);
}

// Two native fields one under another, in a host driven as a user would.
class LiveFields {
  public:
    // The view builder captures this, so the object has to stay where it was constructed for as
    // long as the driver may rebuild the view.
    explicit LiveFields(ColorScheme scheme = ColorScheme::light)
        : driver(
              [this] {
                  // The binding holds a reference to the observable, so typed text lands in the
                  // member and is read back from there on the next build.
                  const auto bound = [](ui::Observable<std::string>& value) {
                      return ui::Binding<std::string>([&value] { return value.get(); },
                                                      [&value](std::string typed) { value.set(typed); });
                  };
                  // Each identifier sits on the whole field, so frameOf returns the frame of the
                  // box with its padding, not that of the inner entry.
                  return ui::VStack({ui::View(WebTextField{"Name", bound(name), 240}).identifier("name"),
                                     ui::View(WebTextField{"Place", bound(place), 240}).identifier("place")},
                                    ui::HorizontalAlignment::leading, 16)
                      .padding(10);
              },
              {300, 120}) {
        // The driver already exists when the environment is set. The update that follows brings
        // the native look in before a test asks for frames or borders.
        driver.host().setEnvironment(environmentFor(scheme, true, false));
        driver.host().update();
    }

    // The border of the field's box: its width and ink alpha.
    std::pair<double, double> border(const std::string& identifier) {
        const ui::Rect frame = driver.frameOf(identifier);
        std::vector<facetest::Drawn> commands;
        // Kept in a named variable because the collected items point at commands inside the list,
        // which must live until the loop is done.
        const ui::DisplayList list = driver.host().draw();
        facetest::collect(list, 1, commands);
        // A border is recognised by an outline whose bounds equal the field's frame exactly. Its
        // paint must be a plain colour, as std::get throws for any other kind.
        for (const facetest::Drawn& drawn : commands)
            if (const auto* stroke = std::get_if<ui::ShapeStrokeCommand>(drawn.command))
                if (ui::boundsOf(stroke->outline) == frame)
                    return {stroke->style.lineWidth, std::get<ui::Color>(stroke->paint).alpha};
        // ADD_FAILURE does not leave the function. The pair of zeros returned next matches none of
        // the expected borders.
        ADD_FAILURE() << "no border around " << identifier;
        return {};
    }

    ui::Observable<std::string> name{"Ann"};
    ui::Observable<std::string> place{""};
    // Declared last so that the observables are constructed before the driver that reads them and
    // destroyed after it. Moving it above them would break both.
    ui::ViewDriver driver;
};

TEST(NativeTextFieldTest, AClickOnThePaddingFocusesTheFieldAndTabMovesOn) {
    LiveFields fields;
    // The resting border in light is the baseline: 1 wide at 0.12. Focus later raises it to 1.5 at
    // 0.82.
    EXPECT_EQ(fields.border("name"), (std::pair{1.0, 0.12}));
    const ui::Rect name = fields.driver.frameOf("name");
    // Inside the 12-point horizontal inset, outside the entry itself.
    const ui::Point padding{name.minX() + 4, name.center().y};
    fields.driver.pressAt(padding);
    fields.driver.releaseAt(padding);
    // Time moves on before the border is read, so a change that is animated has had 0.2 to run.
    fields.driver.advance(0.2);
    ASSERT_TRUE(fields.driver.host().focusedIdentity());
    // A copy of the identity is kept, because the checks below compare it with the focus after
    // another click and after Tab.
    const std::string focused = *fields.driver.host().focusedIdentity();
    EXPECT_EQ(fields.border("name"), (std::pair{1.5, 0.82}));
    EXPECT_EQ(fields.border("place"), (std::pair{1.0, 0.12}));

    // A click on the text itself gives the focus to the same field.
    fields.driver.click("name");
    EXPECT_EQ(fields.driver.host().focusedIdentity(), focused);

    // Tab moves on to the other field: one focus stop per field.
    EXPECT_TRUE(fields.driver.key(GDK_KEY_Tab));
    fields.driver.advance(0.2);
    // Losing the focus altogether would pass here too. The focused border around the second field,
    // checked below, shows where the focus went.
    EXPECT_NE(fields.driver.host().focusedIdentity(), focused);
    // Only the width is compared. The last click was on this box, and a hovered box has a stronger
    // ink than the resting 0.12.
    EXPECT_EQ(fields.border("name").first, 1.0);
    EXPECT_EQ(fields.border("place"), (std::pair{1.5, 0.82}));
}

TEST(NativeTextFieldTest, EachBoxTracksItsOwnHover) {
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        const bool dark = scheme == ColorScheme::dark;
        LiveFields fields(scheme);
        const ui::Rect name = fields.driver.frameOf("name");
        // On the padding, where only the box takes the pointer.
        fields.driver.moveTo({name.maxX() - 3, name.center().y});
        fields.driver.advance(0.2);
        // Hover changes only the ink: 0.12 becomes 0.26 in light, and 0.14 becomes 0.3 in dark.
        // The other box must stay at its resting value meanwhile.
        EXPECT_EQ(fields.border("name").second, dark ? 0.3 : 0.26);
        EXPECT_EQ(fields.border("place").second, dark ? 0.14 : 0.12);
        // Moving straight to the second box must both release the first and mark the second, so
        // both borders are read again.
        fields.driver.hover("place");
        fields.driver.advance(0.2);
        EXPECT_EQ(fields.border("name").second, dark ? 0.14 : 0.12);
        EXPECT_EQ(fields.border("place").second, dark ? 0.3 : 0.26);
    }
}

TEST(NativeTextFieldTest, TheEntryIsSetInTheThirteenPointSystemFace) {
    const ui::Placed placed = ui::layout(
        nativeTextField(ui::Binding<std::string>::constant("Ann"), "Name", NativeField::height, "field"),
        ui::ProposedSize::of({200, 100}), faceEnvironment());
    EXPECT_EQ(placed.frame.size, (ui::Size{200, NativeField::height}));
    // A std::function is needed because the lambda calls itself. The pointer it returns leads into
    // the placed tree, which has to outlive it.
    std::function<const ui::Placed*(const ui::Placed&)> entryIn =
        [&](const ui::Placed& node) -> const ui::Placed* {
        if (ui::textEntryOf(node)) return &node;
        for (const ui::Placed& child : node.children)
            if (const ui::Placed* found = entryIn(child)) return found;
        return nullptr;
    };
    const ui::Placed* entry = entryIn(placed);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->environment.font, systemFont(NativeField::textSize, 400));
    EXPECT_EQ(entry->environment.lineLimit, 1);
    EXPECT_EQ(entry->frame.minX(), NativeField::inset);
    // The inset is taken from both sides: with 12 points each, a field 200 wide leaves 176 for the
    // entry.
    EXPECT_EQ(entry->frame.width(), 200 - 2 * NativeField::inset);
}

} // namespace
} // namespace quorin
