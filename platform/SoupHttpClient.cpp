/*
 * Sends HTTP requests through one libsoup session and turns its callbacks into replies that
 * coroutines await. open() checks the request, wraps it in a shared SoupExchange and repeats
 * prepare, sendHead and nextRedirect until no hop follows; the exchange then moves into a
 * SoupBody, whose read() fetches one piece at a time. Time limits, refused peers, dropped bodies
 * and the client's own end go through stop(), which keeps the first reason and cancels the one
 * GCancellable that all calls of the exchange share. The client holds its exchanges weakly, just
 * to detach them when it is destroyed.
 */
#include "platform/SoupHttpClient.hpp"

#include "platform/Awaitables.hpp"

#include <libsoup/soup.h>

#include <algorithm>

namespace quorin {

namespace {

// libsoup hands a body out in pieces of at most this size.
constexpr gsize pieceSize = 64 * 1024;

std::string millisecondsText(std::chrono::milliseconds limit) {
    return std::to_string(limit.count()) + " ms";
}

// The TLS domain is tested first, so failures of the secure connection keep a kind of their own;
// what is neither TLS nor a timeout counts as network.
HttpError errorOf(const GError* error) {
    if (error->domain == G_TLS_ERROR)
        return HttpError(HttpError::Kind::tls,
                         std::string("the secure connection failed: ") + error->message);
    if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT))
        return HttpError(HttpError::Kind::timeout, error->message);
    return HttpError(HttpError::Kind::network, error->message);
}

HttpHeaders headersOf(SoupMessageHeaders* fields) {
    HttpHeaders headers;
    SoupMessageHeadersIter walk;
    soup_message_headers_iter_init(&walk, fields);
    const char* name = nullptr;
    const char* value = nullptr;
    // A header that was sent twice is visited twice, so both values are added.
    while (soup_message_headers_iter_next(&walk, &name, &value))
        headers.add(name, value);
    return headers;
}

// The address the connection is about to be made to, through a proxy its destination when that
// is an address, as the request's rule sees it. An address that cannot be read is refused.
bool refused(GSocketConnection* connection, const std::function<bool(ByteView)>& refuses) {
    // While a connect is in progress GIO reports the address about to be used, which is what makes
    // a check before connecting possible.
    GSocketAddress* remote = g_socket_connection_get_remote_address(connection, nullptr);
    if (!remote) return true;
    GInetAddress* address = nullptr;
    // A proxy address is also an inet socket address, whose own address is the proxy's. This test
    // has to come first so that the destination is judged instead.
    if (G_IS_PROXY_ADDRESS(remote)) {
        std::string destination = g_proxy_address_get_destination_hostname(G_PROXY_ADDRESS(remote));
        // GIO parses IPv6 text without brackets: "[::1]" becomes "::1".
        if (destination.size() > 2 && destination.front() == '[' && destination.back() == ']')
            destination = destination.substr(1, destination.size() - 2);
        // Gives null when the destination is a host name.
        address = g_inet_address_new_from_string(destination.c_str());
    } else if (G_IS_INET_SOCKET_ADDRESS(remote)) {
        address =
            G_INET_ADDRESS(g_object_ref(g_inet_socket_address_get_address(G_INET_SOCKET_ADDRESS(remote))));
    }
    // Read before the unref, since remote may be gone after it.
    const bool isProxy = G_IS_PROXY_ADDRESS(remote);
    g_object_unref(remote);
    // Without an IP address there is nothing to ask the rule about: a host name behind a proxy
    // passes, a direct connection is refused.
    if (!address) return !isProxy;
    // A view into address, 4 bytes for IPv4 and 16 for IPv6, so the rule has to run before address
    // is released.
    const ByteView bytes(g_inet_address_to_bytes(address), g_inet_address_get_native_size(address));
    const bool answer = refuses(bytes);
    g_object_unref(address);
    return answer;
}

} // namespace

