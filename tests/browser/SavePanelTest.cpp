// The page's exports are saved where the user chooses in the save panel: with the scripted panel,
// and with GTK's own dialog answered the way a person would answer it.
#include "app/GtkFileSaver.hpp"
#include "platform/Files.hpp"
#include "platform/GtkAppWindow.hpp"
#include "shell/MainWindowController.hpp"
#include "tests/browser/BrowserFixture.hpp"

using namespace quorin;
using json::Json;
namespace fs = std::filesystem;

namespace {

class SavePanel : public quorin::testing::BrowserTest {
  protected:
    explicit SavePanel(Picker picker = Picker::scripted) : BrowserTest(picker) {
        host->windows->mainLoaded.push_back([this](const std::shared_ptr<QuorinWebView>&) { ++mainLoads; });
    }

    void SetUp() override {
        controller = host->windows->openMain("/");
        view = controller->view();
        ASSERT_TRUE(spinUntil([&] { return mainLoads > 0; }));
        ASSERT_TRUE(pageShows("document.body.dataset.host === 'ready'"));
    }

    // Starts the export from the page; savedAnswer() waits for its answer.
    void startSave(const Json& options) {
        value("window.__saved = quorinShell.call('filesSave', options); return true;",
              {{"options", options}});
    }
    Json savedAnswer() { return value("return await window.__saved;"); }

    std::shared_ptr<MainWindowController> controller;
    int mainLoads = 0;
};

TEST_F(SavePanel, TheExportIsWrittenWhereTheUserChose) {
    const auto file = temp / "Plan.md";
    fileSaver->answers = {file};
    EXPECT_EQ(
        value("return await quorinShell.call('filesSave', {name: 'Q3/Plan: notes', bytes: btoa('# Plan')});"),
        (Json{{"value", true}}));
    EXPECT_EQ(toString(files::readAll(file)), "# Plan");
    EXPECT_EQ(fileSaver->offeredNames, std::vector<std::string>{"Q3-Plan- notes"});
    ASSERT_EQ(fileSaver->askedFor.size(), 1u);
    EXPECT_EQ(fileSaver->askedFor[0].lock(), controller->window()) << "asked for the page's own window";

    const auto error =
        value("try { await quorinShell.call('filesSave', {bytes: 'not base64'}); return null; }"
              " catch (error) { return {code: error.code, message: error.message}; }");
    EXPECT_EQ(error, (Json{{"code", "invalid_argument"}, {"message", "Bytes are needed."}}));
    EXPECT_EQ(fileSaver->offeredNames.size(), 1u) << "no panel for bytes that are no base64";
}

class SystemSavePanel : public SavePanel {
  protected:
    SystemSavePanel() : SavePanel(Picker::system) {}

    static GtkWindow* shownChooser() {
        GListModel* toplevels = gtk_window_get_toplevels();
        for (guint i = 0, count = g_list_model_get_n_items(toplevels); i < count; ++i) {
            auto* item = g_list_model_get_item(toplevels, i);
            g_object_unref(item);
            if (GTK_IS_FILE_CHOOSER(item) && gtk_widget_get_visible(GTK_WIDGET(item)))
                return GTK_WINDOW(item);
        }
        return nullptr;
    }
    GtkWindow* waitForChooser() {
        EXPECT_TRUE(spinUntil([] { return shownChooser() != nullptr; })) << "no save panel was shown";
        return shownChooser();
    }
    GtkWindow* mainWindow() const { return static_cast<GtkAppWindow&>(*controller->window()).gtkWindow(); }
};

TEST_F(SystemSavePanel, OffersTheCleanedNameModalToThePagesWindowAndSavesIntoTheChosenFolder) {
    const auto folder = temp / "Exports";
    fs::create_directories(folder);
    startSave({{"name", "Q3/Plan: notes.md"}, {"bytes", "IyBQbGFu"}});
    auto* chooser = waitForChooser();
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(gtk_window_get_transient_for(chooser), mainWindow());
    EXPECT_TRUE(gtk_window_get_modal(chooser));
    EXPECT_EQ(gtk_file_chooser_get_action(GTK_FILE_CHOOSER(chooser)), GTK_FILE_CHOOSER_ACTION_SAVE);
    EXPECT_TRUE(gtk_file_chooser_get_create_folders(GTK_FILE_CHOOSER(chooser)));
    char* offered = gtk_file_chooser_get_current_name(GTK_FILE_CHOOSER(chooser));
    EXPECT_STREQ(offered, "Q3-Plan- notes.md");
    g_free(offered);

    // Typed as a person would, a whole path: the chooser's folder changes take their own time.
    const auto typed = (folder / "Q3-Plan- notes.md").string();
    gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(chooser), typed.c_str());
    gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_ACCEPT);

    EXPECT_EQ(savedAnswer(), (Json{{"value", true}}));
    EXPECT_EQ(toString(files::readAll(folder / "Q3-Plan- notes.md")), "# Plan");
    EXPECT_EQ(shownChooser(), nullptr);
}

TEST_F(SystemSavePanel, CancellingSavesNothing) {
    startSave({{"bytes", "IyBQbGFu"}});
    auto* chooser = waitForChooser();
    ASSERT_NE(chooser, nullptr);
    char* offered = gtk_file_chooser_get_current_name(GTK_FILE_CHOOSER(chooser));
    EXPECT_STREQ(offered, "Quorin export");
    g_free(offered);
    gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_CANCEL);
    EXPECT_EQ(savedAnswer(), (Json{{"value", false}}));
    EXPECT_EQ(shownChooser(), nullptr);
}

TEST_F(SystemSavePanel, StoppingTheHostEndsAnOpenPanelWithFalse) {
    startSave({{"bytes", "IyBQbGFu"}});
    ASSERT_NE(waitForChooser(), nullptr);
    ASSERT_TRUE(host->stop());
    EXPECT_EQ(savedAnswer(), (Json{{"value", false}}));
    EXPECT_EQ(shownChooser(), nullptr);
}

} // namespace
