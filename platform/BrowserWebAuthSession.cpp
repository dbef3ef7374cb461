/*
 * Runs sign-ins through an external browser, keeping each waiting flow in a map under its state.
 * start() registers the flow, opens the page and suspends; deliver() matches an incoming address
 * to a flow and answers it, while end() answers with nothing when the page fails to open. Both
 * take the flow out of the map before they answer, and the coroutine then resumes from the run
 * loop.
 */
#include "platform/BrowserWebAuthSession.hpp"

#include "platform/Log.hpp"

#include <gio/gio.h>

#include <memory>

namespace quorin {

namespace {

const Log webAuthLog{"com.quorin.platform", "web-auth"};

// Changes ASCII letters only, whatever the locale. Both sides of the scheme comparison pass
// through here, so case does not matter.
std::string lowered(std::string text) {
    for (auto& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

struct Callback {
    std::string scheme;
    std::optional<std::string> state;
};

// The scheme and the first "state" item of an address; nothing when it does not parse.
std::optional<Callback> readCallback(const std::string& address) {
    // Keeps the query's percent escapes, so that an escaped '&' inside a value does not split it;
    // the iterator below decodes each item afterwards.
    GUri* uri = g_uri_parse(address.c_str(), G_URI_FLAGS_ENCODED, nullptr);
    if (!uri) return std::nullopt;
    Callback callback{lowered(g_uri_get_scheme(uri)), std::nullopt};
    if (const char* query = g_uri_get_query(uri)) {
        GUriParamsIter items;
        g_uri_params_iter_init(&items, query, -1, "&", G_URI_PARAMS_NONE);
        gchar* name = nullptr;
        gchar* value = nullptr;
        while (!callback.state && g_uri_params_iter_next(&items, &name, &value, nullptr)) {
            if (name && value && std::string_view(name) == "state") callback.state = value;
            g_free(name);
            g_free(value);
        }
    }
    g_uri_unref(uri);
    return callback;
}

} // namespace

BrowserWebAuthSession::UriOpener BrowserWebAuthSession::defaultBrowser() {
    return [](const std::string& uri, std::function<void(bool)> done) {
        // The C callback carries only a pointer, so the function lives on the heap until the
        // callback takes ownership of it.
        auto* held = new std::function<void(bool)>(std::move(done));
        g_app_info_launch_default_for_uri_async(
            uri.c_str(), nullptr, nullptr,
            [](GObject*, GAsyncResult* result, gpointer data) {
                const std::unique_ptr<std::function<void(bool)>> finish(
                    static_cast<std::function<void(bool)>*>(data));
                GError* error = nullptr;
                const bool opened = g_app_info_launch_default_for_uri_finish(result, &error);
                if (!opened) {
                    webAuthLog.error({"The sign-in page could not be opened in a browser: ",
                                      Log::Private(error->message)});
                    g_error_free(error);
                }
                (*finish)(opened);
            },
            held);
    };
}

BrowserWebAuthSession::BrowserWebAuthSession(RunLoop& loop, UriOpener opener)
    : loop(loop), opener(std::move(opener)) {}

Task<std::optional<std::string>> BrowserWebAuthSession::start(WebAuthRequest request, CancelToken cancel) {
    // The state is the map's key, so a second flow with the same one is turned away instead of
    // replacing the first.
    if (cancel.isCancelled() || request.state.empty() || flows.contains(request.state))
        co_return std::nullopt;
    const auto id = ++flowIds;
    // The flow waits before the browser is asked: its callback can arrive before the desktop
    // says that the browser started.
    const auto wait = [this, &request, id](ReplyOnce<std::optional<std::string>> reply) {
        flows.emplace(request.state, Flow{id, lowered(request.callbackScheme), std::move(reply)});
        opener(request.url,
               [this, life = std::weak_ptr<bool>(alive), state = request.state, id](bool opened) {
                   if (!opened && life.lock()) end(state, id);
               });
    };
    std::optional<std::string> callback;
    try {
        callback = co_await awaitReply<std::optional<std::string>>(loop, wait, cancel);
    } catch (const Cancelled&) {
    }
    // An answered flow is already out of the map, and another start may have taken its state
    // before this resumes; the id keeps that newer flow in place.
    if (const auto left = flows.find(request.state); left != flows.end() && left->second.id == id)
        flows.erase(left);
    co_return callback;
}

void BrowserWebAuthSession::end(const std::string& state, std::uint64_t id) {
    const auto found = flows.find(state);
    if (found == flows.end() || found->second.id != id) return;
    const auto reply = std::move(found->second.reply);
    flows.erase(found);
    reply(std::nullopt);
}

bool BrowserWebAuthSession::deliver(const std::string& callbackUrl) {
    const auto callback = readCallback(callbackUrl);
    if (!callback || !callback->state) return false;
    const auto found = flows.find(*callback->state);
    // A matching state under another scheme leaves the flow waiting.
    if (found == flows.end() || found->second.scheme != callback->scheme) return false;
    // Taken out first, because erasing the flow destroys the reply it holds.
    const auto reply = std::move(found->second.reply);
    flows.erase(found);
    reply(callbackUrl);
    return true;
}

} // namespace quorin
