/*
 * Serves scripted replies to HTTP clients under test, plain or over TLS with a certificate made on
 * the spot. A socket listener of its own accepts and remembers each connection and hands it to a
 * libsoup server, which parses the requests and calls handle(). That records the request, picks
 * the reply by path and starts an exchange, which proceed() writes out in one go or in steps,
 * resumed by a timer or by release(). Everything runs in main loop callbacks without locks, so the
 * loop has to run for anything to be served.
 */
#include "tests/support/LoopbackHttpServer.hpp"
#include "tests/support/ServerMessageParts.hpp"

#include <libsoup/soup.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <sys/socket.h>

#include <cerrno>
#include <stdexcept>

namespace quorin::testing {

// One request and how far its reply has got. Signal handlers and timers keep its address, so it
// lives behind a unique_ptr and does not move when the list grows.
struct LoopbackHttpServer::Exchange {
    LoopbackHttpServer* server;
    SoupServerMessage* message;
    // A copy, so scripting the path anew does not change a reply under way.
    LoopbackReply reply;
    // How many pieces have been added to the body, which is also the index of the next one.
    std::size_t sent = 0;
    bool headSent = false;
    // Stopped at the reply's hold until release().
    bool waiting = false;
    // The message has finished or its client has gone; nothing more may be written.
    bool done = false;
    // The pending timeout's source id, or 0 when there is none.
    guint timer = 0;
};

namespace {

// Hands the connection to libsoup, wrapped in TLS when there is a certificate. The addresses are
// taken from the plain connection because the TLS stream has none to ask for.
void accept(SoupServer* server, GSocketConnection* connection, GTlsCertificate* certificate) {
    GIOStream* stream = G_IO_STREAM(g_object_ref(connection));
    if (certificate) {
        GIOStream* secure = g_tls_server_connection_new(stream, certificate, nullptr);
        // The TLS stream holds its own reference to the one below it.
        g_object_unref(stream);
        if (!secure) return;
        stream = secure;
    }
    GSocketAddress* local = g_socket_connection_get_local_address(connection, nullptr);
    GSocketAddress* remote = g_socket_connection_get_remote_address(connection, nullptr);
    soup_server_accept_iostream(server, stream, local, remote, nullptr);
    g_clear_object(&local);
    g_clear_object(&remote);
    g_object_unref(stream);
}

// A fresh P-256 key and a certificate for the address that it signs itself.
GTlsCertificate* selfSigned(const std::string& address) {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* certificate = X509_new();
    // X.509 versions are numbered from zero, so 2 means version 3.
    X509_set_version(certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
    // Valid from an hour ago to an hour from now, so a freshly made certificate is not refused as
    // too new.
    X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate), 3600);
    X509_set_pubkey(certificate, key);
    X509_NAME* name = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(address.c_str()), -1, -1, 0);
    // Issuer and subject are the same name, as a self-signed certificate needs. This has to come
    // before signing, since the signature covers the fields.
    X509_set_issuer_name(certificate, name);
    X509_sign(certificate, key, EVP_sha256());
    BIO* pem = BIO_new(BIO_s_mem());
    // Certificate and key go into one text because GLib reads both from the same PEM.
    PEM_write_bio_X509(pem, certificate);
    PEM_write_bio_PrivateKey(pem, key, nullptr, nullptr, 0, nullptr, nullptr);
    char* text = nullptr;
    const long size = BIO_get_mem_data(pem, &text);
    // The text belongs to the BIO and need not end in a zero byte; the copy outlives the BIO and
    // gives the terminator that a length of -1 relies on.
    const std::string both(text, static_cast<std::size_t>(size));
    BIO_free(pem);
    X509_free(certificate);
    EVP_PKEY_free(key);
    GTlsCertificate* made = g_tls_certificate_new_from_pem(both.c_str(), -1, nullptr);
    if (!made) throw std::runtime_error("cannot make a test certificate");
    return made;
}

} // namespace

// A single piece, so proceed() sends it whole with a Content-Length unless chunked is set.
LoopbackReply LoopbackReply::text(int status, std::string body) {
    LoopbackReply reply;
    reply.status = status;
    reply.headers.add("Content-Type", "text/plain");
    reply.pieces.push_back(std::move(body));
    return reply;
}

LoopbackReply LoopbackReply::redirect(int status, std::string location) {
    LoopbackReply reply;
    reply.status = status;
    reply.headers.add("Location", std::move(location));
    reply.pieces.push_back("moved");
    return reply;
}

