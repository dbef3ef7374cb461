/*
 * Checks how a page sets its library up in a chosen folder or moves it there, first with a picker
 * that answers from a script and then with GTK's own dialog. The page's calls go through
 * quorinShell.call, the picker supplies a folder or nothing, and the tests compare the answer with
 * what is on disk. LibraryFolder opens the window and waits for its page before each test;
 * SystemFolderChooser builds on it with the system picker. With the real dialog the order matters:
 * start the call, wait for the chooser, respond to it, and only then await the answer. Tests of
 * closing, stopping and a missing display call pickFolder directly and record the result in a
 * Picked.
 */
#include "app/GtkFolderPicker.hpp"
#include "platform/Files.hpp"
#include "platform/GtkAppWindow.hpp"
#include "shell/MainWindowController.hpp"
#include "shell/library/LibraryManifest.hpp"
#include "tests/browser/BrowserFixture.hpp"
#include "tests/platform/TaskTesting.hpp"
#include "tests/support/LogCapture.hpp"

using namespace quorin;
using json::Json;
namespace fs = std::filesystem;

namespace {

using Picked = quorin::testing::Outcome<std::optional<fs::path>>;

// The pick ended, neither failing nor with a folder.
bool answeredNothing(const Picked& picked) {
    // Two optionals are nested here. The outer one is set once the task returned a value, and the
    // inner one is empty when that value is no folder. A task that failed or is still running
    // therefore does not count as answering nothing.
    return picked.done && !picked.error && picked.value.has_value() && !picked.value->has_value();
}

// A main window of the local library, opened by the window manager as the program opens it,
// so that the page's calls know their window.
class LibraryFolder : public quorin::testing::BrowserTest {
  protected:
    explicit LibraryFolder(Picker picker = Picker::scripted) : BrowserTest(picker) {
        host->windows->modeOf = [this](const std::optional<std::string>& place) {
            return host->places->modeOf(place);
        };
        // Registered before SetUp opens the window, so the first load is counted too. A count
        // above 1 then shows that the window loaded again.
        host->windows->mainLoaded.push_back([this](const std::shared_ptr<QuorinWebView>&) { ++mainLoads; });
    }

    // The fatal ASSERT checks need a function that returns void, so this work cannot move into the
    // constructor. Each test starts with a loaded page that has no library yet.
    void SetUp() override {
        controller = host->windows->openMain("/");
        view = controller->view();
        ASSERT_TRUE(spinUntil([&] { return mainLoads > 0; }));
        ASSERT_TRUE(pageShows("document.body.dataset.library === 'none'"));
    }

    // Starts a shell call that the test answers meanwhile; calledAnswer() waits for it.
    void startCall(const std::string& method, const Json& options) {
        // The promise is parked on window and the script returns true at once. Awaiting it here
        // would hold the test up while the dialog waits for that same test to answer it.
        value("window.__called = quorinShell.call(method, options); return true;",
              {{"method", method}, {"options", options}});
    }
    // Awaiting also works when the promise has already settled, so it does not matter whether the
    // call ended before this is asked.
    Json calledAnswer() { return value("return await window.__called;"); }

    fs::path emptyFolder(const std::string& name) const {
        const auto folder = temp / name;
        fs::create_directories(folder);
        return folder;
    }