// One request and its redirects, shared by the task that waits on it and libsoup's callbacks,
// which keep it alive while they are pending. It ends what it started when it goes.
struct SoupExchange : std::enable_shared_from_this<SoupExchange> {
    SoupExchange(RunLoop& loop, SoupSession* session, HttpRequest request)
        : loop(loop), session(SOUP_SESSION(g_object_ref(session))), request(std::move(request)) {
        // The cancel handler holds its own reference to the cancellable and none to the exchange,
        // so it neither keeps the exchange alive nor depends on it. `this->request` is the member;
        // the parameter of that name has been moved from.
        std::shared_ptr<GCancellable> held(G_CANCELLABLE(g_object_ref(cancellable)), g_object_unref);
        registration = this->request.cancel.onCancel([held] { g_cancellable_cancel(held.get()); });
    }

    // After detach() both timer ids are zero, so the loop, which may be gone by then, is not
    // touched here.
    ~SoupExchange() {
        if (deadline != 0) loop.cancel(deadline);
        if (idle != 0) loop.cancel(idle);
        if (!ended) g_cancellable_cancel(cancellable);
        dropMessage();
        g_object_unref(cancellable);
        g_object_unref(session);
    }

    // One timer spans the whole exchange, redirects and body included, and is not restarted per
    // hop. It holds the exchange weakly, so a long limit does not keep a finished one alive.
    void startClock() {
        if (!request.timeLimit || detached) return;
        const auto limit = *request.timeLimit;
        deadline = loop.postAfter(limit, [weak = weak_from_this(), limit] {
            if (auto self = weak.lock()) {
                // A timer that has fired must not be cancelled later, so its id is cleared first.
                self->deadline = 0;
                self->stop(HttpError(HttpError::Kind::timeout, "the exchange took longer than its limit of " +
                                                                   millisecondsText(limit)));
            }
        });
    }

    // Ends the exchange from our side; what waits on it fails with the reason.
    void stop(HttpError why) {
        // The first reason wins: when a timeout is followed by abandon(), the caller still sees
        // the timeout.
        if (!stopped) stopped = std::move(why);
        g_cancellable_cancel(cancellable);
    }

    // Nobody waits for the rest: a pending call ends now rather than with its limits, or never.
    void abandon() {
        // Once the body has been read to its end nothing is pending, and there is nothing to stop.
        if (!ended) stop(HttpError(HttpError::Kind::network, "the answer was given up"));
    }

    // The client goes, and its loop may go before libsoup's last callback: the exchange fails
    // and leaves the loop alone from now on.
    void detach() {
        stop(HttpError(HttpError::Kind::network, "the HTTP client went away"));
        disarmIdle();
        if (deadline != 0) loop.cancel(std::exchange(deadline, 0));
        // From here armIdle() and startClock() post nothing, and the zeroed ids keep the
        // destructor off the loop.
        detached = true;
    }

    // Builds the message for one hop. It runs again for each redirect, first letting go of the
    // previous hop's message and its unread body.
    void prepare(const std::string& method, const std::string& url, const HttpHeaders& headers,
                 const Bytes& body) {
        dropMessage();
        message = soup_message_new(method.c_str(), url.c_str());
        if (!message) throw HttpError(HttpError::Kind::invalidRequest, "not an http or https address");
        // Redirects are ours to follow; a checked request connects afresh, so that every
        // connection it uses is one it saw being made.
        soup_message_set_flags(
            message, static_cast<SoupMessageFlags>(SOUP_MESSAGE_NO_REDIRECT |
                                                   (request.refusesPeer ? SOUP_MESSAGE_NEW_CONNECTION : 0)));
        auto* fields = soup_message_get_request_headers(message);
        for (const auto& [name, value] : headers.fields())
            soup_message_headers_append(fields, name.c_str(), value.c_str());
        // A POST with no data still gets an explicit empty body, while a plain GET or HEAD gets
        // none.
        if (!body.empty() || (method != "GET" && method != "HEAD")) {
            GBytes* bytes = g_bytes_new(body.data(), body.size());
            soup_message_set_request_body_from_bytes(message, nullptr, bytes);
            g_bytes_unref(bytes);
        }
        // The handler gets a plain pointer to the exchange, so dropMessage() has to disconnect it
        // before the exchange goes.
        if (request.refusesPeer)
            networkEvents = g_signal_connect(message, "network-event", G_CALLBACK(networkEvent), this);
    }

