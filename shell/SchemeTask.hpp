#pragma once
// One request of the app scheme as the web view hands it over, and the way its answer goes
// back. Everything here happens on the main thread.
#include "platform/Bytes.hpp"
#include "shell/FileAnswer.hpp"

#include <optional>
#include <string>

namespace quorin {

enum class SchemeFailure {
    badURL,              // the request has no URL
    cannotParseResponse, // the answer's headers cannot be sent
    fileDoesNotExist,    // a staged file that cannot be opened
    fileCutShort,        // a staged file that ended, or failed to read, before its announced length
};

class SchemeTask {
  public:
    virtual ~SchemeTask() = default;

    // Empty when the request has none.
    virtual std::string url() const = 0;
    // Empty when the request has none.
    virtual std::string method() const = 0;
    virtual AnswerHeaders headers() const = 0;
    // The request's body, or its body stream read whole; nothing when it has neither.
    virtual std::optional<Bytes> body() = 0;

    virtual void didReceiveResponse(int status, const AnswerHeaders& headers) = 0;
    virtual void didReceiveData(ByteView bytes) = 0;
    virtual void didFinish() = 0;
    virtual void didFail(SchemeFailure failure) = 0;
};

} // namespace quorin