    std::shared_ptr<MainWindowController> controller;
    int mainLoads = 0;
};

TEST_F(LibraryFolder, TheFolderChosenForThePageBecomesItsLibrary) {
    const auto chosen = emptyFolder("Chosen");
    // The scripted answer has to be in place before the click, since the click is what leads to
    // the picker being asked.
    folderPicker->answers = {chosen};
    value("document.getElementById('setup-folder').click(); return true;");
    // Set up from the page, the library becomes the window's place: the window reloads into it.
    ASSERT_TRUE(spinUntil([&] { return mainLoads > 1; }));
    // Taken again after the reload, so that the checks below ask the view the window has now.
    view = controller->view();
    ASSERT_TRUE(pageShows("document.body.dataset.library === 'configured'"));

    ASSERT_EQ(folderPicker->askedFor.size(), 1u);
    // The picker's record holds weak references, so lock() gives the window only while it is still
    // alive.
    EXPECT_EQ(folderPicker->askedFor[0].lock(), controller->window()) << "asked for the page's own window";
    EXPECT_TRUE(fs::is_regular_file(chosen / manifestFileName));
    EXPECT_EQ(value("return (await quorinShell.call('libInfo')).kind;"), "folder");
    EXPECT_EQ(value("return document.getElementById('setup-choices').hidden;"), true);
    // The hidden attribute alone does not prove this, because a display rule in a stylesheet can
    // override it.
    EXPECT_EQ(value("return getComputedStyle(document.getElementById('setup-choices')).display;"), "none")
        << "the choices are not drawn";

    // File contents travel to the shell as base64, which btoa makes. Reading the file back from
    // disk shows that the write went into the chosen folder, and the check after it that no device
    // library was created beside it.
    value("await quorinShell.call('libWrite', {path: 'notes/Here.qnote', bytes: btoa('in the folder')}); "
          "return true;");
    EXPECT_EQ(toString(files::readAll(chosen / "notes" / "Here.qnote")), "in the folder");
    EXPECT_FALSE(fs::exists(deviceLibrary()));
}

TEST_F(LibraryFolder, ACancelledChoiceSetsNothingUp) {
    // No answer was scripted, so the picker gives no folder. The call then resolves to an object
    // with a null value instead of being rejected.
    EXPECT_EQ(value("return await quorinShell.call('libSetup', {kind: 'folder'});"),
              (Json{{"value", nullptr}}));

    value("document.getElementById('setup-folder').click(); return true;");
    // The state line is filled in only after the click's call has ended, so a text that is not
    // empty is the sign to go on.
    ASSERT_TRUE(pageShows("document.getElementById('setup-state').textContent !== ''"));
    EXPECT_EQ(value("return document.getElementById('setup-state').textContent;"), "No folder was chosen.");
    EXPECT_EQ(value("return document.body.dataset.library;"), "none");
    EXPECT_EQ(value("return document.getElementById('setup-choices').hidden;"), false);
    EXPECT_NE(value("return getComputedStyle(document.getElementById('setup-choices')).display;"), "none");
    // One request came from the direct libSetup call and one from the button.
    EXPECT_EQ(folderPicker->askedFor.size(), 2u);
    EXPECT_EQ(value("return (await quorinShell.call('libInfo')).configured;"), false);
}

TEST_F(LibraryFolder, TheLibraryMovesIntoAChosenFolderWithItsNotes) {
    value("await quorinShell.call('libSetup', {kind: 'device'}); "
          "await quorinShell.call('libWrite', {path: 'notes/Kept.qnote', bytes: btoa('moved along')}); "
          "return true;");
    // The whole info is kept for comparison. The scripted answers are still empty, so the first
    // libMove is the cancelled one and has to return exactly this.
    const auto before = value("return await quorinShell.call('libInfo');");
    // Cancelled: the library stays where it is.
    EXPECT_EQ(value("return await quorinShell.call('libMove', {kind: 'folder'});"), before);

    const auto chosen = emptyFolder("Moved");
    folderPicker->answers = {chosen};
    EXPECT_EQ(value("return (await quorinShell.call('libMove', {kind: 'folder'})).kind;"), "folder");
    // The note is read twice: from disk, to show that it was moved, and through libRead, to show
    // that the library still finds it under the same relative path.
    EXPECT_EQ(toString(files::readAll(chosen / "notes" / "Kept.qnote")), "moved along");
    EXPECT_EQ(value("return atob((await quorinShell.call('libRead', {path: 'notes/Kept.qnote'})).bytes);"),
              "moved along");
}

// The program's own chooser: GTK's dialog, driven the way a person would answer it.
class SystemFolderChooser : public LibraryFolder {
  protected:
    SystemFolderChooser() : LibraryFolder(Picker::system) {}