    // The Pending handed to libsoup owns a reference to the exchange until headArrived takes it
    // back, so the callback finds the exchange alive even if everyone else has let go.
    void sendHead(ReplyOnce<void> reply) {
        armIdle();
        soup_session_send_async(session, message, G_PRIORITY_DEFAULT, cancellable, headArrived,
                                new Pending<void>{shared_from_this(), std::move(reply)});
    }

    void readPiece(ReplyOnce<std::optional<Bytes>> reply) {
        // A limit can run out between two reads, when no call is pending to report it; the next
        // read then fails with that reason instead of starting.
        if (stopped) {
            reply.fail(std::make_exception_ptr(*stopped));
            return;
        }
        armIdle();
        g_input_stream_read_bytes_async(
            body, pieceSize, G_PRIORITY_DEFAULT, cancellable, pieceArrived,
            new Pending<std::optional<Bytes>>{shared_from_this(), std::move(reply)});
    }

    // Valid after headArrived has succeeded and before the next prepare(), which replaces the
    // message. The url is passed in, so the answer names the hop it came from.
    HttpHead head(const std::string& url) const {
        HttpHead answer;
        answer.status = static_cast<int>(soup_message_get_status(message));
        answer.headers = headersOf(soup_message_get_response_headers(message));
        answer.url = url;
        return answer;
    }

    RunLoop& loop;
    SoupSession* session;
    HttpRequest request;

  private:
    // What one libsoup call carries as its user data: a share of the exchange and the reply it
    // owes.
    template <class T> struct Pending {
        std::shared_ptr<SoupExchange> exchange;
        ReplyOnce<T> reply;
    };

    static void headArrived(GObject* source, GAsyncResult* result, gpointer data) {
        // Taking ownership at once frees the Pending on each way out, and with it possibly the
        // last reference to the exchange.
        std::unique_ptr<Pending<void>> pending(static_cast<Pending<void>*>(data));
        auto& exchange = *pending->exchange;
        exchange.disarmIdle();
        GError* error = nullptr;
        exchange.body = soup_session_send_finish(SOUP_SESSION(source), result, &error);
        if (!exchange.body) {
            pending->reply.fail(exchange.failure(error));
            g_error_free(error);
            return;
        }
        pending->reply();
    }

    // Answers a read with its piece, or with an empty optional at the end of the stream, which
    // libsoup reports as zero bytes. The bytes are copied, so the piece does not depend on the
    // GBytes.
    static void pieceArrived(GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<Pending<std::optional<Bytes>>> pending(
            static_cast<Pending<std::optional<Bytes>>*>(data));
        auto& exchange = *pending->exchange;
        exchange.disarmIdle();
        GError* error = nullptr;
        GBytes* bytes = g_input_stream_read_bytes_finish(G_INPUT_STREAM(source), result, &error);
        if (!bytes) {
            pending->reply.fail(exchange.failure(error));
            g_error_free(error);
            return;
        }
        gsize size = 0;
        const auto* start = static_cast<const std::uint8_t*>(g_bytes_get_data(bytes, &size));
        Bytes piece(start, start + size);
        g_bytes_unref(bytes);
        if (piece.empty()) {
            // Before the reply, so that a body dropped in answer to it finds the exchange ended
            // and cancels nothing.
            exchange.finish();
            pending->reply(std::optional<Bytes>());
            return;
        }
        pending->reply(std::optional<Bytes>(std::move(piece)));
    }

