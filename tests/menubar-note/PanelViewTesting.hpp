/*
 * A fixture that lets tests drive the panel's root view without a window. The model loads its
 * spaces from the demo engine through the host, PanelRoot builds its body from that model, and a
 * ViewDriver lays the body out. What the root asks of its surroundings ends up in menus,
 * pickersMade and closePicker, where a test can read it or call it. A test calls show() first,
 * changes the model or the view, and then calls refresh() before it looks at the result.
 */
#pragma once
// The panel's root view over a model of the demo engine's spaces, driven headless: the picker,
// the menu and the workspace mark are stand-ins that record what the root asks of them.
#include "menubar-note/views/PanelRootView.hpp"
#include "tests/demo-engine/DemoFixture.hpp"
#include "tests/menubar-note/EngineNoteHost.hpp"
#include "tests/menubar-note/ScreenshotTesting.hpp"
#include "tests/support/BundledFonts.hpp"
#include "ui/Text.hpp"
#include "ui/ViewDriver.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace quorin::testing {

struct ShownMenu {
    std::vector<StatusMenuItem> items;
    ui::Point topLeft;
};

class PanelViewTest : public DemoTest {
  protected:
    // The host and panel are attached before the place is synced and the spaces are loaded, and
    // settling at the end lets that work finish, so a test body starts with a loaded model.
    PanelViewTest() {
        model->setHost(host);
        model->setPanel(panel);
        panel->shown = true;
        model->syncPlace();
        model->loadSpaces();
        settle();
    }
    // Teardown goes from user to used: the driver's closure calls into root, root was built on the
    // model, and the model was given the host. The last settle runs while the loop and work queue
    // still exist, so leftover work finds them alive.
    ~PanelViewTest() override {
        driver.reset();
        root.reset();
        model.reset();
        host.reset();
        quorin::testing::settle(loop, work);
    }

    // Each call replaces the driver but keeps root, so state held in root carries over to the new
    // size or environment.
    ui::ViewDriver& show(ui::Size size = {440, 300},
                         ui::Environment environment = bundledFontsEnvironment()) {
        driver = std::make_unique<ui::ViewDriver>([this] { return root->body(); }, size);
        driver->host().setEnvironment(environment);
        driver->host().update();
        // Frames are reported a turn after the layout that placed them.
        driver->advance(0);
        return *driver;
    }
    // The host brought up to date with the model, as a live one is after a change.
    void refresh() {
        // Needs an earlier show(), since the driver is null until then.
        settle();
        driver->advance(0);
        driver->host().update();
    }
    static MenuNoteImage pngImage(std::string id, std::string name, int width, int height) {
        PixbufCodec codec;
        return {std::move(id),   "image/png",
                std::move(name), *codec.data(gradient(width, height), ImageType::png, 1),
                shotTime,        std::nullopt};
    }

    TempFolder folder;
    Defaults store{folder.path / "settings.json"};
    menunote::MenuBarNoteSettings settings{store};
    std::shared_ptr<EngineNoteHost> host = std::make_shared<EngineNoteHost>(*client);
    std::shared_ptr<ScriptedPanel> panel = std::make_shared<ScriptedPanel>();

    ManualClock wall{shotTime};
    WorkQueue work{"panel-view-test", 1};
    ScriptedScreenshots service{loop};
    ScreenshotFiles files{files::PrivateTemp(folder.path / "private")};
    PixbufCodec codec;
    ScriptedSaver saver{loop};
    ScriptedPreviewer previewer;
    // The initialiser uses the members above it, and members are built in declaration order, so
    // this one has to stay below them.
    std::shared_ptr<ScreenshotParts> capture = std::make_shared<ScreenshotParts>(ScreenshotParts{
        service, files, codec, work, wall, "en_US", "UTC", [] { return std::optional<double>(1512); }, [] {},
        [] {}, saver, previewer, [](const std::string&, const std::filesystem::path&) {}});
    std::unique_ptr<menunote::MenuBarNoteModel> model = std::make_unique<menunote::MenuBarNoteModel>(
        menunote::MenuBarNoteModel::Parts{settings, loop, [] { return false; }, capture});

    std::vector<ShownMenu> menus;
    int pickersMade = 0;
    std::function<void()> closePicker;
    menunote::PanelViewParts parts{[this](menunote::MenuBarNoteModel&, std::function<void()> close) {
                                       ++pickersMade;
                                       // Only the latest picker's close callback is kept; calling
                                       // it acts as that picker closing itself.
                                       closePicker = std::move(close);
                                       return ui::Text("Picker").frame(200, 120).identifier("picker");
                                   },
                                   [this](std::vector<StatusMenuItem> items, ui::Point topLeft) {
                                       menus.push_back({std::move(items), topLeft});
                                   },
                                   [](const NoteSpace* space, const std::string& name, double side) {
                                       // The identifier tells which space was asked for: a space
                                       // with id "me" gives "mark:me", and a null space gives
                                       // "mark:none".
                                       return ui::Text(name.substr(0, 1))
                                           .frame(side, side)
                                           .identifier(space ? "mark:" + space->id : "mark:none");
                                   }};
    std::unique_ptr<menunote::PanelRoot> root = std::make_unique<menunote::PanelRoot>(*model, parts);
    std::unique_ptr<ui::ViewDriver> driver;
};

} // namespace quorin::testing
