// The stand-in page's share and print control on the program's own wiring, with a scripted
// chooser and printer in place of the popover and the print dialog: the page's share call
// answers whether the user picked an action, its print call and its own window.print() reach
// the printer titled by the page, the Share submenu of the menus lists the page's target and
// asks the page for the note, and File ▸ Print… lets the page print itself first.
#include "shell/MainWindowController.hpp"
#include "tests/browser/BrowserFixture.hpp"

using namespace quorin;
using namespace quorin::desktop;
using json::Json;

namespace {

class SharePage : public quorin::testing::BrowserTest {
  protected:
    SharePage() { host->menuActions->install(); }

    // A main window on the stand-in page, as New Note opens it.
    void openMain() {
        // The menus act for the key window's page.
        openMainByNewNote();
        // The window may turn key before its controller is listed; the page's next report of its
        // chrome would validate the menus again.
        host->menuActions->refresh();
    }
    void fill(const Json& fields) {
        value(R"(
            for (const [id, text] of Object.entries(fields)) {
              const field = document.getElementById(id);
              if (field.type === "checkbox") field.checked = text; else field.value = text;
            }
            return true;)",
              {{"fields", fields}});
    }
    Json click(const std::string& button) { return clickAndRead("share-answer", button); }
    void activate(const char* action, GVariant* parameter = nullptr) {
        auto* found = g_action_map_lookup_action(G_ACTION_MAP(application), action);
        ASSERT_TRUE(found) << action;
        ASSERT_TRUE(g_action_get_enabled(found)) << action;
        g_action_activate(found, parameter);
    }

    // The labels of the Share submenu in the menus' model, and whether each can be chosen.
    static GMenuModel* shareSubmenu(GMenuModel* model) {
        for (int index = 0; index < g_menu_model_get_n_items(model); ++index) {
            char* label = nullptr;
            g_menu_model_get_item_attribute(model, index, "label", "s", &label);
            const bool isShare = label && std::string(label) == "Share";
            g_free(label);
            for (const char* link : {G_MENU_LINK_SUBMENU, G_MENU_LINK_SECTION}) {
                GMenuModel* inner = g_menu_model_get_item_link(model, index, link);
                if (!inner) continue;
                GMenuModel* found =
                    isShare && link == std::string(G_MENU_LINK_SUBMENU) ? inner : shareSubmenu(inner);
                g_object_unref(inner);
                if (found) return found;
            }
        }
        return nullptr;
    }
    std::vector<std::pair<std::string, bool>> shareItems() {
        std::vector<std::pair<std::string, bool>> items;
        GMenuModel* share = shareSubmenu(host->menuActions->model());
        if (!share) return items;
        for (int index = 0; index < g_menu_model_get_n_items(share); ++index) {
            char* label = nullptr;
            char* action = nullptr;
            g_menu_model_get_item_attribute(share, index, "label", "s", &label);
            g_menu_model_get_item_attribute(share, index, "action", "s", &action);
            const auto name = std::string(action ? action : "").substr(4);
            auto* found = g_action_map_lookup_action(G_ACTION_MAP(application), name.c_str());
            items.emplace_back(label ? label : "", found && g_action_get_enabled(found));
            g_free(label);
            g_free(action);
        }
        return items;
    }
};

TEST_F(SharePage, AShareAnswersWhetherTheUserPickedAnAction) {
    openMain();
    fill({{"share-title", "Plan"}, {"share-text", "# Plan\nfor the week"}});
    shareChooser->pick = ShareAction::copy;
    EXPECT_EQ(click("share-send"), (Json{{"method", "share"}, {"answer", {{"shared", true}}}}));
    ASSERT_EQ(shareChooser->offers.size(), 1u);
    const auto& offer = shareChooser->offers[0];
    EXPECT_EQ(offer.content, (ShareContent{"Plan", std::nullopt, "# Plan\nfor the week", std::nullopt}));
    EXPECT_EQ(offer.view.lock(), view);
    // At the button the person pressed.
    const auto box = value("const b = document.getElementById('share-send').getBoundingClientRect();"
                           "return [b.left, b.top, b.width, b.height];");
    ASSERT_TRUE(offer.anchor);
    EXPECT_EQ((Json{offer.anchor->x, offer.anchor->y, offer.anchor->width, offer.anchor->height}), box);

    shareChooser->pick.reset();
    fill({{"share-url", "https://example.com/n/1"}});
    EXPECT_EQ(click("share-send"), (Json{{"method", "share"}, {"answer", {{"shared", false}}}}));
    EXPECT_EQ(shareChooser->offers[1].content.link, "https://example.com/n/1");
    EXPECT_EQ(shareChooser->offers[1].content.text, std::nullopt);

    fill({{"share-url", "ftp://example.com"}, {"share-text", ""}});
    EXPECT_EQ(click("share-send"),
              (Json{{"method", "share"},
                    {"error", {{"code", "invalid_argument"}, {"message", "There's nothing to share."}}}}));
    EXPECT_EQ(shareChooser->offers.size(), 2u);
}

