/*
 * Gathers the pieces of an answer and gives them to the engine's request in one go. The status,
 * headers and data wait in the object until didFinish passes them on, or didFail sends a message
 * in their place.
 */
#include "shell/SchemeRequestTask.hpp"

namespace quorin {

AnswerHeaders SchemeRequestTask::headers() const {
    AnswerHeaders all;
    for (auto& [name, value] : request->headers())
        all.emplace(std::move(name), std::move(value));
    return all;
}

void SchemeRequestTask::didReceiveResponse(int code, const AnswerHeaders& headers) {
    status = code;
    answerHeaders.assign(headers.begin(), headers.end());
}

void SchemeRequestTask::didReceiveData(ByteView bytes) {
    gathered.insert(gathered.end(), bytes.begin(), bytes.end());
}

void SchemeRequestTask::didFinish() {
    // The gathered bytes are moved out, so this must be the last call of the task.
    request->finish(status, answerHeaders, std::move(gathered));
}

void SchemeRequestTask::didFail(SchemeFailure failure) {
    switch (failure) {
    case SchemeFailure::badURL:
        request->fail("The address is not valid.");
        break;
    case SchemeFailure::cannotParseResponse:
        request->fail("The answer could not be sent.");
        break;
    case SchemeFailure::fileDoesNotExist:
        request->fail("The file does not exist.");
        break;
    case SchemeFailure::fileCutShort:
        request->fail("The file ended early.");
        break;
    }
}

} // namespace quorin
