// Screenshots through a stand-in desktop portal on a bus of the test's own, as the program
// meets it through the session bus: the desktop's picker asked for, answers taken, cancelled
// and refused, a missing portal, and the file read back.
#include "menubar-note/PortalScreenshots.hpp"
#include "platform/GLibRunLoop.hpp"
#include "tests/menubar-note/FakeScreenshotPortal.hpp"
#include "tests/menubar-note/ScreenshotTesting.hpp"
#include "tests/platform/TaskTesting.hpp"
#include "tests/support/MainContextWait.hpp"
#include "tests/support/PrivateBus.hpp"
#include "tests/support/TempFolder.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include <sys/stat.h>

namespace quorin::menunote {
namespace {

using quorin::testing::FakeScreenshotPortal;
using quorin::testing::iterateUntil;
using Kind = ScreenshotOutcome::Kind;

// The path must be absolute: g_filename_to_uri returns null for a relative one. The string it
// returns belongs to the caller, so it is copied and then freed.
std::string uriOf(const std::filesystem::path& path) {
    gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
    std::string made = uri;
    g_free(uri);
    return made;
}

// The stream is a temporary that closes at the end of the statement, so the file is complete when
// this returns.
void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Checks the mapping on its own, with hand-made errors and no bus. A cancel or a closed connection
// ends quietly as nothing, while a failure or an absent service counts as not allowed.
TEST(PortalOutcome, RefusalsAndAMissingPortalAreNotAllowedCancelsAreNothing) {
    const struct {
        GQuark domain;
        int code;
        Kind kind;
    } cases[] = {
        {G_IO_ERROR, G_IO_ERROR_CANCELLED, Kind::nothing},
        {G_IO_ERROR, G_IO_ERROR_FAILED, Kind::notAllowed},
        {G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN, Kind::notAllowed},
        {G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD, Kind::notAllowed},
        {G_DBUS_ERROR, G_DBUS_ERROR_ACCESS_DENIED, Kind::notAllowed},
        {G_IO_ERROR, G_IO_ERROR_CLOSED, Kind::nothing},
    };
    for (const auto& row : cases) {
        GError* error = g_error_new_literal(row.domain, row.code, "portal");
        EXPECT_EQ(portalOutcome(error), row.kind) << g_quark_to_string(row.domain) << " " << row.code;
        // The test still owns the error after portalOutcome has looked at it.
        g_error_free(error);
    }
    // No error at all means the portal succeeded.
    EXPECT_EQ(portalOutcome(nullptr), Kind::image);
}

TEST(ScreenshotFile, OnlyLocalPngAndJpegFilesWithinTheLimitsAreRead) {
    quorin::testing::TempFolder folder;
    PixbufCodec codec;
    const auto image = quorin::testing::gradient(30, 20);
    writeFile(folder.path / "shot.png", *codec.data(image, ImageType::png, 1));
    writeFile(folder.path / "shot.jpg", *codec.data(image, ImageType::jpeg, 0.85));
    writeFile(folder.path / "notes.txt", "not a picture");
    // A picture wider than anything decoded here, cheap to make.
    writeFile(folder.path / "wide.png",
              *codec.data(quorin::testing::gradient(largestDecodedSide + 1, 1), ImageType::png, 1));
    // Opening a pipe for reading normally waits for a writer, and none ever comes here. The file's
    // type has to be checked without such a wait, or this test would hang.
    ASSERT_EQ(::mkfifo((folder.path / "pipe.png").c_str(), 0600), 0);
    const auto png = screenshotAt(uriOf(folder.path / "shot.png"));
    ASSERT_TRUE(png);
    // PNG keeps every pixel, so the bytes can be compared exactly. JPEG does not, so only the
    // width is checked for it below.
    EXPECT_EQ(png->rgba, image.rgba);
    const auto jpeg = screenshotAt(uriOf(folder.path / "shot.jpg"));
    ASSERT_TRUE(jpeg);
    EXPECT_EQ(jpeg->width, 30);
    // Each of these fails in its own way: not an image, absent, too wide, a pipe, a folder, a
    // remote address, a name without a scheme, and an empty string.
    for (const std::string& uri :
         {uriOf(folder.path / "notes.txt"), uriOf(folder.path / "missing.png"),
          uriOf(folder.path / "wide.png"), uriOf(folder.path / "pipe.png"), uriOf(folder.path),
          std::string("https://example.com/shot.png"), std::string("shot.png"), std::string()})
        EXPECT_FALSE(screenshotAt(uri)) << uri;
}

TEST(PortalScreenshotsWithoutABus, CaptureIsNotAllowed) {
    const char* shared = g_getenv("DBUS_SESSION_BUS_ADDRESS");
    // Copied into a string because the pointer from g_getenv may stop being valid once the
    // variable is changed.
    const std::optional<std::string> kept = shared ? std::optional<std::string>(shared) : std::nullopt;
    // Nothing listens at this path, so connecting to the session bus has to fail.
    g_setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/quorin-test-bus", TRUE);
    GLibRunLoop loop;
    WorkQueue work{"portal-screenshots-test", 1};
    PortalScreenshots screenshots(loop, work);
    quorin::testing::Outcome<ScreenshotOutcome> outcome;
    spawn(loop, quorin::testing::capture(screenshots.capture(), outcome));
    // Deliberately not fatal: the variable below must be put back even when the wait runs out, or
    // later tests would inherit the dead address.
    EXPECT_TRUE(iterateUntil([&] { return outcome.done; }));
    if (kept)
        g_setenv("DBUS_SESSION_BUS_ADDRESS", kept->c_str(), TRUE);
    else
        g_unsetenv("DBUS_SESSION_BUS_ADDRESS");
    ASSERT_TRUE(outcome.value);
    EXPECT_EQ(outcome.value->kind, Kind::notAllowed);
    EXPECT_FALSE(screenshots.isCapturing());
}

class PortalScreenshotsTest : public ::testing::Test {
  protected:
    PortalScreenshotsTest() {
        if (const char* shared = g_getenv("DBUS_SESSION_BUS_ADDRESS")) sharedBus = shared;
        // The address is set before the connection is opened, since GLib looks it up at that
        // moment.
        g_setenv("DBUS_SESSION_BUS_ADDRESS", bus.address().c_str(), TRUE);
        session = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
        // The test's bus ends before the process does.
        if (session) g_dbus_connection_set_exit_on_close(session, FALSE);
    }
    // The service goes first, and the loop runs once so that whatever its end set off is finished
    // while the connection is still open. Only then is the connection closed and the old address
    // restored.
    ~PortalScreenshotsTest() override {
        screenshots.reset();
        quorin::testing::iterateReady();
        if (session) {
            g_dbus_connection_close_sync(session, nullptr, nullptr);
            g_object_unref(session);
            // The news of the closing holds the connection until it is told; only then does the
            // next test get a session bus of its own.
            quorin::testing::iterateReady();
        }
        if (sharedBus)
            g_setenv("DBUS_SESSION_BUS_ADDRESS", sharedBus->c_str(), TRUE);
        else
            g_unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }

