// Dragging notes out of the stand-in page: the drag's content is read the way a receiver reads
// it, which is when the page is asked for the note and its files are staged; and the page's
// own controls announce what a drag is to carry.
#include "platform/Files.hpp"
#include "tests/browser/BrowserFixture.hpp"

#include <sys/stat.h>

using namespace quorin;
using json::Json;
namespace fs = std::filesystem;

namespace {

// What the page answers for its note. Its first line is also the content of the attached
// outline.txt.
constexpr const char* pageText = "# Plan: Q3\nShip the drag-out.";

// Most tests here take the drag's content provider straight from the host and read it, which needs
// no pointer and no drop target.
class DragOutPage : public quorin::testing::BrowserTest {
  protected:
    void openPage() {
        startPlaces();
        openWindow();
        ASSERT_TRUE(pageShows("document.body.dataset.host === 'ready'"));
    }

    struct Read {
        bool ok = false;
        std::string data;
        std::string error;
    };

    // Reads the content as `type`, as a receiver of the drop would.
    Read readAs(GdkContentProvider* content, const char* type) {
        struct Reading {
            bool done = false;
            Read read;
        } reading;
        // The provider writes asynchronously into this memory stream, and the main loop runs until
        // its callback has set done.
        auto* stream = g_memory_output_stream_new_resizable();
        gdk_content_provider_write_mime_type_async(
            content, type, stream, G_PRIORITY_DEFAULT, nullptr,
            [](GObject* source, GAsyncResult* result, gpointer data) {
                // The callback captures nothing, as GLib takes a plain function pointer, and
                // reaches the local through its data argument. The local must therefore outlive
                // the write, which the wait below sees to.
                auto* reading = static_cast<Reading*>(data);
                GError* error = nullptr;
                reading->read.ok =
                    gdk_content_provider_write_mime_type_finish(GDK_CONTENT_PROVIDER(source), result, &error);
                if (error) {
                    reading->read.error = error->message;
                    g_error_free(error);
                }
                reading->done = true;
            },
            &reading);
        EXPECT_TRUE(spinUntil([&] { return reading.done; }));
        g_output_stream_close(stream, nullptr, nullptr);
        auto* memory = G_MEMORY_OUTPUT_STREAM(stream);
        // The stream's data has no terminating zero, so it is copied with its size, before the
        // stream is released.
        reading.read.data.assign(static_cast<const char*>(g_memory_output_stream_get_data(memory)),
                                 g_memory_output_stream_get_data_size(memory));
        g_object_unref(stream);
        return reading.read;
    }

    static std::vector<fs::path> pathsOf(const std::string& uriList) {
        std::vector<fs::path> paths;
        std::size_t start = 0;
        while (start < uriList.size()) {
            const auto end = uriList.find("\r\n", start);
            const auto uri = uriList.substr(start, end - start);
            gchar* path = g_filename_from_uri(uri.c_str(), nullptr, nullptr);
            EXPECT_NE(path, nullptr) << uri;
            if (path) paths.emplace_back(path);
            g_free(path);
            if (end == std::string::npos) break;
            start = end + 2;
        }
        return paths;
    }

