/*
 * Hands an answer's body on piece by piece under a size limit, and checks a request's fields. send
 * awaits the head through open, copies it, then drains the body with readAll, which loops on next.
 * The limit and the stored failure therefore live in next alone and cover both ways of reading.
 */
#include "platform/HttpClient.hpp"

namespace quorin {

HttpStream::HttpStream(HttpHead head, std::unique_ptr<HttpBody> body, std::size_t maxBodyBytes)
    : answer(std::move(head)), body(std::move(body)), maxBodyBytes(maxBodyBytes) {}

Task<std::optional<Bytes>> HttpStream::next() {
    if (failure) std::rethrow_exception(failure);
    while (body) {
        std::optional<Bytes> piece;
        try {
            piece = co_await body->read();
            if (piece && piece->size() > maxBodyBytes - received)
                throw HttpError(HttpError::Kind::tooLarge, "the answer's body is larger than " +
                                                               std::to_string(maxBodyBytes) + " bytes");
        } catch (...) {
            // Kept so that a later call rethrows the same error; without it, the released body
            // would look like a normal end.
            failure = std::current_exception();
            body.reset();
            throw;
        }
        if (!piece) {
            body.reset();
            break;
        }
        if (piece->empty()) continue;
        // The check above keeps this at or below maxBodyBytes, so its subtraction can't wrap: with
        // a limit of 10 and 8 received, a piece of 2 passes and one of 3 fails.
        received += piece->size();
        co_return piece;
    }
    co_return std::nullopt;
}

Task<Bytes> HttpStream::readAll() {
    Bytes all;
    while (auto piece = co_await next())
        all.insert(all.end(), piece->begin(), piece->end());
    co_return all;
}

Task<HttpResponse> HttpClient::send(HttpRequest request) {
    HttpStream stream = co_await open(std::move(request));
    HttpResponse response;
    response.status = stream.status();
    response.headers = stream.headers();
    response.url = stream.url();
    response.body = co_await stream.readAll();
    co_return response;
}

void checkHttpRequest(const HttpRequest& request) {
    if (!isHttpUrl(request.url))
        throw HttpError(HttpError::Kind::invalidRequest, "not an http or https address");
    if (!isHttpToken(request.method)) throw HttpError(HttpError::Kind::invalidRequest, "not an HTTP method");
    for (const auto& [name, value] : request.headers.fields())
        if (!isValidHeaderField(name, value))
            throw HttpError(HttpError::Kind::invalidRequest, "a header field HTTP cannot carry");
}

} // namespace quorin
