#pragma once
// An engine's request of the app scheme as the scheme's task. The engine takes one whole
// answer, so the pieces are gathered and handed over when the task finishes; a task that
// fails, or a stream cut short, fails the request.
#include "platform/WebEngine.hpp"
#include "shell/SchemeTask.hpp"

#include <memory>

namespace quorin {

class SchemeRequestTask final : public SchemeTask {
  public:
    explicit SchemeRequestTask(std::shared_ptr<SchemeRequest> request) : request(std::move(request)) {}

    std::string url() const override { return request->uri(); }
    std::string method() const override { return request->method(); }
    // A header named twice keeps its first value.
    AnswerHeaders headers() const override;
    std::optional<Bytes> body() override { return request->body(); }

    void didReceiveResponse(int status, const AnswerHeaders& headers) override;
    void didReceiveData(ByteView bytes) override;
    void didFinish() override;
    void didFail(SchemeFailure failure) override;

  private:
    std::shared_ptr<SchemeRequest> request;
    int status = 0;
    SchemeHeaders answerHeaders;
    Bytes gathered;
};

} // namespace quorin