LoopbackHttpServer::LoopbackHttpServer(const std::string& address, Transport transport)
    : address(address), server(soup_server_new(nullptr, nullptr)), listener(g_socket_service_new()) {
    if (transport == Transport::untrustedTls) certificate = selfSigned(address);
    GInetAddress* inet = g_inet_address_new_from_string(address.c_str());
    if (!inet) throw std::invalid_argument("not an address: " + address);
    // Port 0 lets the system pick a free one, which is read back from the bound address, so
    // several servers can run side by side.
    GSocketAddress* wanted = g_inet_socket_address_new(inet, 0);
    g_object_unref(inet);
    GSocketAddress* bound = nullptr;
    const bool listening =
        g_socket_listener_add_address(G_SOCKET_LISTENER(listener), wanted, G_SOCKET_TYPE_STREAM,
                                      G_SOCKET_PROTOCOL_TCP, nullptr, &bound, nullptr);
    g_object_unref(wanted);
    if (!listening) throw std::runtime_error("cannot listen on " + address);
    port = g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(bound));
    g_object_unref(bound);
    g_signal_connect(
        listener, "incoming",
        G_CALLBACK(+[](GSocketService*, GSocketConnection* connection, GObject*, gpointer data) -> gboolean {
            auto* self = static_cast<LoopbackHttpServer*>(data);
            // The extra reference keeps the socket available to openConnections() after libsoup
            // has let go of it.
            self->accepted.push_back(G_SOCKET_CONNECTION(g_object_ref(connection)));
            accept(self->server, connection, self->certificate);
            return TRUE;
        }),
        this);
    // A null path makes this the handler for every path; handle() does the lookup.
    soup_server_add_handler(
        server, nullptr,
        [](SoupServer*, SoupServerMessage* message, const char* path, GHashTable*, gpointer data) {
            static_cast<LoopbackHttpServer*>(data)->handle(message, path);
        },
        this, nullptr);
    g_socket_service_start(listener);
    // libsoup keeps connections alive only on a server with a listener of its own: this one is
    // never told to clients.
    if (!soup_server_listen_local(server, 0, SOUP_SERVER_LISTEN_IPV4_ONLY, nullptr))
        throw std::runtime_error("cannot listen on the loopback address");
}

// Timers and signal handlers go first, because they hold raw pointers to the exchanges and this
// server and would otherwise run on freed memory.
LoopbackHttpServer::~LoopbackHttpServer() {
    for (auto& exchange : exchanges) {
        if (exchange->timer != 0) g_source_remove(exchange->timer);
        g_signal_handlers_disconnect_by_data(exchange->message, exchange.get());
        g_object_unref(exchange->message);
    }
    for (auto* connection : accepted)
        g_object_unref(connection);
    g_signal_handlers_disconnect_by_data(listener, this);
    g_socket_service_stop(listener);
    g_socket_listener_close(G_SOCKET_LISTENER(listener));
    g_object_unref(listener);
    soup_server_disconnect(server);
    g_object_unref(server);
    g_clear_object(&certificate);
}

std::string LoopbackHttpServer::url(std::string_view path) const {
    return (certificate ? "https://" : "http://") + address + ":" + std::to_string(port) + std::string(path);
}

// Replaces an earlier reply for the path; requests already being answered keep theirs. The path is
// given without a query.
void LoopbackHttpServer::answer(const std::string& path, LoopbackReply reply) {
    script[path] = std::move(reply);
}

void LoopbackHttpServer::release() {
    // Stays set, so replies that start later are not held either.
    released = true;
    for (auto& exchange : exchanges)
        if (exchange->waiting) {
            exchange->waiting = false;
            proceed(*exchange);
        }
}

// Counts the accepted connections that neither end has closed, by looking at each socket without
// taking data from it.
std::size_t LoopbackHttpServer::openConnections() const {
    std::size_t open = 0;
    for (auto* connection : accepted) {
        GSocket* socket = g_socket_connection_get_socket(connection);
        if (g_socket_is_closed(socket)) continue;
        // The client's end has closed when the next read would give the end of the stream.
        char next = 0;
        // Peeking leaves the byte for libsoup to read, and not waiting keeps an idle connection
        // from blocking the test.
        const auto got = recv(g_socket_get_fd(socket), &next, 1, MSG_PEEK | MSG_DONTWAIT);
        // Unread data or "would block" means open; 0 is the end of the stream, and other errors
        // count as closed.
        if (got > 0 || (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))) ++open;
    }
    return open;
}

// Replies stopped at their hold. One whose client has gone no longer counts.
std::size_t LoopbackHttpServer::held() const {
    std::size_t count = 0;
    for (const auto& exchange : exchanges)
        if (exchange->waiting && !exchange->done) ++count;
    return count;
}