    // The connection is checked here because gtest's fatal assertions cannot be used in a
    // constructor.
    void SetUp() override {
        ASSERT_TRUE(session);
        // The session bus of this process is the test's own.
        GDBusConnection* probe = bus.connect();
        // Asks the private bus, over a separate connection, whether it knows the session
        // connection's unique name. If GLib had handed back an older connection, the tests would
        // be talking to some other bus.
        GVariant* owned = g_dbus_connection_call_sync(
            probe, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
            g_variant_new("(s)", g_dbus_connection_get_unique_name(session)), G_VARIANT_TYPE("(b)"),
            G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
        g_object_unref(probe);
        ASSERT_TRUE(owned);
        gboolean has = FALSE;
        g_variant_get(owned, "(b)", &has);
        g_variant_unref(owned);
        ASSERT_TRUE(has);
    }

    using Captured = quorin::testing::Outcome<ScreenshotOutcome>;
    // Returns before the capture is over. The result is written into outcome later, so outcome
    // must stay alive until it is done.
    void start(Captured& outcome) { spawn(loop, quorin::testing::capture(screenshots->capture(), outcome)); }
    // Counts every request since this portal was made, not only new ones. Without a portal the
    // condition stays false and the wait runs out.
    bool waitForRequests(std::size_t count) {
        return iterateUntil([&] { return portal && portal->requests().size() >= count; });
    }

    // Comes first among the members because the portal needs its address, and so it is also
    // destroyed last.
    quorin::testing::PrivateBus bus;
    std::optional<std::string> sharedBus;
    GDBusConnection* session = nullptr;
    GLibRunLoop loop;
    WorkQueue work{"portal-screenshots-test", 1};
    quorin::testing::TempFolder folder;
    std::unique_ptr<FakeScreenshotPortal> portal = std::make_unique<FakeScreenshotPortal>(bus.address());
    // Built before the constructor body sets the bus address, so it must not open the session bus
    // until a capture starts.
    std::unique_ptr<PortalScreenshots> screenshots = std::make_unique<PortalScreenshots>(loop, work);
};

TEST_F(PortalScreenshotsTest, AnInteractiveRequestAnsweredWithAFileGivesItsPicture) {
    PixbufCodec codec;
    const auto image = quorin::testing::gradient(64, 40);
    writeFile(folder.path / "Screenshot.png", *codec.data(image, ImageType::png, 1));
    Captured outcome;
    start(outcome);
    // The portal must have the request before it can be answered by index.
    ASSERT_TRUE(waitForRequests(1));
    EXPECT_TRUE(screenshots->isCapturing());
    const auto request = portal->requests().front();
    EXPECT_TRUE(request.interactive) << "the desktop's own picker";
    EXPECT_EQ(request.parentWindow, "");
    // The index is the request's place in the order of arrival.
    portal->answer(0, FakeScreenshotPortal::taken, uriOf(folder.path / "Screenshot.png"));
    ASSERT_TRUE(iterateUntil([&] { return outcome.done; }));
    ASSERT_TRUE(outcome.value);
    EXPECT_EQ(outcome.value->kind, Kind::image);
    EXPECT_EQ(outcome.value->image.width, 64);
    EXPECT_EQ(outcome.value->image.rgba, image.rgba);
    EXPECT_FALSE(screenshots->isCapturing());
    EXPECT_TRUE(std::filesystem::exists(folder.path / "Screenshot.png")) << "the portal's file stays";
}

TEST_F(PortalScreenshotsTest, AnswersOtherThanAPictureAndUnreadableFiles) {
    // Starts with the genuine PNG signature but has no image after it, so it gets past a check of
    // the first bytes and must be turned down when decoded.
    writeFile(folder.path / "broken.png", "\x89PNG\r\n\x1a\nbroken");
    const struct {
        const char* what;
        std::uint32_t response;
        std::string uri;
        Kind kind;
    } cases[] = {
        {"the user cancels", FakeScreenshotPortal::cancelled, "", Kind::nothing},
        {"the portal refuses", FakeScreenshotPortal::refused, "", Kind::notAllowed},
        {"taken, but no file", FakeScreenshotPortal::taken, uriOf(folder.path / "gone.png"), Kind::nothing},
        {"taken, but not a picture", FakeScreenshotPortal::taken, uriOf(folder.path / "broken.png"),
         Kind::nothing},
        {"taken, somewhere not local", FakeScreenshotPortal::taken, "https://example.com/a.png",
         Kind::nothing},
    };
    // The portal keeps its old requests, so the count grows from row to row: the third row waits
    // for 3 requests and answers number 2. All rows share one service, which also shows that each
    // outcome leaves it ready for the next.
    std::size_t asked = 0;
    for (const auto& row : cases) {
        Captured outcome;
        start(outcome);
        ASSERT_TRUE(waitForRequests(asked + 1)) << row.what;
        portal->answer(asked++, row.response, row.uri);
        ASSERT_TRUE(iterateUntil([&] { return outcome.done; })) << row.what;
        ASSERT_TRUE(outcome.value) << row.what;
        EXPECT_EQ(outcome.value->kind, row.kind) << row.what;
        EXPECT_FALSE(screenshots->isCapturing()) << row.what;
    }
}

// The second capture has to end by itself, without any answer from the portal, and must not
// disturb the first, which still gets its picture afterwards.
TEST_F(PortalScreenshotsTest, ASecondCaptureWhileOneRunsIsNothingAndLeavesTheFirst) {
    writeFile(folder.path / "a.png", *PixbufCodec().data(quorin::testing::gradient(8, 8), ImageType::png, 1));
    Captured first;
    Captured second;
    start(first);
    ASSERT_TRUE(waitForRequests(1));
    start(second);
    ASSERT_TRUE(iterateUntil([&] { return second.done; }));
    EXPECT_EQ(second.value->kind, Kind::nothing);
    // Still waiting, because the portal has not been answered yet.
    EXPECT_FALSE(first.done);
    EXPECT_EQ(portal->requests().size(), 1u) << "no second request";
    portal->answer(0, FakeScreenshotPortal::taken, uriOf(folder.path / "a.png"));
    ASSERT_TRUE(iterateUntil([&] { return first.done; }));
    EXPECT_EQ(first.value->kind, Kind::image);
}

TEST_F(PortalScreenshotsTest, WithoutAPortalCaptureIsNotAllowedAndALaterOneStillAsks) {
    // The bus keeps running; only the service on it is gone. This differs from the test without a
    // bus, where connecting already fails.
    portal.reset();
    Captured outcome;
    start(outcome);
    ASSERT_TRUE(iterateUntil([&] { return outcome.done; }));
    EXPECT_EQ(outcome.value->kind, Kind::notAllowed);
    EXPECT_FALSE(screenshots->isCapturing());
    // A new portal starts with an empty list, so the next request is again number 0.
    portal = std::make_unique<FakeScreenshotPortal>(bus.address());
    Captured again;
    start(again);
    ASSERT_TRUE(waitForRequests(1)) << "a refusal blocks nothing";
    portal->answer(0, FakeScreenshotPortal::cancelled);
    ASSERT_TRUE(iterateUntil([&] { return again.done; }));
    EXPECT_EQ(again.value->kind, Kind::nothing);
}

// Destroying the service in the middle of a capture must still complete the waiting task, with
// nothing as its result, rather than leave it suspended for good.
TEST_F(PortalScreenshotsTest, AServiceGoneWhileThePortalAsksWithdrawsTheRequest) {
    Captured outcome;
    start(outcome);
    ASSERT_TRUE(waitForRequests(1));
    screenshots.reset();
    ASSERT_TRUE(iterateUntil([&] { return outcome.done; }));
    EXPECT_EQ(outcome.value->kind, Kind::nothing);
    // A late answer reaches nobody.
    portal->answer(0, FakeScreenshotPortal::taken, "file:///nowhere.png");
    // Runs whatever the late answer set off, so a handler left behind by the destroyed service
    // would be reached inside this test.
    quorin::testing::iterateReady();
}

} // namespace
} // namespace quorin::menunote
