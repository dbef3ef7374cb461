// The stand-in page's Quick Look control in a real web view: with no desktop previewer on the
// test's bus, the files show in our own preview window, and closing it removes their folder.
#include "tests/browser/BrowserFixture.hpp"

#include <webkit/webkit.h>

#include <fstream>

using namespace quorin;
using json::Json;

namespace {

// A 1×1 picture.
constexpr const char* onePixelPng =
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==";

// A file that can't be opened reads as an empty string, so a comparison with expected text fails
// instead of throwing.
std::string contentsOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class QuickLookPage : public quorin::testing::BrowserTest {
  protected:
    // A fatal failure in this helper ends only the helper; the calling test carries on.
    void openPage() {
        openWindow();
        ASSERT_TRUE(pageShows("document.body.dataset.host === 'ready'"));
    }
    // Asks the host anew each time, so the waits below see the window appear, change and go. Null
    // while no preview is open.
    GtkWindow* previewWindow() { return host->previewWindow->window(); }
};

TEST_F(QuickLookPage, TypedTextIsShownAsATextFileInOurWindowUntilItCloses) {
    openPage();
    EXPECT_EQ(
        clickAndRead("look-answer", "look-show", {{"look-name", "Plan.txt"}, {"look-text", "Hello, look."}}),
        (Json{{"method", "quickLook"}, {"answer", Json::object()}}));
    // The page's answer isn't taken as a sign that the window is up, and the lines below need one
    // that isn't null.
    ASSERT_TRUE(spinUntil([&] { return previewWindow() != nullptr; }));
    EXPECT_TRUE(WEBKIT_IS_WEB_VIEW(gtk_window_get_child(previewWindow())));
    EXPECT_STREQ(gtk_window_get_title(previewWindow()), "Plan.txt");

    ASSERT_EQ(host->quickLook->shown().size(), 1u);
    // A copy of the path, since closing the window empties the list and the folder is checked
    // after that.
    const auto file = host->quickLook->shown()[0];
    EXPECT_EQ(file.filename(), "Plan.txt");
    EXPECT_EQ(contentsOf(file), "Hello, look.");

    gtk_window_close(previewWindow());
    ASSERT_TRUE(spinUntil([&] { return previewWindow() == nullptr; }));
    EXPECT_FALSE(std::filesystem::exists(file.parent_path()));
    EXPECT_TRUE(host->quickLook->shown().empty());
}

TEST_F(QuickLookPage, PickedFilesGetATabEachAndAPictureShowsAsOne) {
    openPage();
    // A script can't choose files by path, so a DataTransfer builds the list the input accepts.
    // The order of adding decides the order of the tabs: the picture is page 0, the text page 1.
    value(R"(
        const bytes = Uint8Array.from(atob(png), (c) => c.charCodeAt(0));
        const picked = new DataTransfer();
        picked.items.add(new File([bytes], "dot.png", { type: "image/png" }));
        picked.items.add(new File(["just words"], "words.txt", { type: "text/plain" }));
        document.getElementById("look-files").files = picked.files;)",
          {{"png", onePixelPng}});
    EXPECT_EQ(clickAndRead("look-answer", "look-show"),
              (Json{{"method", "quickLook"}, {"answer", Json::object()}}));
    ASSERT_TRUE(spinUntil([&] { return previewWindow() != nullptr; }));
    auto* tabs = gtk_window_get_child(previewWindow());
    // With a single file the window holds the viewer itself; with two it holds a notebook.
    ASSERT_TRUE(GTK_IS_NOTEBOOK(tabs));
    ASSERT_EQ(gtk_notebook_get_n_pages(GTK_NOTEBOOK(tabs)), 2);
    EXPECT_TRUE(GTK_IS_PICTURE(gtk_notebook_get_nth_page(GTK_NOTEBOOK(tabs), 0)));
    EXPECT_TRUE(WEBKIT_IS_WEB_VIEW(gtk_notebook_get_nth_page(GTK_NOTEBOOK(tabs), 1)));
}

TEST_F(QuickLookPage, ASecondLookReplacesTheFirstAndItsFolder) {
    openPage();
    clickAndRead("look-answer", "look-show", {{"look-name", "first.txt"}, {"look-text", "1"}});
    ASSERT_TRUE(spinUntil([&] { return previewWindow() != nullptr; }));
    const auto first = host->quickLook->shown().at(0);
    clickAndRead("look-answer", "look-show", {{"look-name", "second.txt"}, {"look-text", "2"}});
    // The first preview's window may still be there, so a window alone proves nothing; the title
    // tells when the second has taken over.
    ASSERT_TRUE(spinUntil([&] {
        return previewWindow() && std::string(gtk_window_get_title(previewWindow())) == "second.txt";
    }));
    EXPECT_FALSE(std::filesystem::exists(first));
    // If the list were empty, at would throw and fail the test, where an index would be undefined.
    EXPECT_EQ(contentsOf(host->quickLook->shown().at(0)), "2");
}

TEST_F(QuickLookPage, NothingToShowReachesThePageAsTheCallsError) {
    openPage();
    // The space and the exclamation mark make the only file's data invalid base64. If the call
    // succeeded, the script would return null and the comparison would fail.
    EXPECT_EQ(value(R"(
        try {
            await quorinHost.desktop("quickLook", { files: [{ name: "x", data: "not base64!" }] });
            return null;
        } catch (error) {
            return { code: error.code, message: error.message };
        })"),
              (Json{{"code", "invalid_argument"}, {"message", "There's nothing to show."}}));
    EXPECT_EQ(previewWindow(), nullptr);
}

} // namespace
