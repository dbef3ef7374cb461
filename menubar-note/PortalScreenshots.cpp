/*
 * Asks the desktop portal for a screenshot, waits for the answer, then has the file it names read
 * and decoded on the work queue. capture admits one request at a time and turns an exception into
 * a default outcome. Inside it, run creates the portal object when needed and awaits first ask and
 * then the file. The busy flag is shared with the running coroutine, so clearing it does not
 * depend on the service still existing.
 */
#include "menubar-note/PortalScreenshots.hpp"
#include "platform/Awaitables.hpp"

#include <libportal-gtk4/portal-gtk4.h>
#include <libportal/portal.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace quorin::menunote {
namespace {

using Kind = ScreenshotOutcome::Kind;

struct Freed {
    void operator()(gchar* text) const { g_free(text); }
};

} // namespace

ScreenshotOutcome::Kind portalOutcome(const GError* error) {
    if (!error) return Kind::image;
    // Covers both a picker the user dismissed and a request withdrawn by the destructor through
    // the cancellable.
    if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) return Kind::nothing;
    // The portal answered that it would not take one.
    if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_FAILED)) return Kind::notAllowed;
    // No portal on the bus, or one without screenshots.
    if (error->domain == G_DBUS_ERROR) return Kind::notAllowed;
    return Kind::nothing;
}

std::optional<Pixels> screenshotAt(const std::string& uri) {
    std::unique_ptr<gchar, Freed> scheme(g_uri_parse_scheme(uri.c_str()));
    // Schemes are compared without regard to case, so "FILE:" passes too; text without a scheme
    // gives null and is turned away.
    if (!scheme || g_ascii_strcasecmp(scheme.get(), "file") != 0) return std::nullopt;
    std::unique_ptr<gchar, Freed> path(g_filename_from_uri(uri.c_str(), nullptr, nullptr));
    if (!path) return std::nullopt;
    // Only a plain file: a pipe or a device would hold the reading thread.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path.get(), error)) return std::nullopt;
    std::ifstream in(path.get(), std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes;
    char block[65536];
    // The last block is usually short: read then reports failure, but gcount still holds the bytes
    // that arrived. A file of 70000 bytes comes as 65536 and then 4464; the next read yields 0 and
    // ends the loop.
    while (in.read(block, sizeof block) || in.gcount() > 0) {
        bytes.append(block, static_cast<std::size_t>(in.gcount()));
        // Checked while reading, so a file that grows meanwhile is still held to the limit, give
        // or take one block.
        if (bytes.size() > largestScreenshotFile) return std::nullopt;
    }
    return PixbufCodec::decode(bytes);
}

PortalScreenshots::PortalScreenshots(RunLoop& loop, WorkQueue& work, std::function<GtkWindow*()> parent)
    : loop(loop), work(work), parent(std::move(parent)) {}

PortalScreenshots::~PortalScreenshots() {
    // Cancelling comes before the references are dropped. The portal's callback may still run
    // afterwards; it uses only the source object and its own heap copy of the reply, not this
    // service.
    g_cancellable_cancel(cancellable);
    g_object_unref(cancellable);
    if (portal) g_object_unref(portal);
    if (bus) g_object_unref(bus);
}

Task<ScreenshotOutcome> PortalScreenshots::capture() {
    // A second call during a capture returns at once and leaves the flag alone, since the flag
    // belongs to the first call.
    if (*capturing) co_return ScreenshotOutcome{};
    *capturing = true;
    ScreenshotOutcome outcome;
    try {
        outcome = co_await run(capturing);
    } catch (...) {
        outcome = {};
    }
    // The service may be gone by now; the flag it shared is not.
    co_return outcome;
}

Task<ScreenshotOutcome> PortalScreenshots::run(std::shared_ptr<bool> busy) {
    // Clears the flag on each way out of run, by return or by exception; otherwise later captures
    // would be refused.
    struct Done {
        std::shared_ptr<bool> busy;
        ~Done() { *busy = false; }
    } done{busy};
    if (!portal) {
        // The portal object takes the session bus for granted; without one there is no portal.
        GError* error = nullptr;
        // This waits for the bus on the calling thread. If it fails, portal stays null and the
        // next capture tries again.
        bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
        g_clear_error(&error);
        if (bus) portal = G_OBJECT(xdp_portal_new());
    }
    if (!portal) co_return ScreenshotOutcome{Kind::notAllowed, {}};
    const auto answer = co_await ask();
    if (answer.kind != Kind::image) co_return ScreenshotOutcome{answer.kind, {}};
    const std::string uri = answer.uri;
    auto start = [this, uri](ReplyOnce<std::optional<Pixels>> reply) {
        // The posted job holds its own copies of the address and the reply and does not refer to
        // the service, so the file can be read on another thread.
        work.post([reply, uri] { reply(screenshotAt(uri)); });
    };
    auto image = co_await awaitReply<std::optional<Pixels>>(loop, start);
    if (!image) co_return ScreenshotOutcome{};
    co_return ScreenshotOutcome{Kind::image, std::move(*image)};
}

Task<PortalScreenshots::Answer> PortalScreenshots::ask() {
    auto start = [this](ReplyOnce<Answer> reply) {
        XdpParent* owner = nullptr;
        if (parent)
            if (GtkWindow* window = parent()) owner = xdp_parent_new_gtk(window);
        // The reply outlives the service when the portal answers late.
        auto* pending = new ReplyOnce<Answer>(reply);
        xdp_portal_take_screenshot(
            XDP_PORTAL(portal), owner, XDP_SCREENSHOT_FLAG_INTERACTIVE, cancellable,
            [](GObject* source, GAsyncResult* result, gpointer data) {
                // Takes back ownership of the reply allocated in ask, so it is freed when the
                // callback ends.
                std::unique_ptr<ReplyOnce<Answer>> answer(static_cast<ReplyOnce<Answer>*>(data));
                GError* error = nullptr;
                std::unique_ptr<gchar, Freed> uri(
                    xdp_portal_take_screenshot_finish(XDP_PORTAL(source), result, &error));
                // The error is classified before it is cleared, as portalOutcome reads its domain
                // and code.
                const auto kind = portalOutcome(error);
                g_clear_error(&error);
                (*answer)(Answer{kind, uri && kind == Kind::image ? std::string(uri.get()) : std::string()});
            },
            pending);
        if (owner) xdp_parent_free(owner);
    };
    co_return co_await awaitReply<Answer>(loop, start);
}

} // namespace quorin::menunote
