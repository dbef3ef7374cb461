// The desktop's previewer on a bus of the test's own: a stand-in takes its name and keeps the
// files it is asked to show.
#include "platform/NautilusPreviewer.hpp"

#include "platform/testing/ScriptedPreviewer.hpp"
#include "tests/support/BusService.hpp"
#include "tests/support/MainContextWait.hpp"
#include "tests/support/PrivateBus.hpp"

#include <gtest/gtest.h>

#include <mutex>

using namespace quorin;
using namespace quorin::testing;

namespace {

// GtkDirectionType, as the previewer reports its arrow keys.
constexpr guint32 left = 4;
constexpr guint32 right = 5;

// Answers on the bus under the previewer's own name and object path. The mutex guards the list and
// the counter, which the bus handler writes and the test reads.
class FakePreviewer {
  public:
    explicit FakePreviewer(const std::string& address) : service(address) {
        // The object is served before the name is taken, so whoever sees the name appear can
        // already call its methods.
        service.serve(
            NautilusPreviewer::objectPath, R"(<node>
            <interface name="org.gnome.NautilusPreviewer">
              <method name="ShowFile">
                <arg type="s" name="uri" direction="in"/>
                <arg type="i" name="xid" direction="in"/>
                <arg type="b" name="closeIfShown" direction="in"/>
              </method>
              <method name="Close"/>
              <signal name="SelectionEvent"><arg type="u" name="direction"/></signal>
            </interface></node>)",
            [this](const std::string& method, GVariant* parameters, GDBusMethodInvocation* invocation) {
                std::lock_guard lock(mutex);
                if (method == "ShowFile") {
                    const char* uri = nullptr;
                    gint32 xid = 0;
                    gboolean closeIfShown = FALSE;
                    // The & in the format borrows the string from parameters instead of copying
                    // it, so there is nothing to free, but it has to be copied into the list while
                    // the call lasts.
                    g_variant_get(parameters, "(&sib)", &uri, &xid, &closeIfShown);
                    shownUris.emplace_back(uri);
                } else {
                    // The interface declares only two methods, so whatever is not ShowFile is
                    // Close.
                    ++closeCalls;
                }
                // Neither method returns a value, but the caller still needs the empty reply to
                // complete its call.
                g_dbus_method_invocation_return_value(invocation, nullptr);
            });
        service.own(NautilusPreviewer::busName);
    }

    // Gives out a copy made under the lock, so a test can compare it while further calls come in.
    std::vector<std::string> shown() {
        std::lock_guard lock(mutex);
        return shownUris;
    }
    int closes() {
        std::lock_guard lock(mutex);
        return closeCalls;
    }
    void press(guint32 direction) {
        service.emit(NautilusPreviewer::objectPath, NautilusPreviewer::interfaceName, "SelectionEvent",
                     g_variant_new("(u)", direction));
    }

  private:
    BusService service;
    std::mutex mutex;
    std::vector<std::string> shownUris;
    int closeCalls = 0;
};

// Escapes the path the way GLib does, for example a space as %20, so expected values match what is
// sent over the bus. The path must be absolute; GLib's string is copied and then freed.
std::string uriOf(const char* path) {
    char* uri = g_filename_to_uri(path, nullptr, nullptr);
    std::string made = uri;
    g_free(uri);
    return made;
}

// Gives each test a bus of its own, a connection to it and a previewer with a scripted fallback
// window.
class NautilusPreviewerTest : public ::testing::Test {
  protected:
    ~NautilusPreviewerTest() override {
        // The previewer goes first, while its connection still exists. Callbacks that are already
        // waiting in the main context then get their turn before the connection is released.
        previewer.reset();
        iterateReady();
        g_object_unref(connection);
    }

    // The order of these members matters: the connection is made from the bus, and the previewer
    // is built from the connection and the fallback.
    PrivateBus bus;
    GDBusConnection* connection = bus.connect();
    ScriptedPreviewer fallback;
    std::unique_ptr<NautilusPreviewer> previewer = std::make_unique<NautilusPreviewer>(connection, fallback);
    bool closed = false;
};

TEST_F(NautilusPreviewerTest, TheDesktopsPreviewerShowsTheFilesAndItsArrowKeysStepThroughThem) {
    FakePreviewer desktop(bus.address());
    flush(connection);
    previewer->show({"/tmp/preview/a.png", "/tmp/preview/b 2.txt"}, nullptr, [this] { closed = true; });
    ASSERT_TRUE(iterateUntil([&] { return desktop.shown().size() == 1; }));
    EXPECT_EQ(desktop.shown()[0], uriOf("/tmp/preview/a.png"));

    // Starting at a.png, the first right shows b 2.txt, the second finds no further file and sends
    // nothing, and left goes back to a.png. That makes three calls in all, not four.
    for (guint32 direction : {right, right, left})
        desktop.press(direction);
    ASSERT_TRUE(iterateUntil([&] { return desktop.shown().size() == 3; }));
    // Past the last file nothing more is shown.
    EXPECT_EQ(desktop.shown(),
              (std::vector<std::string>{uriOf("/tmp/preview/a.png"), uriOf("/tmp/preview/b 2.txt"),
                                        uriOf("/tmp/preview/a.png")}));
    EXPECT_TRUE(fallback.shown().empty());

    previewer->close();
    ASSERT_TRUE(iterateUntil([&] { return desktop.closes() == 1; }));
    // Closing from our side does not run the callback.
    EXPECT_FALSE(closed);
}

TEST_F(NautilusPreviewerTest, WithoutItOnTheBusOurOwnWindowShowsThePreview) {
    previewer->show({"/tmp/preview/a.pdf"}, nullptr, [this] { closed = true; });
    // No one owns the previewer's name here. The fallback takes over only after the main context
    // has run, hence the wait.
    ASSERT_TRUE(iterateUntil([&] { return fallback.shown().size() == 1; }));
    EXPECT_EQ(fallback.shown()[0].files, (std::vector<std::filesystem::path>{"/tmp/preview/a.pdf"}));
    // The callback given to show is passed on to the fallback, so the user closing that window
    // sets the flag.
    ASSERT_TRUE(fallback.closeByUser());
    EXPECT_TRUE(closed);
}

TEST_F(NautilusPreviewerTest, WithoutABusOurOwnWindowShowsThePreview) {
    // With no connection there is nothing to wait for: the fallback is asked within show itself,
    // without iterating the main context.
    NautilusPreviewer alone(nullptr, fallback);
    alone.show({"/tmp/preview/a.txt"}, nullptr, [] {});
    ASSERT_EQ(fallback.shown().size(), 1u);
    EXPECT_EQ(fallback.shown()[0].files, (std::vector<std::filesystem::path>{"/tmp/preview/a.txt"}));
}

} // namespace
