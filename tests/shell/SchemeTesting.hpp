#pragma once
// Helpers for driving the app scheme in tests: a request that records its answer, a web
// bundle on a temporary folder, and a page policy that shows what it was given.
#include "shell/AppScheme.hpp"
#include "tests/shell/LoopTesting.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace quorin::testing {

class RecordingTask final : public SchemeTask {
  public:
    explicit RecordingTask(std::string url, std::string method = "GET", AnswerHeaders headers = {},
                           std::optional<Bytes> body = std::nullopt)
        : requestUrl(std::move(url)), requestMethod(std::move(method)), requestHeaders(std::move(headers)),
          requestBody(std::move(body)) {}

    std::string url() const override { return requestUrl; }
    std::string method() const override { return requestMethod; }
    AnswerHeaders headers() const override { return requestHeaders; }
    std::optional<Bytes> body() override { return requestBody; }

    void didReceiveResponse(int code, const AnswerHeaders& headers) override {
        status = code;
        responseHeaders = headers;
    }
    void didReceiveData(ByteView bytes) override {
        pieces.emplace_back(bytes.begin(), bytes.end());
        if (onPiece) onPiece(pieces.size());
    }
    void didFinish() override { finished = true; }
    void didFail(SchemeFailure reason) override { failure = reason; }

    bool ended() const { return finished || failure.has_value(); }
    Bytes received() const {
        Bytes all;
        for (const auto& piece : pieces)
            all.insert(all.end(), piece.begin(), piece.end());
        return all;
    }

    std::optional<int> status;
    AnswerHeaders responseHeaders;
    std::vector<Bytes> pieces;
    bool finished = false;
    std::optional<SchemeFailure> failure;
    // Runs on the main thread after each piece, with the number of pieces so far.
    std::function<void(std::size_t)> onPiece;

  private:
    std::string requestUrl;
    std::string requestMethod;
    AnswerHeaders requestHeaders;
    std::optional<Bytes> requestBody;
};

// Shows its inputs, so that a test sees what the scheme handed over.
inline std::string describePolicy(const PagePolicyInputs& inputs) {
    std::string extra;
    for (const auto& source : inputs.extraConnect)
        extra += " " + source;
    return "mode=" + std::string(inputs.mode) + " origin=" + std::string(inputs.serviceOrigin) +
           " extra=" + extra + " server=" + (inputs.server ? "yes" : "no") +
           " signIn=" + (inputs.signIn ? "yes" : "no");
}

} // namespace quorin::testing