    // Runs for each address a connect tries, after the name has been resolved, so the rule judges
    // the actual address and not the host name. Other stages of the connect are ignored.
    static void networkEvent(SoupMessage*, GSocketClientEvent event, GIOStream* connection, gpointer data) {
        if (event != G_SOCKET_CLIENT_CONNECTING || !G_IS_SOCKET_CONNECTION(connection)) return;
        auto& exchange = *static_cast<SoupExchange*>(data);
        if (!refused(G_SOCKET_CONNECTION(connection), exchange.request.refusesPeer)) return;
        exchange.stop(HttpError(HttpError::Kind::refusedPeer, "the request may not connect to that address"));
        // Cancelling alone still lets this connect go out; a closed socket never connects.
        g_socket_close(g_socket_connection_get_socket(G_SOCKET_CONNECTION(connection)), nullptr);
    }

    // A failure of libsoup's: a stop of ours is the reason, a cancel of the caller's is Cancelled.
    std::exception_ptr failure(const GError* error) const {
        // Has to be tested first: stop() also cancels the cancellable, so both cases arrive here
        // as G_IO_ERROR_CANCELLED.
        if (stopped) return std::make_exception_ptr(*stopped);
        if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED))
            return std::make_exception_ptr(Cancelled());
        return std::make_exception_ptr(errorOf(error));
    }

    // The whole body is in: the connection may serve other requests.
    void finish() {
        // From now on abandon() and the destructor leave the cancellable alone.
        ended = true;
        if (deadline != 0) loop.cancel(std::exchange(deadline, 0));
        g_clear_object(&body);
    }

    // Starts the limit afresh for each wait on the server: with a limit of 30 s, pieces 20 s apart
    // never reach it. The callbacks disarm it, so time the reader spends between reads does not
    // count.
    void armIdle() {
        if (!request.idleLimit || detached) return;
        const auto limit = *request.idleLimit;
        idle = loop.postAfter(limit, [weak = weak_from_this(), limit] {
            if (auto self = weak.lock()) {
                self->idle = 0;
                self->stop(HttpError(HttpError::Kind::timeout,
                                     "the server sent nothing for " + millisecondsText(limit)));
            }
        });
    }

    void disarmIdle() {
        if (idle != 0) loop.cancel(std::exchange(idle, 0));
    }

    void dropMessage() {
        if (!message) return;
        // libsoup may still hold the message after our reference is gone, and a connected handler
        // would then be called with a dead exchange.
        if (networkEvents != 0) g_signal_handler_disconnect(message, std::exchange(networkEvents, 0));
        g_clear_object(&body);
        g_clear_object(&message);
    }

    // Shared by the sends and reads of every hop. Nothing resets it, so once cancelled the
    // exchange cannot go on.
    GCancellable* cancellable = g_cancellable_new();
    SoupMessage* message = nullptr;
    GInputStream* body = nullptr;
    gulong networkEvents = 0;
    // Why our side ended the exchange; empty while it runs, and also when only the caller
    // cancelled.
    std::optional<HttpError> stopped;
    RunLoop::TimerId deadline = 0;
    RunLoop::TimerId idle = 0;
    CancelRegistration registration;
    // Set once the body has been read to its end, not when the head arrives.
    bool ended = false;
    bool detached = false;
};

namespace {

// Gives the exchange up when its owner goes before handing it on: a task destroyed while it
// waits for the head leaves nothing running.
class Handover {
  public:
    explicit Handover(std::shared_ptr<SoupExchange> exchange) : exchange(std::move(exchange)) {}
    ~Handover() {
        if (exchange) exchange->abandon();
    }
    Handover(const Handover&) = delete;
    Handover& operator=(const Handover&) = delete;
    // Leaves the member null, so the destructor has nothing to give up.
    std::shared_ptr<SoupExchange> take() { return std::move(exchange); }