TEST_F(SharePage, ANoteFileIsStagedInThePrivateFolder) {
    openMain();
    fill({{"share-title", "Q3/Plan.md"}, {"share-text", "the plan"}, {"share-file", true}});
    shareChooser->pick = ShareAction::saveAs;
    EXPECT_EQ(click("share-send")["answer"], (Json{{"shared", true}}));
    const auto& content = shareChooser->offers.at(0).content;
    ASSERT_TRUE(content.file);
    EXPECT_EQ(content.file->filename(), "Q3-Plan.md");
    EXPECT_EQ(content.file->parent_path().parent_path(), config.privateTempFolder() / files::shareUse);
    EXPECT_TRUE(std::filesystem::is_regular_file(*content.file));
}

TEST_F(SharePage, ThePagesPrintCallAndWindowPrintReachThePrinterTitledByThePage) {
    openMain();
    value("document.title = 'Groceries'; return true;");
    EXPECT_EQ(click("share-print"), (Json{{"method", "print"}, {"answer", Json::object()}}));
    ASSERT_EQ(printer->jobs.size(), 1u);
    EXPECT_EQ(printer->jobs[0].view, view.get());
    EXPECT_EQ(printer->jobs[0].title, "Groceries");

    value("document.title = ''; return true;");
    value("document.getElementById('share-window-print').click(); return true;");
    ASSERT_TRUE(spinUntil([&] { return printer->jobs.size() == 2; }));
    EXPECT_EQ(printer->jobs[1].view, view.get());
    EXPECT_EQ(printer->jobs[1].title, "Quorin");
}

TEST_F(SharePage, TheShareSubmenuListsThePagesTargetAndAsksThePageForTheNote) {
    openMain();
    const std::vector<std::pair<std::string, bool>> nothing{{"Nothing to share", false}};
    EXPECT_EQ(shareItems(), nothing);
    fill({{"share-title", "Plan"}, {"share-url", "https://example.com/n/1"}, {"share-text", "# Plan"}});
    EXPECT_EQ(click("share-target"), (Json{{"method", "setShareTarget"}, {"answer", Json::object()}}));
    EXPECT_EQ(shareItems(), (std::vector<std::pair<std::string, bool>>{
                                {"Copy", true}, {"E-mail", true}, {"Open Link", true}, {"Save As…", true}}));

    activate("file.share-item", g_variant_new_int32(1));
    ASSERT_TRUE(spinUntil([&] { return !shareChooser->performed.empty(); }));
    const auto& performed = shareChooser->performed[0];
    EXPECT_EQ(performed.action, ShareAction::email);
    EXPECT_EQ(performed.content.title, "Plan");
    EXPECT_EQ(performed.content.text, "# Plan");
    EXPECT_EQ(performed.content.link, "https://example.com/n/1");
    ASSERT_TRUE(performed.content.file);
    EXPECT_EQ(performed.content.file->filename(), "Plan.md");

    fill({{"share-url", ""}});
    click("share-target");
    EXPECT_EQ(shareItems(), (std::vector<std::pair<std::string, bool>>{
                                {"Copy", true}, {"E-mail", true}, {"Save As…", true}}));
}

TEST_F(SharePage, PrintFromTheMenuLetsThePagePrintItselfFirst) {
    openMain();
    fill({{"share-print-self", true}});
    activate("file.print");
    ASSERT_TRUE(
        pageShows("document.getElementById('share-state').textContent === 'The page printed itself.'"));
    spinFor(std::chrono::milliseconds(200));
    EXPECT_TRUE(printer->jobs.empty());

    fill({{"share-print-self", false}});
    activate("file.print");
    ASSERT_TRUE(spinUntil([&] { return printer->jobs.size() == 1; }));
    EXPECT_EQ(printer->jobs[0].view, view.get());
}

} // namespace
