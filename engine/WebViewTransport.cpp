/*
 * Carries requests into a web page and batches back out. A call checks the page's origin,
 * evaluates the fixed script with the request as an argument, and turns the outcome into a text or
 * an EngineFailure. Incoming messages pass through a weakly held link to the transport, which
 * checks the sender and the page before handing the text to onBatch. Neither direction keeps the
 * web view alive between steps, so each one locks the weak pointer again.
 */
#include "engine/WebViewTransport.hpp"

#include "engine/EngineFailure.hpp"
#include "engine/contract/ContractCatalog.hpp"
#include "platform/Awaitables.hpp"

#include <glib.h>

namespace quorin {

namespace {

using contract::EngineContract::engineGlobal;
using contract::EngineContract::markerGlobal;
using contract::EngineContract::messageHandler;

// Ports that an origin leaves out because the scheme implies them.
bool isDefaultPort(std::string_view scheme, int port) {
    // Port 443 is implied for https but not for http, so http with port 443 keeps its port and is
    // a different origin.
    return (scheme == "http" && port == 80) || (scheme == "https" && port == 443);
}

// The evaluation's answer end. A web view that drops the completion without calling it has
// lost its page: the call ends with pageGone rather than waiting for ever.
struct PendingReply {
    explicit PendingReply(ReplyOnce<Evaluation> reply) : reply(std::move(reply)) {}
    PendingReply(const PendingReply&) = delete;
    PendingReply& operator=(const PendingReply&) = delete;
    // This also runs after an ordinary answer, so it relies on the first answer being the one that
    // counts.
    ~PendingReply() { reply.fail(std::make_exception_ptr(EngineFailure::pageGone())); }

