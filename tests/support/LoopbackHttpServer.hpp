#pragma once
// An HTTP server on a loopback address and a port of its own, for the HTTP client's tests. It
// runs on the main context of the thread that makes it (the test's main loop, which the test
// iterates while it waits) and answers each path as scripted: at once or after a delay, whole or
// in chunks with pauses between them, held part-way until the test releases it. It records the
// requests it answered and counts the connections made to it. It speaks plain HTTP, or HTTPS with
// a self-signed certificate no client trusts.
#include "platform/HttpHeaders.hpp"

#include <chrono>
#include <cstddef>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

typedef struct _SoupServer SoupServer;
typedef struct _SoupServerMessage SoupServerMessage;
typedef struct _GSocketService GSocketService;
typedef struct _GSocketConnection GSocketConnection;
typedef struct _GTlsCertificate GTlsCertificate;

namespace quorin::testing {

struct LoopbackReply {
    int status = 200;
    HttpHeaders headers;
    // The body. One piece goes out with its length; several, or any when chunked, go out as
    // chunks, one by one.
    std::vector<std::string> pieces;
    bool chunked = false;
    // Before the head.
    std::chrono::milliseconds delay{0};
    // Between two pieces.
    std::chrono::milliseconds pause{0};
    // The answer stops after this many pieces (0: before its head) until release().
    std::optional<std::size_t> holdAfter;

    static LoopbackReply text(int status, std::string body);
    static LoopbackReply redirect(int status, std::string location);
};

struct LoopbackRequest {
    std::string method;
    // With its query.
    std::string path;
    HttpHeaders headers;
    std::string body;
};

class LoopbackHttpServer {
  public:
    enum class Transport { plain, untrustedTls };

    // Listens on the IPv4 address given, on a free port.
    explicit LoopbackHttpServer(const std::string& address = "127.0.0.1",
                                Transport transport = Transport::plain);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    // "http://address:port" (or https) followed by the path.
    std::string url(std::string_view path) const;
    // Every request for the path (without its query) gets this answer; other paths get 404.
    void answer(const std::string& path, LoopbackReply reply);
    // Held answers go on, and later ones are not held.
    void release();

    // Connections made to it, and those of them still open at the client's end.
    std::size_t connections() const { return accepted.size(); }
    std::size_t openConnections() const;
    const std::vector<LoopbackRequest>& requests() const { return seen; }
    // Answers waiting for release().
    std::size_t held() const;

  private:
    struct Exchange;

    void handle(SoupServerMessage* message, const char* path);
    void proceed(Exchange& exchange);
    void pauseThen(Exchange& exchange, std::chrono::milliseconds wait);

    std::string address;
    int port = 0;
    // The certificate of an HTTPS server; none for plain HTTP.
    GTlsCertificate* certificate = nullptr;
    SoupServer* server;
    GSocketService* listener;
    std::vector<GSocketConnection*> accepted;
    bool released = false;
    std::map<std::string, LoopbackReply> script;
    std::vector<LoopbackRequest> seen;
    std::list<std::unique_ptr<Exchange>> exchanges;
};

} // namespace quorin::testing
