/*
 * Checks the menus that the model builds for the note and for a single screenshot, by reading
 * their entries and by running them. A menu is a list of values made from the state at that
 * moment, so later changes show only in a newly built one. An entry's action, however, works on
 * what the model holds when it is run. Two helpers turn a menu into text lines and find an entry
 * by its title.
 */
#include "tests/menubar-note/ScreenshotTesting.hpp"

#include <gtest/gtest.h>

namespace quorin::testing {
namespace {

// Adds one item to the note's menu. Its other answers are empty and come at once, since the test
// that uses it swaps in the fixture's host before saving.
class HostWithItems final : public MenuBarNoteHost {
  public:
    std::string placeId() const override { return "p"; }
    std::optional<std::string> shortcutLabel() const override { return std::nullopt; }
    Task<std::vector<NoteSpace>> destinations() override { co_return std::vector<NoteSpace>{}; }
    Task<std::string> save(MenuNotePayload) override { co_return std::string(); }
    Task<void> addTask(std::string, std::string) override { co_return; }
    Task<void> unsave(std::string) override { co_return; }
    void open(const std::string&) override {}
    std::vector<StatusMenuItem> menuItems() override {
        StatusMenuItem quit;
        quit.title = "Quit Quorin";
        return {quit};
    }
};

// Makes one line for each entry, such as "Save Note [Ctrl+Return] (off)" for a disabled command
// with a key. Children add only their titles, so their keys and enabled state go unchecked.
std::vector<std::string> described(const std::vector<StatusMenuItem>& menu) {
    std::vector<std::string> lines;
    for (const auto& entry : menu) {
        if (entry.kind == StatusMenuItem::Kind::separator) {
            lines.push_back("---");
            continue;
        }
        auto line = entry.title;
        if (!entry.key.empty()) line += " [" + entry.key + "]";
        if (!entry.enabled) line += " (off)";
        for (const auto& child : entry.children)
            line += " / " + child.title;
        lines.push_back(line);
    }
    return lines;
}

// The reference points into the given menu and is good only as long as that vector lives. With a
// temporary menu it must be used within the same expression. If a title occurs twice, the first
// one is returned.
const StatusMenuItem& named(const std::vector<StatusMenuItem>& menu, const std::string& title) {
    for (const auto& entry : menu)
        if (entry.title == title) return entry;
    throw std::invalid_argument("no menu item " + title);
}

TEST_F(NoteScreenshotsTest, TheNoteMenuFollowsTheNotesState) {
    EXPECT_EQ(described(model->panelMenu()),
              (std::vector<std::string>{
                  "Save Note [Ctrl+Return] (off)", "Add as a Task [Ctrl+Shift+Return] (off)",
                  "Take Screenshot\u2026 [Ctrl+Shift+5]", "---", "Pin on Top [Ctrl+Shift+P]",
                  "Open as a Window [Ctrl+Alt+D]", "Size / Small / Medium / Large / Extra large"}));
    model->setImages({MenuNoteImage{"i1", "image/png", "a.png", "png", shotTime, std::nullopt}});
    auto menu = model->panelMenu();
    EXPECT_TRUE(named(menu, "Save Note").enabled);
    EXPECT_FALSE(named(menu, "Add as a Task").enabled);

    settings->isPinned.set(true);
    // A missing title throws, so not throwing is the whole check.
    EXPECT_NO_THROW(named(model->panelMenu(), "Unpin"));
    settings->isDetached.set(true);
    menu = model->panelMenu();
    // Once the note is a window, the Unpin entry is gone although isPinned is still true.
    EXPECT_EQ(std::ranges::count(menu, std::string("Unpin"), &StatusMenuItem::title), 0);
    named(menu, "Back to the Menu Bar").run();
    // The second child is Medium. Running the entry twice sends the panel the same call twice: an
    // entry isn't used up, and the repeated size isn't filtered out on the way.
    named(menu, "Size").children[1].run();
    named(menu, "Size").children[1].run();
    EXPECT_EQ(panel->calls,
              (std::vector<std::string>{"backToMenuBar", "applySize medium", "applySize medium"}));
}

TEST_F(NoteScreenshotsTest, TheHostsItemsFollowASeparatorAndSavingDisablesBothCommands) {
    auto withItems = std::make_shared<HostWithItems>();
    model->setHost(withItems);
    auto lines = described(model->panelMenu());
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "---");
    EXPECT_EQ(lines.back(), "Quit Quorin");

    // Back to the scripted host, which holds its answer until the test gives it, so the save stays
    // under way while the menu is built.
    model->setHost(host);
    model->setText("words");
    model->save();
    // The loop hasn't run since save(), so the commands must go off within that call and not when
    // the host is reached.
    const auto menu = model->panelMenu();
    EXPECT_FALSE(named(menu, "Save Note").enabled);
    EXPECT_FALSE(named(menu, "Add as a Task").enabled);
    // The save has to reach the host before there is a reply to use. Answering it leaves no save
    // open at the end of the test.
    loop.runUntilIdle();
    host->saveReplies.front()("doc_1");
    loop.runUntilIdle();
}

TEST_F(NoteScreenshotsTest, TheScreenshotMenuCopiesSavesShowsAndRemoves) {
    model->setImages({MenuNoteImage{"i1", "image/png", "a.png", "png bytes", shotTime, std::nullopt}});
    const auto menu = model->imageMenu("i1");
    EXPECT_EQ(described(menu),
              (std::vector<std::string>{"Copy", "Save to\u2026", "Show Larger", "---", "Remove"}));
    named(menu, "Copy").run();
    // Copy hands over the bytes and also a second form, which contents() reads back to the same
    // bytes.
    ASSERT_EQ(copied.size(), 1u);
    EXPECT_EQ(copied[0].first, "png bytes");
    EXPECT_EQ(contents(copied[0].second), "png bytes");
    named(menu, "Show Larger").run();
    EXPECT_EQ(previewer.shown().size(), 1u);
    named(menu, "Remove").run();
    EXPECT_TRUE(model->images().current().empty());
    // The image left the note between opening the menu and choosing Copy.
    named(menu, "Copy").run();
    EXPECT_EQ(copied.size(), 1u);
    EXPECT_EQ(toastMessage(), "Quorin couldn't copy that screenshot.");
}

TEST_F(NoteScreenshotsTest, MenuItemsDoNothingOnceTheModelIsGone) {
    model->setImages({MenuNoteImage{"i1", "image/png", "a.png", "png bytes", shotTime, std::nullopt}});
    const auto menu = model->imageMenu("i1");
    const auto panelMenu = model->panelMenu();
    // Both menus outlive the model, so their actions have to notice that it is gone before they
    // use it. The panel still exists, yet it gets no call, because the way to it leads through the
    // model.
    model.reset();
    named(menu, "Copy").run();
    named(panelMenu, "Open as a Window").run();
    EXPECT_TRUE(copied.empty());
    EXPECT_TRUE(panel->calls.empty());
}

} // namespace
} // namespace quorin::testing
