// Pictures of the destination picker, its rows and the space marks in light, dark and increased
// contrast, with the spaces and folders the demo engine answers. Goldens live in
// tests/menubar-note/fixtures/; regenerate with QUORIN_UPDATE_GOLDENS=1
// build/tests/menubar_note_tests --gtest_filter='*Golden*' and look at them before committing.
#include "menubar-note/views/DestinationPicker.hpp"
#include "menubar-note/views/DestinationRowView.hpp"
#include "menubar-note/views/PanelLook.hpp"
#include "menubar-note/views/SpaceMark.hpp"
#include "menubar-note/views/SpacePictures.hpp"

#include "menubar-note/NoteDestinations.hpp"
#include "tests/demo-engine/DemoFixture.hpp"
#include "tests/menubar-note/EngineNoteHost.hpp"
#include "tests/menubar-note/NoteTesting.hpp"
#include "tests/support/BundledFonts.hpp"
#include "tests/support/GoldenImage.hpp"
#include "tests/support/TempFolder.hpp"
#include "ui/Picture.hpp"
#include "ui/Shape.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>

namespace quorin::testing {
namespace {

// One appearance to draw in; key becomes the end of the golden's file name.
struct Look {
    const char* key;
    ColorScheme scheme;
    ui::ColorSchemeContrast contrast;
};
// Increased contrast is drawn on the light scheme only, so each sheet has three goldens.
const Look looks[] = {{"light", ColorScheme::light, ui::ColorSchemeContrast::standard},
                      {"dark", ColorScheme::dark, ui::ColorSchemeContrast::standard},
                      {"contrast", ColorScheme::light, ui::ColorSchemeContrast::increased}};

// Starts from the bundled fonts, so the text in the goldens does not hang on the fonts a machine
// has installed, and changes only the scheme and the contrast.
ui::Environment environmentOf(const Look& look) {
    ui::Environment environment = bundledFontsEnvironment();
    environment.colorScheme = look.scheme;
    environment.colorSchemeContrast = look.contrast;
    return environment;
}

// On the popover's surface, as the panel shows it.
ui::Picture still(const ui::View& view, const ui::Environment& environment) {
    // The padding comes before the background, so the surface colour also fills the 8-point margin
    // around the view.
    const ui::View sheet = view.padding(8).background(ui::ColorView(menunote::panelCssColor(
        "color-surface", environment.colorScheme, menunote::windowBackground(environment.colorScheme))));
    // With an ideal proposal the view picks its own size, and the picture is made exactly that
    // large. A layout change therefore shows up as a change of picture size too.
    const ui::Placed placed = ui::layout(sheet, ui::ProposedSize::ideal(), environment);
    return ui::Picture::render(ui::draw(placed), placed.frame.size, 2);
}

ui::View pickers(std::vector<ui::View> shown) {
    return ui::HStack(std::move(shown), ui::VerticalAlignment::top, 16);
}

// Gives the picker a model filled by the demo engine, so the sections and search results come from
// real answers instead of hand-made rows.
class DemoPickerGoldenTest : public DemoTest {
  protected:
    // The host must be set before the spaces are asked for, and settle() lets the answer arrive
    // before the test body reads it.
    DemoPickerGoldenTest() {
        model->setHost(host);
        model->syncPlace();
        model->loadSpaces();
        settle();
    }
    // The model goes first because it was given the host, and the host was built on the fixture's
    // client.
    ~DemoPickerGoldenTest() override {
        model.reset();
        host.reset();
    }