  private:
    std::shared_ptr<SoupExchange> exchange;
};

class SoupBody final : public HttpBody {
  public:
    explicit SoupBody(std::shared_ptr<SoupExchange> exchange) : exchange(std::move(exchange)) {}
    // Dropping a body that was not read to its end cancels the rest of the transfer.
    ~SoupBody() override { exchange->abandon(); }
    SoupBody(const SoupBody&) = delete;
    SoupBody& operator=(const SoupBody&) = delete;

    Task<std::optional<Bytes>> read() override {
        // The copied pointer keeps the exchange in place for this read even if the body object
        // goes first.
        auto start = [exchange = exchange](ReplyOnce<std::optional<Bytes>> reply) {
            exchange->readPiece(std::move(reply));
        };
        co_return co_await awaitReply<std::optional<Bytes>>(exchange->loop, start, exchange->request.cancel);
    }

  private:
    std::shared_ptr<SoupExchange> exchange;
};

} // namespace

// The zero timeout turns off libsoup's own, so the limits of each request, kept by armIdle() and
// startClock(), are the ones that apply.
SoupHttpClient::SoupHttpClient(RunLoop& loop, std::function<bool()> offline, const std::string& userAgent)
    : loop(loop), offline(std::move(offline)),
      session(soup_session_new_with_options("user-agent", userAgent.c_str(), "timeout", 0u,
                                            "max-conns-per-host", 6, nullptr)) {}

SoupHttpClient::~SoupHttpClient() {
    // Exchanges may outlive the client through a body or a pending callback, so each still alive
    // is told to fail and to leave the loop alone.
    for (auto& weak : underWay)
        if (auto exchange = weak.lock()) exchange->detach();
    g_object_unref(session);
}

// Follows redirects until an answer is final and returns its head with a body still to be read.
// The checks come before the exchange is made, so an invalid, cancelled or offline request reaches
// neither libsoup nor the timers.
Task<HttpStream> SoupHttpClient::open(HttpRequest request) {
    checkHttpRequest(request);
    request.cancel.throwIfCancelled();
    if (offline && offline())
        throw HttpError(HttpError::Kind::offline, "offline mode is on: no request leaves the program");
    // Forgets exchanges that have gone, so the list does not grow with each request.
    std::erase_if(underWay, [](const auto& weak) { return weak.expired(); });
    auto exchange = std::make_shared<SoupExchange>(loop, session, std::move(request));
    underWay.push_back(exchange);
    // Not possible in the constructor: weak_from_this() works only once a shared_ptr owns the
    // exchange.
    exchange->startClock();
    Handover handover(exchange);

    const HttpRequest& sent = exchange->request;
    // Copies, because redirects change them while the exchange keeps the request as it was given.
    std::string method = sent.method;
    std::string url = sent.url;
    HttpHeaders headers = sent.headers;
    Bytes body = sent.body;
    auto send = [exchange](ReplyOnce<void> reply) { exchange->sendHead(std::move(reply)); };
    for (int followed = 0;; ++followed) {
        exchange->prepare(method, url, headers, body);
        co_await awaitReply<void>(loop, send, sent.cancel);
        HttpHead head = exchange->head(url);
        auto hop = nextRedirect(sent.redirects, url, method, head.status, head.headers, followed);
        if (!hop)
            co_return HttpStream(std::move(head), std::make_unique<SoupBody>(handover.take()),
                                 sent.maxBodyBytes);
        // Without a body its Content-Type would describe nothing.
        if (!hop->keepsBody) {
            body.clear();
            headers.remove("Content-Type");
        }
        // Credentials meant for one origin are not passed to another. They stay removed for the
        // later hops, even if one leads back to the first origin.
        if (!hop->sameOrigin)
            for (const char* name : {"Authorization", "Cookie", "Proxy-Authorization"})
                headers.remove(name);
        method = hop->method;
        url = hop->url;
    }
}

} // namespace quorin
