/*
 * Runs real WebKit downloads from a loopback server and checks both what ends up on disk and what
 * the user is told. A test queues the save chooser's answers in downloadDesktop, starts a download
 * and spins the main loop until a saved file or an alert is recorded there. The answers must be
 * queued before the download starts, and an empty queue acts as a cancelled chooser. Failures part
 * way are made with a reply that the server holds after its first piece, so the download can be
 * cancelled while bytes are already on disk.
 */
#include "tests/browser/BrowserFixture.hpp"
#include "tests/support/LoopbackHttpServer.hpp"

#include <fstream>
#include <sstream>

using namespace quorin;
using namespace quorin::testing;

namespace {

namespace fs = std::filesystem;

// A file that can't be opened reads as an empty string, which fails the comparisons here.
std::string contentsOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream read;
    read << in.rdbuf();
    return read.str();
}

// Downloads of the main window's page from a loopback server, saved into a folder of the test.
class DownloadsTest : public BrowserTest {
  protected:
    DownloadsTest() {
        fs::create_directories(saved);
        server.answer("/files/report", report({"the report's bytes"}));
        openWindow();
        // Downloads are started from the window's web view, so its page is loaded first. This is
        // EXPECT because the ASSERT macros return from the function, which a constructor doesn't
        // allow.
        EXPECT_TRUE(spinUntil([&] { return view->loaded(); }));
    }
    ~DownloadsTest() override {
        // WebKit hands each download over with a reference that the caller owns. Keeping it until
        // here lets a test use the download after it has ended.
        for (auto* download : started)
            g_object_unref(download);
    }

    static LoopbackReply report(std::vector<std::string> pieces) {
        LoopbackReply reply;
        reply.headers.add("Content-Type", "application/pdf");
        // The name carries folder parts, and the first test expects only report.pdf to be proposed
        // from it.
        reply.headers.add("Content-Disposition", "Attachment; filename=\"../..//report.pdf\"");
        reply.pieces = std::move(pieces);
        return reply;
    }
    WebKitDownload* download(const std::string& path = "/files/report") {
        return started.emplace_back(
            webkit_web_view_download_uri(platformView().webKitView(), server.url(path).c_str()));
    }

    LoopbackHttpServer server;
    const fs::path saved = temp / "Saved";
    std::vector<WebKitDownload*> started;
};

TEST_F(DownloadsTest, TheFileIsSavedWhereTheUserChoseAndAnnounced) {
    downloadDesktop->answers = {saved / "kept.pdf"};
    download();
    // The contents are read right after this wait, so the announcement has to come after the file
    // is complete.
    ASSERT_TRUE(spinUntil([&] { return !downloadDesktop->savedFiles.empty(); }));
    EXPECT_EQ(downloadDesktop->proposed, std::vector<std::string>{"report.pdf"});
    EXPECT_EQ(downloadDesktop->savedFiles, std::vector<fs::path>{saved / "kept.pdf"});
    EXPECT_EQ(contentsOf(saved / "kept.pdf"), "the report's bytes");
    EXPECT_TRUE(downloadDesktop->alerts.empty());
}

TEST_F(DownloadsTest, AFileOfTheNameIsReplacedButAFolderIsRefused) {
    std::ofstream(saved / "old.pdf") << "old";
    fs::create_directory(saved / "Papers");
    // With a file inside, the folder shows whether a refused save has touched what was there.
    std::ofstream(saved / "Papers" / "inside.txt") << "keep me";
    downloadDesktop->answers = {saved / "old.pdf", saved / "Papers"};
    download();
    ASSERT_TRUE(spinUntil([&] { return !downloadDesktop->savedFiles.empty(); }));
    EXPECT_EQ(contentsOf(saved / "old.pdf"), "the report's bytes");

    download();
    ASSERT_TRUE(spinUntil([&] { return !downloadDesktop->alerts.empty(); }));
    // The alert names the target the user chose, Papers, and not the proposed report.pdf.
    EXPECT_EQ(downloadDesktop->alerts[0].message, "Quorin couldn't save Papers");
    EXPECT_FALSE(downloadDesktop->alerts[0].detail.empty());
    EXPECT_EQ(contentsOf(saved / "Papers" / "inside.txt"), "keep me");
    // Leaves time for a late announcement or a second alert. The one saved file counted below is
    // from the first download.
    spinFor(std::chrono::milliseconds(200));
    EXPECT_EQ(downloadDesktop->savedFiles.size(), 1u);
    EXPECT_EQ(downloadDesktop->alerts.size(), 1u);
}