void LoopbackHttpServer::handle(SoupServerMessage* message, const char* path) {
    LoopbackRequest request;
    request.method = soup_server_message_get_method(message);
    GUri* uri = soup_server_message_get_uri(message);
    request.path = g_uri_get_path(uri);
    // The record keeps the query but the lookup below does not use it: "/a?x=1" is recorded whole
    // and answered by the script for "/a".
    if (const char* query = g_uri_get_query(uri)) request.path += std::string("?") + query;
    request.headers = requestHeaders(message);
    request.body = requestBody(message);
    seen.push_back(std::move(request));

    auto found = script.find(path);
    auto exchange = std::make_unique<Exchange>();
    exchange->server = this;
    exchange->message = SOUP_SERVER_MESSAGE(g_object_ref(message));
    exchange->reply = found != script.end() ? found->second : LoopbackReply::text(404, "not found");
    // After either signal proceed() returns at once, so a late timer or release() leaves the ended
    // message alone.
    auto* markDone = +[](SoupServerMessage*, gpointer data) { static_cast<Exchange*>(data)->done = true; };
    g_signal_connect(message, "finished", G_CALLBACK(markDone), exchange.get());
    g_signal_connect(message, "disconnected", G_CALLBACK(markDone), exchange.get());
    auto& added = *exchanges.emplace_back(std::move(exchange));
    // Without the pause libsoup would send the response as soon as this handler returns, before a
    // delayed or held reply is ready.
    soup_server_message_pause(message);
    if (added.reply.delay.count() > 0)
        pauseThen(added, added.reply.delay);
    else
        proceed(added);
}

void LoopbackHttpServer::pauseThen(Exchange& exchange, std::chrono::milliseconds wait) {
    exchange.timer = g_timeout_add(
        static_cast<guint>(wait.count()),
        +[](gpointer data) -> gboolean {
            auto& waited = *static_cast<Exchange*>(data);
            // Cleared first, since proceed() may store a new timer here and the destructor must
            // not remove a source that has already fired.
            waited.timer = 0;
            waited.server->proceed(waited);
            return G_SOURCE_REMOVE;
        },
        &exchange);
}

// Writes as much of the reply as it may and returns; each later call picks up from headSent and
// sent. With three pieces and a hold after 2, the first call sends the head and two pieces, and
// the call from release() sends the third and ends the body.
void LoopbackHttpServer::proceed(Exchange& exchange) {
    if (exchange.done) return;
    auto* message = exchange.message;
    const auto& reply = exchange.reply;
    const bool holds = reply.holdAfter && !released;
    if (!exchange.headSent) {
        // A hold after 0 pieces keeps back the status and headers too, so the message stays
        // paused.
        if (holds && *reply.holdAfter == 0) {
            exchange.waiting = true;
            return;
        }
        soup_server_message_set_status(message, static_cast<guint>(reply.status), nullptr);
        auto* headers = soup_server_message_get_response_headers(message);
        // Appending rather than replacing lets a reply carry the same header name more than once.
        for (const auto& [name, value] : reply.headers.fields())
            soup_message_headers_append(headers, name.c_str(), value.c_str());
        exchange.headSent = true;
        // A plain reply of at most one piece goes out whole with its length, so a hold after 1 or
        // more does not apply to it. Several pieces are sent chunked even when chunked is not set.
        if (!reply.chunked && reply.pieces.size() <= 1) {
            const std::string body = reply.pieces.empty() ? std::string() : reply.pieces.front();
            soup_message_body_append(soup_server_message_get_response_body(message), SOUP_MEMORY_COPY,
                                     body.data(), body.size());
            soup_message_headers_set_content_length(headers, static_cast<goffset>(body.size()));
            soup_server_message_unpause(message);
            return;
        }
        soup_message_headers_set_encoding(headers, SOUP_ENCODING_CHUNKED);
    }
    auto* body = soup_server_message_get_response_body(message);
    while (exchange.sent < reply.pieces.size()) {
        // Reached only while a piece is left, so a hold at or beyond the number of pieces has no
        // effect.
        if (holds && exchange.sent == *reply.holdAfter) {
            exchange.waiting = true;
            // Lets libsoup write what has been added so far; as the body is not complete, it then
            // waits for more.
            soup_server_message_unpause(message);
            return;
        }
        const auto& piece = reply.pieces[exchange.sent++];
        soup_message_body_append(body, SOUP_MEMORY_COPY, piece.data(), piece.size());
        // The pause falls between pieces only, so the body is completed right after the last one.
        if (exchange.sent < reply.pieces.size() && reply.pause.count() > 0) {
            soup_server_message_unpause(message);
            pauseThen(exchange, reply.pause);
            return;
        }
    }
    // Marks the end of the chunked body; until then the client keeps waiting for more.
    soup_message_body_complete(body);
    soup_server_message_unpause(message);
}

} // namespace quorin::testing
