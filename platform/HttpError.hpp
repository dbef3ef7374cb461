#pragma once
// Why an HTTP request gave no answer. An answer of any status is not an error; this is what
// kept one from arriving, or a limit of the request that it passed. Cancelling a request's token
// ends it with Cancelled instead, as it ends every task.
#include <stdexcept>
#include <string>

namespace quorin {

class HttpError : public std::runtime_error {
  public:
    enum class Kind {
        // Offline mode is on: nothing was sent.
        offline,
        // The request cannot go out as it is (address, method or header), so it was not sent.
        invalidRequest,
        // The time limit of the exchange, or its limit between two pieces, passed.
        timeout,
        // The body passed its size limit; nothing of it is kept.
        tooLarge,
        // The address a connection was about to be made to was refused by the request.
        refusedPeer,
        // More redirects than the request follows.
        redirect,
        // The secure connection failed: certificate, handshake or the peer's TLS.
        tls,
        // Everything else between us and the answer: name lookup, connection, a broken answer.
        network,
    };

    HttpError(Kind kind, const std::string& message) : std::runtime_error(message), errorKind(kind) {}

    Kind kind() const { return errorKind; }

  private:
    Kind errorKind;
};

} // namespace quorin