    // The choosers' dialogs on screen.
    static std::vector<GtkWindow*> shownChoosers() {
        std::vector<GtkWindow*> shown;
        GListModel* toplevels = gtk_window_get_toplevels();
        for (guint i = 0, count = g_list_model_get_n_items(toplevels); i < count; ++i) {
            auto* item = g_list_model_get_item(toplevels, i);
            // g_list_model_get_item returns a new reference, which is dropped at once. The window
            // stays valid because GTK holds its own reference to a toplevel until it is destroyed,
            // so the pointers returned here are borrowed and must not be used after the dialog has
            // gone.
            g_object_unref(item);
            if (GTK_IS_FILE_CHOOSER(item) && gtk_widget_get_visible(GTK_WIDGET(item)))
                shown.push_back(GTK_WINDOW(item));
        }
        return shown;
    }
    static GtkWindow* shownChooser() {
        const auto shown = shownChoosers();
        return shown.empty() ? nullptr : shown.front();
    }
    GtkWindow* waitForChooser() {
        // This check does not end the test, so the result can still be null and callers test it
        // before using it.
        EXPECT_TRUE(spinUntil([] { return shownChooser() != nullptr; })) << "no chooser was shown";
        return shownChooser();
    }

    static std::optional<fs::path> selectedFolder(GtkWindow* chooser) {
        GFile* file = gtk_file_chooser_get_file(GTK_FILE_CHOOSER(chooser));
        if (!file) return std::nullopt;
        char* path = g_file_get_path(file);
        g_object_unref(file);
        // The path is copied before g_free releases it. A file without a local path gives a null
        // path and so counts as no folder.
        std::optional<fs::path> folder = path ? std::optional<fs::path>(path) : std::nullopt;
        g_free(path);
        return folder;
    }

    GtkFolderPicker& picker() { return *host->systemFolderPicker; }
    GtkWindow* mainWindow() const { return static_cast<GtkAppWindow&>(*controller->window()).gtkWindow(); }
};

TEST_F(SystemFolderChooser, OpensModalToThePagesWindowAndSetsTheLibraryUpInTheAcceptedFolder) {
    const auto chosen = emptyFolder("Picked");
    startCall("libSetup", {{"kind", "folder"}});
    auto* chooser = waitForChooser();
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(gtk_window_get_transient_for(chooser), mainWindow());
    EXPECT_TRUE(gtk_window_get_modal(chooser));
    EXPECT_EQ(gtk_file_chooser_get_action(GTK_FILE_CHOOSER(chooser)), GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER);
    EXPECT_FALSE(gtk_file_chooser_get_select_multiple(GTK_FILE_CHOOSER(chooser)));
    // The button is looked up by its response, so the label is checked on the very button that
    // accepts.
    auto* accept = gtk_dialog_get_widget_for_response(GTK_DIALOG(chooser), GTK_RESPONSE_ACCEPT);
    ASSERT_TRUE(GTK_IS_BUTTON(accept));
    EXPECT_STREQ(gtk_button_get_label(GTK_BUTTON(accept)), GtkFolderPicker::acceptLabel);

    GFile* folder = g_file_new_for_path(chosen.c_str());
    ASSERT_TRUE(gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(chooser), folder, nullptr));
    g_object_unref(folder);
    // The dialog goes to the folder in the background, as it would for a person.
    ASSERT_TRUE(spinUntil([&] { return selectedFolder(chooser) == chosen; }));
    // Emits the dialog's response signal as its button would, so no pointer or key input is
    // needed.
    gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_ACCEPT);

    const auto answer = calledAnswer();
    EXPECT_EQ(answer["kind"], "folder") << answer.dump();
    EXPECT_EQ(answer["configured"], true) << answer.dump();
    EXPECT_TRUE(fs::is_regular_file(chosen / manifestFileName));
    EXPECT_EQ(shownChooser(), nullptr);
}

TEST_F(SystemFolderChooser, CancellingAnswersNothing) {
    // GTK_RESPONSE_DELETE_EVENT is what a dialog reports when it is closed without a button. The
    // second round also shows that a cancelled choice does not stop the next one from opening.
    for (const int response : {GTK_RESPONSE_CANCEL, GTK_RESPONSE_DELETE_EVENT}) {
        startCall("libSetup", {{"kind", "folder"}});
        auto* chooser = waitForChooser();
        ASSERT_NE(chooser, nullptr);
        gtk_dialog_response(GTK_DIALOG(chooser), response);
        EXPECT_EQ(calledAnswer(), (Json{{"value", nullptr}})) << response;
        EXPECT_EQ(shownChooser(), nullptr) << response;
    }
    EXPECT_EQ(value("return (await quorinShell.call('libInfo')).configured;"), false);
}

