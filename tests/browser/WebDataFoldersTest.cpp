#include "platform/WebKitEngine.hpp"
#include "shell/WebHostSetup.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/support/TestHostEnvironment.hpp"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <sys/stat.h>

using namespace quorin;
using quorin::testing::TempFolder;

namespace {

// Keeps a text in IndexedDB and names the outcome in the title.
constexpr std::string_view storingPage = R"(<!doctype html><title>storing</title><script>
const request = indexedDB.open('notes', 1);
request.onupgradeneeded = () => request.result.createObjectStore('texts');
request.onerror = () => { document.title = 'failed'; };
request.onsuccess = () => {
  const writing = request.result.transaction('texts', 'readwrite');
  writing.objectStore('texts').put('a private note', 'first');
  writing.oncomplete = () => { document.title = 'stored'; };
  writing.onerror = () => { document.title = 'failed'; };
};
</script>)";

// In octal, "none" when there is nothing there.
std::string modeOf(const std::filesystem::path& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return "none";
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(status.st_mode & 07777));
    return text;
}

bool isInside(const std::filesystem::path& path, const std::filesystem::path& folder) {
    const auto relative = path.lexically_relative(folder);
    return !relative.empty() && *relative.begin() != "..";
}

class WebDataFolders : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { ASSERT_TRUE(gtk_init_check()) << "web view tests need a display"; }

    // Runs the main context until the condition holds; the bound turns a hang into a failure.
    static bool spinUntil(const std::function<bool()>& done) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done()) {
            if (std::chrono::steady_clock::now() > giveUp) return false;
            if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(1000);
        }
        return true;
    }

    // Shows the storing page in a window on the engine and waits for its outcome.
    std::string storeText(WebKitEngine& engine) {
        engine.registerScheme("app", [](std::shared_ptr<SchemeRequest> request, const WebView*) {
            request->finish(200, {{"Content-Type", "text/html; charset=utf-8"}}, toBytes(storingPage));
        });
        auto view = std::static_pointer_cast<quorin::WebKitWebView>(engine.makeView({}));
        GtkWidget* window = gtk_window_new();
        gtk_window_set_child(GTK_WINDOW(window), view->widget());
        gtk_window_present(GTK_WINDOW(window));
        view->load("app://quorin/");
        std::string title;
        spinUntil([&] {
            const char* shown = webkit_web_view_get_title(WEBKIT_WEB_VIEW(view->widget()));
            title = shown ? shown : "";
            return title == "stored" || title == "failed";
        });
        gtk_window_destroy(GTK_WINDOW(window));
        return title;
    }

    TempFolder temp;
};

// Whether the data folder is the user's own or a custom one, WebKit's folders lie inside ours
// and are private to the user before the page first stores anything. Its files come out
// readable by everyone; the folder around them is what keeps them private.
TEST_F(WebDataFolders, PageStorageStaysInPrivateFoldersOfOurs) {
    const std::map<std::string, std::string> configurations[] = {
        {},
        {{"QUORIN_USER_DATA", (temp.path / "custom").string()}},
    };
    for (const auto& variables : configurations) {
        HostConfiguration configuration(quorin::testing::testHostEnvironment(temp.path, variables));
        const auto cache = temp.path / "cache";
        const auto folders = webEngineFolders(configuration, cache);
        ASSERT_TRUE(folders.data && folders.cache && folders.contentRules);
        SCOPED_TRACE(folders.data->string());
        const auto ours = configuration.dataFolder();
        EXPECT_TRUE(isInside(*folders.data, ours));
        EXPECT_TRUE(isInside(*folders.contentRules, ours));
        EXPECT_TRUE(isInside(*folders.cache, configuration.usesCustomDataFolder() ? ours : cache / "Quorin"));
        // As an earlier run let WebKit make it.
        std::filesystem::create_directories(*folders.data);
        ::chmod(folders.data->c_str(), 0755);

        WebKitEngine engine(folders);
        for (const auto& folder : {*folders.data, *folders.cache, *folders.contentRules})
            EXPECT_EQ(modeOf(folder), "0700") << folder;
        if (!configuration.usesCustomDataFolder()) {
            EXPECT_EQ(modeOf(cache / "Quorin"), "0700");
        }

        ASSERT_EQ(storeText(engine), "stored");
        // The stored text went into the private folder, which WebKit left private.
        EXPECT_TRUE(spinUntil([&] {
            return std::ranges::any_of(
                std::filesystem::recursive_directory_iterator(*folders.data),
                [](const auto& entry) { return entry.path().filename() == "IndexedDB.sqlite3"; });
        }));
        EXPECT_EQ(modeOf(*folders.data), "0700");
    }
}

} // namespace
