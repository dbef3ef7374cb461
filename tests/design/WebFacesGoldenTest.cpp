// Golden sheets of the control faces at rest: the ten buttons with icons and disabled ones, the
// native buttons, and the chip, key cap, card and dialog in both looks.
//
// Goldens live in tests/design/fixtures/web-faces-*.png. To regenerate them after an intended
// change, run:  QUORIN_UPDATE_GOLDENS=1 build/tests/design_tests --gtest_filter='WebFacesGolden*'
// and look at the new pictures before committing them.
#include "design/NativeChrome.hpp"
#include "design/UiColors.hpp"
#include "design/WebButton.hpp"
#include "design/WebCard.hpp"
#include "design/WebChip.hpp"
#include "design/WebDialog.hpp"
#include "design/WebKbd.hpp"
#include "design/WebTextView.hpp"
#include "tests/design/DrawnCommands.hpp"
#include "tests/support/GoldenImage.hpp"
#include "ui/EnvironmentReader.hpp"
#include "ui/Picture.hpp"
#include "ui/Text.hpp"

#include <gtest/gtest.h>

namespace quorin {
namespace {

using ui::ColorScheme;
using ui::HorizontalAlignment;
using ui::VerticalAlignment;

// Renders sheets of control faces in both schemes and compares them with golden pictures. Each
// sheet function returns a plain view without a scheme. The render step wraps it in a page that
// sets background and scheme, lays it out at its ideal size and draws it at scale 2. Two of the
// sheets also install this chrome in their environment, so their controls draw the native look.
// The sheet table ties each function to its golden name.
const NativeChrome macChrome{22,    15,   13, 11, {0, 122, 255, 1}, {255, 255, 255, 1}, {0, 0, 0, 0.08},
                             false, false};

// The flag travels through the environment, so it reaches whatever is inside the view and not just
// a single control.
ui::View disabled(const ui::View& view) {
    return view.environment([](ui::Environment& values) { values.isEnabled = false; });
}

ui::View row(std::vector<ui::View> views) {
    return ui::HStack(std::move(views), VerticalAlignment::center, 12);
}

ui::View page(const ui::View& content, ColorScheme scheme) {
    // Dark sheets sit on a page unlike every surface, so card and input fills show against it.
    const RGBA background = scheme == ColorScheme::dark ? RGBA{48, 40, 60, 1} : RGBA{246, 246, 247, 1};
    // The order matters: padding comes before the background so that the colour also fills the
    // 24-point margin. The scheme goes on last, around both, so the sheet's content reads it when
    // it is resolved.
    return content.padding(24).background(ui::ColorView(toUi(background))).colorScheme(scheme);
}

ui::View buttonSheet() {
    std::vector<ui::View> rows;
    // One row for each size and one face for each variant, with both names in the title, so a
    // mismatch in the picture can be traced to its pair. A variant added to the list widens these
    // rows and changes the goldens.
    for (const WebButtonSize size : allWebButtonSizes) {
        std::vector<ui::View> faces;
        for (const WebButtonVariant variant : allWebButtonVariants)
            faces.push_back(
                WebButton{.title = std::string(rawValue(variant)) + " " + std::string(rawValue(size)),
                          .variant = variant,
                          .size = size});
        rows.push_back(row(std::move(faces)));
    }
    rows.push_back(
        row({WebButton{.title = "New note", .icon = WebIcon::plus, .variant = WebButtonVariant::primary},
             WebButton{.title = "Copy link", .icon = WebIcon::copy, .variant = WebButtonVariant::secondary},
             WebButton{.title = "Notify", .icon = WebIcon::bell, .variant = WebButtonVariant::ghost},
             WebButton{.title = "More", .icon = WebIcon::ellipsis, .variant = WebButtonVariant::quiet},
             WebButton{.title = "Delete", .icon = WebIcon::trash, .variant = WebButtonVariant::danger}}));
    std::vector<ui::View> dimmed;
    for (const WebButtonVariant variant : allWebButtonVariants)
        dimmed.push_back(disabled(WebButton{.title = "Disabled", .variant = variant}));
    rows.push_back(row(std::move(dimmed)));
    return ui::VStack(std::move(rows), HorizontalAlignment::leading, 16);
}

ui::View nativeButtonSheet() {
    std::vector<ui::View> enabled;
    std::vector<ui::View> dimmed;
    for (const WebButtonVariant variant : allWebButtonVariants) {
        enabled.push_back(WebButton{
            .title = std::string(rawValue(variant)),
            .icon = variant == WebButtonVariant::primary ? std::optional(WebIcon::check) : std::nullopt,
            .variant = variant});
        dimmed.push_back(disabled(WebButton{.title = std::string(rawValue(variant)), .variant = variant}));
    }
    return ui::VStack({row(std::move(enabled)), row(std::move(dimmed))}, HorizontalAlignment::leading, 16)
        .environment([](ui::Environment& values) { setNativeChrome(values, macChrome); });
}

ui::View cardContent() {
    const WebStylePair& title = WebStyles::named("card.title");
    const WebStylePair& subtitle = WebStyles::named("card.subtitle");
    // The scheme is not known while the sheet is being built, because page() adds it around the
    // finished view. Reading it here delays the choice of record until the environment is
    // resolved.
    return ui::EnvironmentReader([&](const ui::Environment& values) {
        const WebComputedStyle& heading = values.colorScheme == ColorScheme::dark ? title.dark : title.light;
        const WebComputedStyle& line =
            values.colorScheme == ColorScheme::dark ? subtitle.dark : subtitle.light;
        // The colour goes in through the environment's foreground, apart from the text style. The
        // inner closure copies it, since it may run after this call has returned.
        const auto colored = [](const ui::View& view, const RGBA& color) {
            return view.environment([color](ui::Environment& inner) { inner.foreground = toUi(color); });
        };
        return ui::VStack(
            {colored(webText(ui::Text("Reading list"), textStyle(heading)), heading.color),
             colored(webText(ui::Text("Twelve notes, updated today"), textStyle(line)), line.color)
                 .padding({4, 0, 0, 0})},
            HorizontalAlignment::leading, 0);
    });
}

// Shared by the container sheet and the native dialog sheet, so differences between those two
// pictures come from the chrome and not from the content.
WebDialog sampleDialog() {
    const WebStylePair& body = WebStyles::named("dialog.body");
    const ui::View content = ui::EnvironmentReader([&](const ui::Environment& values) {
        const WebComputedStyle& style = values.colorScheme == ColorScheme::dark ? body.dark : body.light;
        return webText(ui::Text("Notes keep their links and history in the new folder."), textStyle(style))
            .environment([color = toUi(style.color)](ui::Environment& inner) { inner.foreground = color; });
    });
    return WebDialog(
        "Move 3 notes", "They leave “Inbox” for the folder you choose.", std::nullopt, [] {}, content,
        ui::HStack({WebButton{.title = "Cancel", .variant = WebButtonVariant::secondary},
                    WebButton{.title = "Move", .variant = WebButtonVariant::primary}},
                   VerticalAlignment::center, 8));
}

ui::View containerSheet() {
    return ui::VStack({row({WebChip("Draft"), WebChip("Shared"), WebChip("12 notes"), WebKbd("⌘"),
                            WebKbd("K"), WebKbd("Ctrl+Shift+P")}),
                       WebCard(320, cardContent()), sampleDialog()},
                      HorizontalAlignment::leading, 20);
}

ui::View nativeDialogSheet() {
    return ui::View(sampleDialog()).environment([](ui::Environment& values) {
        setNativeChrome(values, macChrome);
    });
}

ui::Picture render(const ui::View& sheet, ColorScheme scheme) {
    ui::Environment still = facetest::faceEnvironment();
    // Asks the controls for their still look, so the picture does not depend on live state.
    still.webSnapshot = true;
    // With an ideal proposal the sheet picks its own size, and the picture takes that size from
    // the root frame. A control that grows therefore changes the picture's dimensions as well as
    // its pixels.
    const ui::Placed root = ui::layout(page(sheet, scheme), ui::ProposedSize::ideal(), still);
    return ui::Picture::render(ui::draw(root), root.frame.size, 2);
}

struct Sheet {
    const char* name;
    // A function rather than a finished view, so each scheme gets a freshly built sheet.
    ui::View (*make)();
};

// Each name gets "-light" and "-dark" added, so a new row here needs two new goldens.
const Sheet sheets[] = {
    {"web-faces-buttons", buttonSheet},
    {"web-faces-buttons-native", nativeButtonSheet},
    {"web-faces-containers", containerSheet},
    {"web-faces-dialog-native", nativeDialogSheet},
};

TEST(WebFacesGoldenTest, LightAndDark) {
    for (const Sheet& sheet : sheets) {
        EXPECT_TRUE(ui::testing::matchesGolden(render(sheet.make(), ColorScheme::light),
                                               std::string(sheet.name) + "-light"));
        EXPECT_TRUE(ui::testing::matchesGolden(render(sheet.make(), ColorScheme::dark),
                                               std::string(sheet.name) + "-dark"));
    }
}

} // namespace
} // namespace quorin