TEST_F(SystemFolderChooser, AWindowThatClosesFirstEndsItsChoiceWithNothing) {
    Picked picked;
    spawn(host->loop, quorin::testing::capture(picker().pickFolder(controller->window()), picked));
    // The chooser has to be up before the window closes; otherwise this would test the same case
    // as the second pick below.
    ASSERT_NE(waitForChooser(), nullptr);

    controller->window()->close();
    ASSERT_TRUE(spinUntil([&] { return picked.done; }));
    EXPECT_TRUE(answeredNothing(picked));
    EXPECT_EQ(shownChooser(), nullptr);

    // A window already gone shows no chooser at all.
    Picked again;
    spawn(host->loop, quorin::testing::capture(picker().pickFolder(controller->window()), again));
    ASSERT_TRUE(spinUntil([&] { return again.done; }));
    EXPECT_TRUE(answeredNothing(again));
    EXPECT_EQ(shownChooser(), nullptr);
}

TEST_F(SystemFolderChooser, StoppingTheHostEndsOpenChoicesWithNothingAndOpensNoMore) {
    // Both with the page's window and without any.
    Picked withWindow;
    Picked withoutWindow;
    spawn(host->loop, quorin::testing::capture(picker().pickFolder(controller->window()), withWindow));
    spawn(host->loop, quorin::testing::capture(picker().pickFolder(nullptr), withoutWindow));
    // Both choosers must be on screen before the stop, so the test counts them instead of waiting
    // for the first.
    ASSERT_TRUE(spinUntil([] { return shownChoosers().size() == 2; }));

    ASSERT_TRUE(host->stop());
    ASSERT_TRUE(spinUntil([&] { return withWindow.done && withoutWindow.done; }));
    EXPECT_TRUE(answeredNothing(withWindow));
    EXPECT_TRUE(answeredNothing(withoutWindow));
    EXPECT_EQ(shownChooser(), nullptr);

    // After the stop a new pick still has to finish with nothing, not stay pending, and show no
    // dialog.
    Picked later;
    spawn(host->loop, quorin::testing::capture(picker().pickFolder(nullptr), later));
    ASSERT_TRUE(spinUntil([&] { return later.done; }));
    EXPECT_TRUE(answeredNothing(later));
    EXPECT_EQ(shownChooser(), nullptr);
}

TEST_F(SystemFolderChooser, WithoutADisplayItAnswersNothingAndSaysSoOnce) {
    quorin::testing::LogCapture log;
    auto* manager = gdk_display_manager_get();
    GdkDisplay* display = gdk_display_manager_get_default_display(manager);
    gdk_display_manager_set_default_display(manager, nullptr);
    Picked first;
    Picked second;
    auto firstTask = picker().pickFolder(nullptr);
    auto secondTask = picker().pickFolder(nullptr);
    // Started here, while there is no display.
    auto firstHeld = quorin::testing::hold(quorin::testing::capture(std::move(firstTask), first));
    auto secondHeld = quorin::testing::hold(quorin::testing::capture(std::move(secondTask), second));
    // The display is put back before the loop runs and before any check can leave the test,
    // because the rest of the program and the fixture's cleanup use it.
    gdk_display_manager_set_default_display(manager, display);

    ASSERT_TRUE(spinUntil([&] { return first.done && second.done; }));
    EXPECT_TRUE(answeredNothing(first));
    EXPECT_TRUE(answeredNothing(second));
    EXPECT_EQ(shownChooser(), nullptr);
    std::vector<std::string> logged;
    for (const auto& entry : log.entries())
        if (entry.category == "folder-picker") logged.push_back(entry.message);
    // Two picks failed but one message is expected. Entries of other categories are left out, so
    // unrelated logging cannot upset the comparison.
    EXPECT_EQ(logged, (std::vector<std::string>{"the folder chooser cannot open: there is no display"}));
}

} // namespace
