// The stand-in page's system search control on the program's own wiring: a note the person
// writes and adds is found by its words in the index file of the data folder, the page sees it
// as known, and switching system search off in the settings takes it out again.
#include "tests/browser/BrowserFixture.hpp"

using namespace quorin;
using json::Json;

namespace {

class SystemSearchPage : public quorin::testing::BrowserTest {
  protected:
    void openPage() {
        openWindow();
        ASSERT_TRUE(pageShows("document.body.dataset.library === 'none'"));
        value("document.getElementById('setup').click(); return true;");
        ASSERT_TRUE(pageShows("document.body.dataset.library === 'configured'"));
    }

    // Writes and saves a note through the page's editor.
    void writeNote(const std::string& name, const std::string& text) {
        value(R"(
            document.getElementById('note-name').value = name;
            document.getElementById('new-note').click();
            document.getElementById('note-text').value = text;
            document.getElementById('save').click();
            return true;)",
              {{"name", name}, {"text", text}});
        ASSERT_TRUE(pageShows("document.getElementById('save-state').textContent === 'Saved.'"));
    }

    // Clicks a control and waits for the state line to change.
    Json clickAndShow(const std::string& button) {
        return value(R"(
            const shown = document.getElementById('search-answer');
            shown.dataset.known = '';
            document.getElementById(button).click();
            while (!shown.dataset.known) await new Promise((done) => setTimeout(done, 10));
            return { known: JSON.parse(shown.dataset.known), enabled: shown.dataset.enabled === 'true',
                     text: shown.textContent };)",
                     {{"button", button}});
    }

    std::vector<std::string> find(std::vector<std::string> terms) {
        std::optional<std::vector<std::string>> found;
        spawn(host->loop,
              [](SearchIndex& index, std::vector<std::string> terms,
                 std::optional<std::vector<std::string>>& found) -> Task<void> {
                  found = co_await index.search(std::move(terms), 10);
              }(*host->searchIndex, std::move(terms), found));
        EXPECT_TRUE(spinUntil([&] { return found.has_value(); }));
        return found.value_or(std::vector<std::string>{});
    }
};

TEST_F(SystemSearchPage, AnAddedNoteIsFoundByItsWordsUntilSearchIsSwitchedOff) {
    openPage();
    EXPECT_EQ(clickAndShow("search-state"),
              (Json{{"known", Json::array()}, {"enabled", true}, {"text", "In system search: nothing yet"}}));
    writeNote("Quarterly plan", "The budget for the next quarter.");
    EXPECT_EQ(clickAndShow("search-index")["known"], Json::array({"Quarterly-plan"}));
    EXPECT_EQ(find({"budget"}), std::vector<std::string>{"library\x1f"
                                                         "Quarterly-plan"});
    EXPECT_EQ(find({"quarterly"}), std::vector<std::string>{"library\x1f"
                                                            "Quarterly-plan"});

    const auto file = config.dataFolder() / "Search" / "notes.sqlite";
    EXPECT_EQ(std::filesystem::status(file).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    value("document.getElementById('settings-spotlight').checked = false;"
          "document.getElementById('settings-set').click(); return true;");
    ASSERT_TRUE(spinUntil([&] { return find({"budget"}).empty(); }));
    EXPECT_EQ(
        clickAndShow("search-state"),
        (Json{{"known", Json::array()}, {"enabled", false}, {"text", "System search is switched off."}}));
    EXPECT_EQ(clickAndShow("search-index")["known"], Json::array());
    EXPECT_TRUE(find({"budget"}).empty());
}

TEST_F(SystemSearchPage, RebuildingTheIndexForgetsTheRecordsButKeepsTheItems) {
    openPage();
    writeNote("Groceries", "apples and pears");
    EXPECT_EQ(clickAndShow("search-index")["known"], Json::array({"Groceries"}));
    auto* rebuild = g_action_map_lookup_action(G_ACTION_MAP(application), "rebuild-search-index");
    ASSERT_TRUE(rebuild);
    g_action_activate(rebuild, nullptr);
    // The records are gone at once; the items stay until the page sends its notes again.
    EXPECT_EQ(host->spotlight->stateForPage("library")["known"], Json::object());
    EXPECT_EQ(find({"apples"}), std::vector<std::string>{"library\x1f"
                                                         "Groceries"});
}

TEST_F(SystemSearchPage, ForgettingTheLibraryTakesItsNotesOutOfSearch) {
    openPage();
    writeNote("Travel", "passport and tickets");
    EXPECT_EQ(clickAndShow("search-index")["known"], Json::array({"Travel"}));
    bool forgotten = false;
    spawn(host->loop, [](places::Places& places, bool& forgotten) -> Task<void> {
        co_await places.forgetLibrary();
        forgotten = true;
    }(*host->places, forgotten));
    ASSERT_TRUE(spinUntil([&] { return forgotten; }));
    EXPECT_TRUE(find({"passport"}).empty());
    EXPECT_TRUE(host->spotlight->indexedPlaces().empty());
}

} // namespace