    TempFolder folder;
    // Each of these members is built from the ones above it: the store from the folder, the
    // settings from the store, the model from the settings. Keep that order.
    Defaults store{folder.path / "settings.json"};
    MenuBarNoteSettings settings{store};
    std::shared_ptr<EngineNoteHost> host = std::make_shared<EngineNoteHost>(*client);
    std::unique_ptr<MenuBarNoteModel> model =
        std::make_unique<MenuBarNoteModel>(MenuBarNoteModel::Parts{settings, loop});
};

TEST_F(DemoPickerGoldenTest, SectionsSearchAndNoMatch) {
    // Stops here if the spaces never loaded, as the next line dereferences them.
    ASSERT_TRUE(model->spaces().current());
    const auto& spaces = *model->spaces().current();
    // A recent destination above the space's own rows, and the current one checked.
    const auto rows = destinationRows(spaces, std::nullopt, "trips", {});
    // Guards rows[0] below: if the demo data stopped matching "trips", the test would end here
    // rather than read past an empty list.
    ASSERT_FALSE(rows.empty());
    model->choose(rows[0].destination);
    for (const Look& look : looks) {
        // One model, three searches side by side: no text, "pro" for a filtered list, and "zebra"
        // for the message shown when nothing matches.
        const ui::View shown = pickers({destinationPicker(*model, {}), DestinationPicker{*model, {}, "pro"},
                                        DestinationPicker{*model, {}, "zebra"}});
        EXPECT_TRUE(ui::testing::matchesGolden(still(shown, environmentOf(look)),
                                               std::string("picker-demo-") + look.key));
    }
}

TEST_F(NoteModelTest, PickerGoldenLoadingAndError) {
    // This second model is not told to load here, so its picker stands for the state before any
    // spaces have come; the fixture's own model is the one that goes on to fail.
    const auto loadingModel = makeModel();
    model->loadSpaces();
    // The request reaches the host only once the loop has run, so the list of replies is checked
    // after this.
    loop.runUntilIdle();
    ASSERT_FALSE(host->spaceReplies.empty());
    host->spaceReplies.front().fail(hostFailure("The page did not answer in time."));
    // Lets the failure travel back to the model before its picker is drawn.
    loop.runUntilIdle();
    for (const Look& look : looks) {
        const ui::View shown = pickers({destinationPicker(*loadingModel, {}), destinationPicker(*model, {})});
        EXPECT_TRUE(ui::testing::matchesGolden(still(shown, environmentOf(look)),
                                               std::string("picker-loading-error-") + look.key));
    }
}

// Builds the rows by hand, without a model, so combinations that are hard to reach through the
// picker can be drawn together.
TEST(DestinationRowGoldenTest, PickedHighlightedDisabledIndentedAndLongPaths) {
    const NoteDestination drafts{"me", "Personal", std::nullopt, std::nullopt};
    const NoteDestination plans{"me", "Personal", "plans", "Plans"};
    const auto row = [](NoteDestination destination, std::string title, std::optional<std::string> path,
                        bool enabled = true) {
        DestinationRow made;
        // The kind is read from the folder id, so this must come before the destination is moved
        // away on the next line. Drafts have no folder id and become Kind::drafts; "plans" becomes
        // Kind::folder.
        made.kind = destination.folderId ? DestinationRow::Kind::folder : DestinationRow::Kind::drafts;
        made.destination = std::move(destination);
        made.title = std::move(title);
        made.path = std::move(path);
        made.enabled = enabled;
        return made;
    };
    const std::string longPath = "Personal \u203A Work \u203A Projects \u203A Launch 1.1 \u203A Press kit";
    for (const Look& look : looks) {
        // The two flags after each row are tried in all four combinations, the disabled row has
        // the second one set, and the 14 and 28 appear on the second and third rows to show
        // indentation.
        const ui::View rows = ui::VStack(
            {
                DestinationRowView{row(drafts, "Drafts", "Personal"), true, false, 0, {}},
                DestinationRowView{row(plans, "Plans", std::nullopt), false, true, 14, {}},
                DestinationRowView{row(plans, "Plans", "Personal"), true, true, 28, {}},
                DestinationRowView{row(plans, "Shared", "Team Space", false), false, true, 0, {}},
                DestinationRowView{row(plans, "Press kit", longPath), false, false, 0, {}},
                DestinationRowView{
                    row(plans, "A folder with a title long enough to need the whole row", longPath),
                    false,
                    false,
                    0,
                    {}},
            },
            ui::HorizontalAlignment::leading, 0);
        // The width is fixed at 288 while the height stays free, so the long title and path have
        // to cope with a narrow row instead of widening it.
        EXPECT_TRUE(ui::testing::matchesGolden(still(rows.frame(288, std::nullopt), environmentOf(look)),
                                               std::string("destination-rows-") + look.key));
    }
}

TEST(SpaceMarkGoldenTest, PictureInitialsAndSymbols) {
    ManualRunLoop loop;
    // Holds each download's callback under its address until the test chooses to answer. It is
    // declared before the store, whose fetch function refers to it, and so outlives it.
    std::map<std::string, std::function<void(std::optional<Bytes>)>> waiting;
    CoverFiles pictures = menunote::spacePictureStore(
        loop,
        [&](const std::string& url, std::function<void(std::optional<Bytes>)> done) {
            waiting[url] = std::move(done);
        },
        [](std::function<void()> work) { work(); });
    // A two-colour picture, wider than tall, so the crop shows.
    TempFolder folder;
    std::vector<std::uint8_t> rgba(64 * 32 * 4);
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        // i / 4 is the pixel number and % 64 its column. For i = 128 that is pixel 32, column 32,
        // so the right colour; for i = 256 it is pixel 64, column 0 of the second row, so the left
        // colour again.
        const bool left = (i / 4) % 64 < 32;
        rgba[i] = left ? 47 : 230;
        rgba[i + 1] = left ? 165 : 132;
        rgba[i + 2] = left ? 138 : 74;
        rgba[i + 3] = 255;
    }
    const ui::Placed art =
        ui::layout(ui::ImageView(ui::Image::fromRgba(64, 32, rgba)).frame(64, 32), ui::ProposedSize::ideal());
    // The store is answered with encoded bytes, as a download would give, so the raw pixels are
    // drawn, written as a PNG and read back.
    ui::Picture::render(ui::draw(art), {64, 32}).writePng(folder.path / "art.png");
    std::ifstream in(folder.path / "art.png", std::ios::binary);
    const std::string png{std::istreambuf_iterator<char>(in), {}};

