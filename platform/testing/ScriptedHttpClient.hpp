#pragma once
// An HTTP client for tests: it records every request and answers each with the next reply
// scripted for its exact address. It follows redirects and keeps body limits by the same rules
// as the real client; time limits and peer checks are not played out (script the failure).
// A request with nothing scripted for it fails with HttpError network. Main thread only.
#include "platform/HttpClient.hpp"
#include "platform/RunLoop.hpp"

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorin {

struct ScriptedHttpReply {
    enum class Stall {
        none,
        // The head never comes: the request waits until it is cancelled.
        beforeHead,
        // After the body's pieces the stream waits until the request is cancelled.
        afterBody,
    };

    int status = 200;
    HttpHeaders headers;
    // The body, one piece per read.
    std::vector<Bytes> pieces;
    // The request fails with this instead of being answered.
    std::optional<HttpError> failure;
    // The body fails with this after its pieces.
    std::optional<HttpError> failureAfterBody;
    Stall stall = Stall::none;

    static ScriptedHttpReply text(int status, std::string_view body, HttpHeaders headers = {});
};

class ScriptedHttpClient final : public HttpClient {
  public:
    struct Stalls;

    explicit ScriptedHttpClient(RunLoop& loop);
    // Stalled requests and bodies fail with HttpError network.
    ~ScriptedHttpClient() override;

    // Replies to one address go out in the order they were scripted, each once.
    void reply(const std::string& url, ScriptedHttpReply reply);
    // Every request that went out, a redirect's own included, in order.
    const std::vector<HttpRequest>& requests() const { return sent; }

    Task<HttpStream> open(HttpRequest request) override;

  private:
    // Takes the reply for the request, and records it.
    ScriptedHttpReply answer(const HttpRequest& request);

    RunLoop& loop;
    std::map<std::string, std::deque<ScriptedHttpReply>, std::less<>> script;
    std::vector<HttpRequest> sent;
    std::shared_ptr<Stalls> stalls;
};

} // namespace quorin