    static std::string read(const fs::path& path) { return toString(files::readAll(path)); }
};

TEST_F(DragOutPage, ReadingTheFileListAsksThePageAndStagesTheNote) {
    openPage();
    // The same note is given twice, so the two copies compete for the same file names.
    auto* content = host->gtkDragOut->noteContent(
        {{{"standin-note", "Plan: Q3"}, {"standin-note", "Plan: Q3"}}, "stand-in", view});
    auto* formats = gdk_content_provider_ref_formats(content);
    EXPECT_TRUE(gdk_content_formats_contain_mime_type(formats, "text/uri-list"));
    gdk_content_formats_unref(formats);
    // Making the provider and asking for its formats must not reach the page; its count rises only
    // when the content is read.
    EXPECT_EQ(value("return document.getElementById('drag-state').dataset.asked;"), "0")
        << "nothing asked yet";

    const auto list = readAs(content, "text/uri-list");
    ASSERT_TRUE(list.ok) << list.error;
    const auto paths = pathsOf(list.data);
    // Each of the two notes gives a Markdown file and a folder for its attachments.
    ASSERT_EQ(paths.size(), 4u) << list.data;
    const auto folder = paths[0].parent_path();
    // The colon of the title becomes a hyphen in the file name, and the second copy gets " 2"
    // before its ending, so nothing is overwritten.
    EXPECT_EQ(paths, (std::vector<fs::path>{folder / "Plan- Q3.md", folder / "Plan- Q3 files",
                                            folder / "Plan- Q3 2.md", folder / "Plan- Q3 2 files"}));
    EXPECT_EQ(read(folder / "Plan- Q3.md"), pageText);
    EXPECT_EQ(read(folder / "Plan- Q3 2.md"), pageText);
    EXPECT_EQ(read(folder / "Plan- Q3 files" / "outline.txt"), "# Plan: Q3");
    EXPECT_EQ(folder.parent_path(), config.privateTempFolder() / "Quorin drag");
    struct stat status {};
    ASSERT_EQ(::stat(folder.c_str(), &status), 0);
    // Only the user's own account may enter the folder, since it holds the text of notes.
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    // The page is asked once for each entry, even though both have the same id.
    EXPECT_EQ(value("return document.getElementById('drag-state').dataset.asked;"), "2");

    // A receiver may read the list more than once. The second read must give the same paths
    // without asking the page again, so the count stays at 2.
    const auto again = readAs(content, "text/uri-list");
    EXPECT_EQ(again.data, list.data) << "a second read takes the same files";
    EXPECT_EQ(value("return document.getElementById('drag-state').dataset.asked;"), "2");
    EXPECT_FALSE(readAs(content, "text/plain").ok);
    g_object_unref(content);
}

TEST_F(DragOutPage, ATextDragStagesItsOneFile) {
    openPage();
    // The text is handed over with the file name, so no view is passed and the page has no part in
    // it.
    auto* content = host->gtkDragOut->textContent("Q3-Plan.md", "# Plan");
    const auto list = readAs(content, "text/uri-list");
    ASSERT_TRUE(list.ok) << list.error;
    const auto paths = pathsOf(list.data);
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_EQ(paths[0].filename(), "Q3-Plan.md");
    EXPECT_EQ(read(paths[0]), "# Plan");
    g_object_unref(content);
}

TEST_F(DragOutPage, NotesOfAClosedViewFailTheRead) {
    openPage();
    // Without a view there is no page to ask. The read fails with a message instead of giving an
    // empty list, and the page's count stays at 0.
    auto* content = host->gtkDragOut->noteContent({{{"standin-note", "Plan: Q3"}}, "stand-in", {}});
    const auto list = readAs(content, "text/uri-list");
    EXPECT_FALSE(list.ok);
    EXPECT_EQ(list.error, "Quorin couldn't write the note.");
    EXPECT_EQ(value("return document.getElementById('drag-state').dataset.asked;"), "0");
    g_object_unref(content);
}

TEST_F(DragOutPage, ThePagesControlsAnnounceTheDrag) {
    openPage();
    // A mousedown made by script is enough for the page to announce the drag. It bubbles, so a
    // handler on an enclosing element would get it too.
    ASSERT_TRUE(evaluate(R"(
        document.getElementById("drag-title").value = "Groceries";
        document.getElementById("drag-note").dispatchEvent(new MouseEvent("mousedown", { bubbles: true, button: 0 }));
        return true;)")
                    .failure == Evaluation::Failure::none);
    std::optional<drag::NoteDrag> announced;
    // The announcement reaches the host some time after the event, so it is polled for, and the
    // successful attempt leaves its value in announced.
    ASSERT_TRUE(spinUntil([&] {
        announced = host->dragOut->takeExpectation(*view);
        return announced.has_value();
    }));
    // The title is the one typed into the field, while the id and the token are the page's own.
    EXPECT_EQ(announced->notes, (std::vector<drag::NoteRef>{{"standin-note", "Groceries"}}));
    EXPECT_EQ(announced->token, "stand-in");
    EXPECT_TRUE(pageShows(
        "document.getElementById('drag-state').textContent === 'Drag the note out of the window.'"));

    // For the file, only the page's own message is checked here.
    ASSERT_TRUE(evaluate(R"(
        document.getElementById("drag-file").dispatchEvent(new MouseEvent("mousedown", { bubbles: true, button: 0 }));
        return true;)")
                    .failure == Evaluation::Failure::none);
    EXPECT_TRUE(pageShows(
        "document.getElementById('drag-state').textContent === 'Drag the file out of the window.'"));
}

} // namespace