    ReplyOnce<Evaluation> reply;
};

} // namespace

const WebViewTransport::Origin WebViewTransport::Origin::mac{"app", "quorin", 0};

std::optional<WebViewTransport::Origin> WebViewTransport::Origin::of(const std::string& uri) {
    GUri* parsed = g_uri_parse(uri.c_str(), G_URI_FLAGS_NONE, nullptr);
    if (!parsed) return std::nullopt;
    const char* scheme = g_uri_get_scheme(parsed);
    const char* host = g_uri_get_host(parsed);
    std::optional<Origin> origin;
    if (scheme && host && *host) {
        int port = g_uri_get_port(parsed);
        // GLib gives -1 when the address names no port. An https address without a port and one
        // with 443 both become port 0, while 8443 stays 8443, so equal origins compare equal in
        // the allowed set.
        origin = Origin{scheme, host, port < 0 || isDefaultPort(scheme, port) ? 0 : port};
    }
    // The scheme and host pointers belong to the parsed address. Origin has copied them into its
    // own strings by now, so they may be released.
    g_uri_unref(parsed);
    return origin;
}

WebViewTransport::WebViewTransport(std::weak_ptr<WebView> webView, std::set<Origin> allowed,
                                   std::string world, RunLoop& loop)
    : view(std::move(webView)), allowed(std::move(allowed)), scriptWorld(std::move(world)), loop(loop),
      link(std::make_shared<Link>(Link{this})) {
    auto attached = view.lock();
    if (!attached) return;
    const std::string name(messageHandler);
    // The earlier sink under this name and world goes first, so that this transport's sink takes
    // its place.
    attached->removeMessageSink(name, scriptWorld);
    attached->addMessageSink(name, scriptWorld,
                             [weak = std::weak_ptr<Link>(link)](const ScriptMessage& message) {
                                 // The raw owner pointer is used only while the link can be
                                 // locked. The transport holds the link, so after detach() or
                                 // destruction a late message finds nothing and is dropped.
                                 if (auto alive = weak.lock()) alive->owner->receive(message);
                             });
}

const std::string& WebViewTransport::requestScript() {
    // When the page has no engine the script returns null, which call() reports as notReady
    // because it is not a string.
    static const std::string script = "if (!window." + std::string(engineGlobal) +
                                      ") { return null; } return await window." + std::string(engineGlobal) +
                                      ".handle(m);";
    return script;
}

Task<std::string> WebViewTransport::call(std::string request) {
    {
        // The strong reference ends with this block, so a waiting call does not keep the web view
        // alive.
        auto current = view.lock();
        if (!current) throw EngineFailure::pageGone();
        if (!showsAllowedOrigin(*current)) throw EngineFailure::notReady();
    }
    auto arguments = std::make_shared<json::Json>(json::Json::object());
    (*arguments)["m"] = std::move(request);
    // The transport's fields are read here, before the wait: the call may outlive it.
    auto start = [weak = view, arguments, world = scriptWorld](ReplyOnce<Evaluation> reply) {
        // The view is locked again because it may have gone since the check above; the failure
        // goes through the reply, which the awaiting call receives as an exception.
        auto current = weak.lock();
        if (!current) {
            reply.fail(std::make_exception_ptr(EngineFailure::pageGone()));
            return;
        }
        // Once this function returns, the completion callback is what holds the pending reply. If
        // the web view discards the callback uncalled, the last reference goes and the destructor
        // ends the call.
        auto pending = std::make_shared<PendingReply>(reply);
        current->evaluateFunction(requestScript(), *arguments, world,
                                  [pending](Evaluation outcome) { pending->reply(std::move(outcome)); });
    };
    Evaluation outcome = co_await awaitReply<Evaluation>(loop, start);
    switch (outcome.failure) {
    case Evaluation::Failure::pageGone:
        throw EngineFailure::pageGone();
    case Evaluation::Failure::script:
        throw EngineFailure::transport(std::move(outcome.message));
    case Evaluation::Failure::none:
        break;
    }
    // A script that ran without error can still yield null or another non-text value, and get_ref
    // below needs a string.
    if (!outcome.value.is_string()) throw EngineFailure::notReady();
    co_return std::move(outcome.value.get_ref<std::string&>());
}

void WebViewTransport::detach() {
    if (auto attached = view.lock()) attached->removeMessageSink(std::string(messageHandler), scriptWorld);
    // Dropping the link also stops a message whose sink is still called after the removal, since
    // the weak pointer no longer locks.
    link.reset();
}

void WebViewTransport::pageWillReload() {
    if (onLifecycle) onLifecycle(PageLifecycle::reloading);
}

void WebViewTransport::contentProcessDidTerminate() {
    if (onLifecycle) onLifecycle(PageLifecycle::terminated);
}

std::string WebViewTransport::markerScript(const contract::NativeChromeMarker& marker) {
    std::string markerJson;
    try {
        markerJson = contract::encode(marker);
    } catch (const contract::EncodeError&) {
        // A marker that cannot be encoded becomes an empty object, so the script stays valid and
        // still sets the attribute.
        markerJson = "{}";
    }
    return "document.documentElement.setAttribute('data-native-chrome', '');window." +
           std::string(markerGlobal) + "=" + markerJson + ";";
}

bool WebViewTransport::showsAllowedOrigin(const WebView& webView) const {
    // An address without a usable origin, such as a blank page with no host, counts as not
    // allowed.
    auto origin = Origin::of(webView.currentUri());
    return origin && allowed.contains(*origin);
}

void WebViewTransport::receive(const ScriptMessage& message) {
    if (!message.sender.isMainFrame) return;
    // The whole triple must match, port included: an allowed origin with port 0 does not admit the
    // same scheme and host on port 8080.
    if (!allowed.contains(Origin{message.sender.protocol, message.sender.host, message.sender.port})) return;
    auto current = view.lock();
    if (!current || !showsAllowedOrigin(*current)) return;
    // A message without text, or one that arrives before a handler is set, is dropped and not kept
    // for later.
    if (!message.text || !onBatch) return;
    // The handler may release this transport.
    auto deliver = onBatch;
    deliver(*message.text);
}

} // namespace quorin