TEST_F(DownloadsTest, ACancelledChooserCancelsQuietly) {
    // No answer is queued, so the chooser counts as cancelled.
    auto* cancelled = download();
    bool failed = false;
    // The plus turns the lambda into the plain function pointer that G_CALLBACK casts.
    g_signal_connect(cancelled, "failed", G_CALLBACK(+[](WebKitDownload*, GError*, gpointer flag) {
                         *static_cast<bool*>(flag) = true;
                     }),
                     &failed);
    ASSERT_TRUE(spinUntil([&] { return failed; }));
    EXPECT_EQ(downloadDesktop->proposed.size(), 1u);
    EXPECT_TRUE(downloadDesktop->alerts.empty());
    EXPECT_TRUE(downloadDesktop->savedFiles.empty());
    EXPECT_TRUE(fs::is_empty(saved));
    // The handler points at a local variable while the download lives until the fixture is
    // destroyed, so it is disconnected before the variable goes.
    g_signal_handlers_disconnect_by_data(cancelled, &failed);
}

TEST_F(DownloadsTest, ADownloadThatFailsPartWayLeavesNoPartialFileAndSaysWhy) {
    auto held = report({std::string(64 * 1024, 'a'), std::string(64 * 1024, 'b')});
    held.chunked = true;
    // The server sends the first 64 KiB piece and then waits for release(), which keeps the
    // download unfinished for as long as the test needs.
    held.holdAfter = 1;
    server.answer("/files/held", held);
    downloadDesktop->answers = {saved / "report.pdf"};
    auto* failing = download("/files/held");
    // Cancelling before any bytes arrived would leave nothing to clean up. The check that the
    // folder isn't empty confirms that there is a partial file to remove.
    ASSERT_TRUE(spinUntil([&] { return webkit_download_get_received_data_length(failing) > 0; }));
    EXPECT_FALSE(fs::is_empty(saved));
    // Unlike a cancelled chooser, a download stopped after its target was chosen is reported to
    // the user.
    webkit_download_cancel(failing);
    ASSERT_TRUE(spinUntil([&] { return !downloadDesktop->alerts.empty(); }));
    EXPECT_EQ(downloadDesktop->alerts[0].message, "Quorin couldn't save report.pdf");
    EXPECT_FALSE(downloadDesktop->alerts[0].detail.empty());
    EXPECT_TRUE(downloadDesktop->savedFiles.empty());
    EXPECT_TRUE(fs::is_empty(saved));
    server.release();
}

TEST_F(DownloadsTest, AFailedDownloadOverAFileLeavesThatFileAsItWas) {
    auto held = report({std::string(64 * 1024, 'a'), std::string(64 * 1024, 'b')});
    held.chunked = true;
    held.holdAfter = 1;
    server.answer("/files/held", held);
    std::ofstream(saved / "old.pdf") << "old";
    downloadDesktop->answers = {saved / "old.pdf"};
    auto* failing = download("/files/held");
    ASSERT_TRUE(spinUntil([&] { return webkit_download_get_received_data_length(failing) > 0; }));
    webkit_download_cancel(failing);
    ASSERT_TRUE(spinUntil([&] { return !downloadDesktop->alerts.empty(); }));
    EXPECT_EQ(contentsOf(saved / "old.pdf"), "old");
    // One entry means that only old.pdf is left, with no partial file beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(saved), fs::directory_iterator()), 1);

    // A download that completes takes the old file's place whole.
    downloadDesktop->answers = {saved / "old.pdf"};
    download();
    ASSERT_TRUE(spinUntil([&] { return !downloadDesktop->savedFiles.empty(); }));
    EXPECT_EQ(contentsOf(saved / "old.pdf"), "the report's bytes");
    EXPECT_EQ(std::distance(fs::directory_iterator(saved), fs::directory_iterator()), 1);
    server.release();
}

} // namespace
