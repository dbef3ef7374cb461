#pragma once
// HTTP exchanges as tasks. A request goes out with its limits; the answer's head comes back as a
// stream whose body follows piece by piece, or the whole answer comes back at once. An answer of
// any status is an answer, never an error. What keeps an answer from arriving, or a limit the
// request sets, fails with HttpError; cancelling the request's token ends the wait with
// Cancelled. Tasks resume on the client's run loop.
#include "platform/Bytes.hpp"
#include "platform/CancelToken.hpp"
#include "platform/HttpError.hpp"
#include "platform/HttpHeaders.hpp"
#include "platform/HttpRedirect.hpp"
#include "platform/Task.hpp"

#include <chrono>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace quorin {

struct HttpRequest {
    static constexpr std::size_t defaultMaxBodyBytes = 64 * 1024 * 1024;

    std::string method = "GET";
    // An absolute http or https address.
    std::string url;
    HttpHeaders headers;
    // Sent when not empty, and always with methods other than GET and HEAD.
    Bytes body;
    // The whole exchange, from sending to the last byte of the body; none for no limit.
    std::optional<std::chrono::milliseconds> timeLimit = std::chrono::seconds(60);
    // The longest wait for the answer's head and then for each further piece; none for no limit.
    std::optional<std::chrono::milliseconds> idleLimit;
    // The largest body kept: one byte more fails with tooLarge.
    std::size_t maxBodyBytes = defaultMaxBodyBytes;
    RedirectPolicy redirects;
    // Asked with each address a connection of the request (its redirects included) is about to
    // be made to, as 4 or 16 bytes: true stops the request with refusedPeer before it connects.
    // Such requests never reuse a connection. isPrivatePeerAddress (platform/HttpPeer.hpp) is
    // the rule for addresses that come from outside. Behind a proxy, the address checked is the
    // destination when that is an address, and nothing is checked when it is a name.
    std::function<bool(ByteView address)> refusesPeer;
    CancelToken cancel;
};

// What a request's answer starts with. The address is the one that answered, after redirects.
struct HttpHead {
    int status = 0;
    HttpHeaders headers;
    std::string url;
};

struct HttpResponse {
    int status = 0;
    HttpHeaders headers;
    std::string url;
    Bytes body;
};

// Where a client reads an answer's body from. Destroying it gives up what is left.
class HttpBody {
  public:
    virtual ~HttpBody() = default;
    // The next piece, or nothing at the end.
    virtual Task<std::optional<Bytes>> read() = 0;
};

// An answer whose body is still coming. Keep it in place while a read is under way, and await
// each read before the next.
class HttpStream {
  public:
    HttpStream(HttpHead head, std::unique_ptr<HttpBody> body, std::size_t maxBodyBytes);

    int status() const { return answer.status; }
    const HttpHeaders& headers() const { return answer.headers; }
    const std::string& url() const { return answer.url; }

    // The next piece of the body, never empty, or nothing after the last. A piece that takes the
    // body past the request's size limit fails with tooLarge instead. After a failure, or a
    // cancel, every read fails the same way.
    Task<std::optional<Bytes>> next();
    // The rest of the body.
    Task<Bytes> readAll();

  private:
    HttpHead answer;
    std::unique_ptr<HttpBody> body;
    std::size_t maxBodyBytes;
    std::size_t received = 0;
    std::exception_ptr failure;
};

class HttpClient {
  public:
    virtual ~HttpClient() = default;

    // Sends the request and waits for the head of its answer, following redirects as the
    // request allows.
    virtual Task<HttpStream> open(HttpRequest request) = 0;
    // Sends the request and waits for its whole answer.
    Task<HttpResponse> send(HttpRequest request);
};

// Throws HttpError invalidRequest when the request cannot go out as it is: an address that is
// not http or https, a method that is not a token, a header field HTTP cannot carry.
void checkHttpRequest(const HttpRequest& request);

} // namespace quorin
