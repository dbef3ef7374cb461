// The stand-in page's answers to the menu-bar note: the hidden page the program keeps at
// "/float/menu" lists where a note can go, saves a note and its pictures into the library,
// takes a save back whole, and adds tasks to one list.
#include "platform/Files.hpp"
#include "shell/MenuBarNoteHost.hpp"
#include "tests/browser/BrowserFixture.hpp"
#include "tests/platform/TaskTesting.hpp"

#include <filesystem>

using namespace quorin;
using json::Json;
namespace fs = std::filesystem;

namespace {

// Works on the hidden page that the menu-bar note host keeps for itself: the tests call the host's
// coroutines through run() and then read the files that the page has left in the device library.
class MenuNotePage : public quorin::testing::BrowserTest {
  protected:
    // The steps build on each other: the view must exist before its page can be waited for, the
    // page's bridge must be ready before it can set up a library, and the tests start only once
    // the note host reports its page ready too.
    void SetUp() override {
        startPlaces();
        view = host->menuBarNote->ensureView();
        ASSERT_TRUE(pageShows("document.body.dataset.host === 'ready'"));
        value("await quorinShell.call('libSetup', {kind: 'device'}); return true;");
        ASSERT_TRUE(spinUntil([&] { return host->menuBarNote->pageReady(); }));
    }

    // Starts the task on the host's loop and turns the main loop until it is done, so a test can
    // use a coroutine like a plain call. An exception from the task is thrown again here, in the
    // test. For a Task<void> the last line is left out at compile time, as there is no value to
    // move.
    template <class T> T run(Task<T> task) {
        quorin::testing::Outcome<T> outcome;
        spawn(host->loop, quorin::testing::capture(std::move(task), outcome));
        EXPECT_TRUE(spinUntil([&] { return outcome.done; }));
        if (outcome.error) std::rethrow_exception(outcome.error);
        if constexpr (!std::is_void_v<T>) return std::move(*outcome.value);
    }

    fs::path notes() const { return deviceLibrary() / "notes"; }
    std::string read(const fs::path& file) const { return toString(files::readAll(file)); }

    static MenuNotePayload note(std::string text, std::vector<MenuNoteImage> images = {}) {
        return MenuNotePayload{NoteDestination{"library", "This device", std::nullopt, std::nullopt},
                               std::move(text), std::move(images)};
    }
};

TEST_F(MenuNotePage, TheLibraryIsTheOnePlaceANoteCanGo) {
    const auto spaces = run(host->menuBarNote->destinations());
    ASSERT_EQ(spaces.size(), 1u);
    EXPECT_EQ(spaces[0].id, "library");
    EXPECT_EQ(spaces[0].name, "This device");
    EXPECT_TRUE(spaces[0].canEdit);
}

TEST_F(MenuNotePage, ANoteIsNamedByItsFirstLineAndNeverReplacesAnother) {
    struct Case {
        std::string text;
        std::string file;
    };
    // The cases share one library and their order matters: the second "Groceries" gets its 2
    // because the first is already there. A blank first line is passed over, a path loses the
    // slashes that could lead out of the folder, and a text of blanks alone gets the fixed name.
    const std::vector<Case> cases{
        {"Groceries\nmilk", "Groceries"},
        {"Groceries\neggs", "Groceries 2"},
        {"\n  ../etc/passwd  \nbody", "-etc-passwd"},
        {"   \n", "Menu note"},
    };
    for (const auto& each : cases) {
        const auto id = run(host->menuBarNote->save(note(each.text)));
        EXPECT_EQ(id, each.file) << each.text;
        // The id that save returns is the file's name without its extension, and the file holds
        // the text unchanged, blank lines and first line included.
        EXPECT_EQ(read(notes() / (each.file + ".qnote")), each.text);
    }
    EXPECT_FALSE(fs::exists(deviceLibrary().parent_path() / "etc"));
}

TEST_F(MenuNotePage, PicturesAreKeptBesideTheNoteAndUndoTakesEverythingBack) {
    // The bytes include one above 0x7f and both kinds of line ending, so a text conversion on the
    // way to the file would show in the comparison.
    const std::string png = "\x89PNG\r\n\x1a\nbytes";
    const MenuNoteImage shot{"i1", "image/png", "Screenshot 1.png", png, {}, std::nullopt};
    const auto id = run(host->menuBarNote->save(note("With a picture", {shot})));
    EXPECT_EQ(read(notes() / "With a picture pictures" / "Screenshot 1.png"), png);

    // The id of the note is enough to take back its pictures as well.
    run(host->menuBarNote->unsave(id));
    EXPECT_FALSE(fs::exists(notes() / "With a picture.qnote"));
    EXPECT_FALSE(fs::exists(notes() / "With a picture pictures" / "Screenshot 1.png"));
}

TEST_F(MenuNotePage, TasksGatherInOneList) {
    run(host->menuBarNote->addTask("  Call the bank ", "library"));
    run(host->menuBarNote->addTask("Water the plants", "library"));
    // The spaces around the first task are gone, and the second task is added below it rather than
    // replacing the list.
    EXPECT_EQ(read(notes() / "Tasks.qnote"), "☐ Call the bank\n☐ Water the plants\n");
}

} // namespace
