/*
 * Plays HTTP exchanges from replies queued per address. For each hop, open takes a reply through
 * answer, waits for it through later, and either follows the redirect or wraps the reply in a
 * ScriptedBody, whose reads also go through later. Stalled waits register in Stalls, which the
 * client owns and bodies reach by weak pointer, so destroying the client fails them even while a
 * body lives on. The RunLoop is held by reference and must outlive client and bodies.
 */
#include "platform/testing/ScriptedHttpClient.hpp"

#include "platform/Awaitables.hpp"

#include <functional>
#include <memory>

namespace quorin {

// The answer ends of stalled requests; they fail when the client goes.
struct ScriptedHttpClient::Stalls {
    Stalls() = default;
    Stalls(const Stalls&) = delete;
    Stalls& operator=(const Stalls&) = delete;
    ~Stalls() {
        for (auto& fail : waiting)
            fail(std::make_exception_ptr(HttpError(HttpError::Kind::network, "the HTTP client went away")));
    }
    std::vector<std::function<void(std::exception_ptr)>> waiting;
};

namespace {

// Answers on a later turn of the loop, as a network would. A stalled answer waits for the
// request's cancel, or for the client to go; without a client it fails at once.
template <class T>
Task<T> later(RunLoop& loop, std::optional<T> value, std::exception_ptr error,
              std::optional<std::weak_ptr<ScriptedHttpClient::Stalls>> stall, CancelToken token) {
    auto start = [&loop, value = std::move(value), error, stall](ReplyOnce<T> reply) {
        // A stall wins over value and error, which are then not delivered. The entry stays in
        // waiting until the client goes, even if the request is cancelled first.
        if (stall) {
            if (auto stalls = stall->lock())
                stalls->waiting.push_back([reply](std::exception_ptr failure) { reply.fail(failure); });
            else
                reply.fail(std::make_exception_ptr(
                    HttpError(HttpError::Kind::network, "the HTTP client went away")));
            return;
        }
        loop.post([reply, value, error] {
            if (error)
                reply.fail(error);
            else
                reply(*value);
        });
    };
    co_return co_await awaitReply<T>(loop, start, token);
}

class ScriptedBody final : public HttpBody {
  public:
    ScriptedBody(RunLoop& loop, ScriptedHttpReply reply, std::weak_ptr<ScriptedHttpClient::Stalls> stalls,
                 CancelToken token)
        : loop(loop), reply(std::move(reply)), stalls(std::move(stalls)), token(std::move(token)) {}

    Task<std::optional<Bytes>> read() override {
        using Piece = std::optional<Bytes>;
        // With two pieces, the first two reads return them and the third comes to the ending
        // below; next then stays put, so further reads end the same way.
        if (next < reply.pieces.size())
            co_return co_await later<Piece>(loop, std::optional<Piece>(std::in_place, reply.pieces[next++]),
                                            nullptr, std::nullopt, token);
        std::exception_ptr error;
        if (reply.failureAfterBody) error = std::make_exception_ptr(*reply.failureAfterBody);
        std::optional<std::weak_ptr<ScriptedHttpClient::Stalls>> stall;
        if (reply.stall == ScriptedHttpReply::Stall::afterBody) stall = stalls;
        // The outer optional holds a value, an empty Piece, which tells the reader the body is
        // over; later dereferences the outer one, so it must not be empty itself.
        co_return co_await later<Piece>(loop, std::optional<Piece>(std::in_place), error, stall, token);
    }

  private:
    RunLoop& loop;
    ScriptedHttpReply reply;
    std::weak_ptr<ScriptedHttpClient::Stalls> stalls;
    CancelToken token;
    std::size_t next = 0;
};

} // namespace

ScriptedHttpReply ScriptedHttpReply::text(int status, std::string_view body, HttpHeaders headers) {
    ScriptedHttpReply reply;
    reply.status = status;
    reply.headers = std::move(headers);
    // An empty body gets no piece, so the first read already reports the end.
    if (!body.empty()) reply.pieces.push_back(toBytes(body));
    return reply;
}

ScriptedHttpClient::ScriptedHttpClient(RunLoop& loop) : loop(loop), stalls(std::make_shared<Stalls>()) {}

ScriptedHttpClient::~ScriptedHttpClient() = default;

void ScriptedHttpClient::reply(const std::string& url, ScriptedHttpReply reply) {
    script[url].push_back(std::move(reply));
}

ScriptedHttpReply ScriptedHttpClient::answer(const HttpRequest& request) {
    sent.push_back(request);
    auto found = script.find(request.url);
    // A used-up queue stays in the map empty, hence both checks. The failure travels in the reply,
    // so the caller meets it on a later turn of the loop, like a scripted one.
    if (found == script.end() || found->second.empty()) {
        ScriptedHttpReply missing;
        missing.failure = HttpError(HttpError::Kind::network, "nothing is scripted for " + request.url);
        return missing;
    }
    auto reply = std::move(found->second.front());
    found->second.pop_front();
    return reply;
}

Task<HttpStream> ScriptedHttpClient::open(HttpRequest request) {
    checkHttpRequest(request);
    // A request cancelled beforehand is neither recorded nor uses up a reply.
    request.cancel.throwIfCancelled();
    HttpRequest hop = request;
    for (int followed = 0;; ++followed) {
        auto reply = answer(hop);
        std::exception_ptr error;
        if (reply.failure) error = std::make_exception_ptr(*reply.failure);
        std::optional<std::weak_ptr<Stalls>> stall;
        if (reply.stall == ScriptedHttpReply::Stall::beforeHead) stall = stalls;
        co_await later<bool>(loop, true, error, stall, request.cancel);
        auto next =
            nextRedirect(request.redirects, hop.url, hop.method, reply.status, reply.headers, followed);
        if (!next) {
            HttpHead head;
            head.status = reply.status;
            head.headers = reply.headers;
            head.url = hop.url;
            // Comes after the head has copied status and headers, because the reply is moved from
            // here.
            auto body = std::make_unique<ScriptedBody>(loop, std::move(reply), stalls, request.cancel);
            co_return HttpStream(std::move(head), std::move(body), request.maxBodyBytes);
        }
        if (!next->keepsBody) {
            hop.body.clear();
            hop.headers.remove("Content-Type");
        }
        // hop carries over between rounds, so credentials dropped on the way to another origin
        // stay dropped even if a later redirect leads back.
        if (!next->sameOrigin)
            for (const char* name : {"Authorization", "Cookie", "Proxy-Authorization"})
                hop.headers.remove(name);
        hop.method = next->method;
        hop.url = next->url;
    }
}

} // namespace quorin