    NoteSpace withPicture = space("p", "Pictured", true);
    withPicture.imageUrl = "https://pictures.example/art.png";
    NoteSpace withMark = space("m", "Marked", true);
    withMark.markName = "\u00df";
    NoteSpace insecure = space("h", "Plain", true);
    // Differs from the first space by its plain http address. The loop below answers only the
    // https one, so no picture can reach this mark.
    insecure.imageUrl = "http://pictures.example/art.png";
    const auto sheet = [&] {
        std::vector<ui::View> rows;
        // Every size gets the same six marks, including names with leading spaces, with an
        // accented first letter and with nothing in them.
        for (const double size : {14.0, 16.0, 24.0})
            rows.push_back(ui::HStack({menunote::SpaceMark{withPicture, "Pictured", size},
                                       menunote::SpaceMark{std::nullopt, "  quorin", size},
                                       menunote::SpaceMark{withMark, "Marked", size},
                                       menunote::SpaceMark{insecure, "plain", size},
                                       menunote::SpaceMark{std::nullopt, "\u00e9lan", size},
                                       menunote::SpaceMark{std::nullopt, "", size}},
                                      ui::VerticalAlignment::center, 8));
        return ui::VStack(std::move(rows), ui::HorizontalAlignment::leading, 8);
    };
    for (const Look& look : looks) {
        ui::Environment environment = environmentOf(look);
        // The entry holds a plain pointer, so pictures has to outlive every drawing made with this
        // environment.
        environment.entries.set(menunote::spacePicturesEntry, &pictures);
        // This drawing is thrown away: it is there to make the marks ask for their picture. The
        // loop then runs so that the request can land in waiting.
        still(sheet(), environment);
        loop.runUntilIdle();
        // A request is expected in the first look. Later looks may find none if the store already
        // has the picture, so a missing entry is not a failure.
        if (const auto found = waiting.find(withPicture.imageUrl.value()); found != waiting.end()) {
            found->second(Bytes(png.begin(), png.end()));
            // Removing the entry keeps a later look from calling the same callback twice.
            waiting.erase(found);
            loop.runUntilIdle();
        }
        EXPECT_TRUE(
            ui::testing::matchesGolden(still(sheet(), environment), std::string("space-marks-") + look.key));
    }
}

} // namespace
} // namespace quorin::testing
