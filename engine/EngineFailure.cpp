/*
 * Builds each kind of failure with the payload that belongs to it, and derives the code, the text
 * for people and the retry answer from the kind. The constructor is private, so the named
 * factories are what pairs a kind with its payload. The switches rely on that pairing when they
 * dereference engineError(), text() or versions() without a null check.
 */
#include "engine/EngineFailure.hpp"

#include "engine/EngineTexts.hpp"

namespace quorin {

EngineFailure::EngineFailure(Case kind, Payload payload) : case_(kind), payload_(std::move(payload)) {
    // Composed once and stored, because what() returns a pointer into this string and may not
    // throw. code() and message() read case_ and payload_, which the initializers have set by now.
    description_ = code() + ": " + message();
}

EngineFailure EngineFailure::engine(contract::EngineError error) {
    return EngineFailure(Case::engine, std::move(error));
}
EngineFailure EngineFailure::timeout(std::string label) {
    return EngineFailure(Case::timeout, std::move(label));
}
EngineFailure EngineFailure::protocolMismatch(std::int64_t app, std::int64_t engine) {
    return EngineFailure(Case::protocolMismatch, ProtocolVersions{app, engine});
}
EngineFailure EngineFailure::decoding(std::string detail) {
    return EngineFailure(Case::decoding, std::move(detail));
}
EngineFailure EngineFailure::transport(std::string detail) {
    return EngineFailure(Case::transport, std::move(detail));
}
EngineFailure EngineFailure::notReady() {
    return EngineFailure(Case::notReady, std::monostate{});
}
EngineFailure EngineFailure::pageGone() {
    return EngineFailure(Case::pageGone, std::monostate{});
}
EngineFailure EngineFailure::cancelled() {
    return EngineFailure(Case::cancelled, std::monostate{});
}

std::string EngineFailure::code() const {
    switch (case_) {
    case Case::engine:
        return engineError()->code;
    case Case::timeout:
        return "timeout";
    case Case::protocolMismatch:
        return "protocol_mismatch";
    case Case::decoding:
        return "decoding";
    case Case::transport:
        return "transport";
    case Case::notReady:
        return "engine_not_ready";
    case Case::pageGone:
        return "page_gone";
    case Case::cancelled:
        break;
    }
    return "cancelled";
}

std::optional<contract::BridgeErrorCode> EngineFailure::bridgeCode() const {
    // Looks up the text from code(), so a local pageGone and an engine error whose code is
    // "page_gone" give the same result.
    return contract::fromRawValue<contract::BridgeErrorCode>(code());
}

std::string EngineFailure::message() const {
    switch (case_) {
    case Case::engine:
        return engineError()->message;
    case Case::timeout:
        return std::string(engine_texts::timeoutMessage);
    case Case::protocolMismatch:
        return std::string(engine_texts::protocolMismatchMessage);
    case Case::decoding:
    case Case::transport:
        // The detail stays in text() for the caller; people get one general sentence for both
        // kinds.
        return std::string(engine_texts::somethingWentWrongMessage);
    case Case::notReady:
        return std::string(engine_texts::notReadyMessage);
    case Case::pageGone:
        return std::string(engine_texts::pageGoneMessage);
    case Case::cancelled:
        break;
    }
    return std::string(engine_texts::cancelledMessage);
}

bool EngineFailure::isRetryable() const {
    switch (case_) {
    case Case::engine:
        // An engine error counts as retryable when its code names one of the two passing states
        // that notReady and pageGone stand for locally. Any other engine code, such as
        // "place_mismatch", gives false.
        return engineError()->code == "engine_not_ready" || engineError()->code == "page_gone";
    case Case::timeout:
    case Case::notReady:
    case Case::pageGone:
        return true;
    case Case::protocolMismatch:
    case Case::decoding:
    case Case::transport:
    case Case::cancelled:
        break;
    }
    return false;
}

std::string EngineFailure::description() const {
    return description_;
}

bool operator==(const EngineFailure& a, const EngineFailure& b) {
    // Kinds are compared before payloads, so a local pageGone never equals an engine error with
    // the code "page_gone", though code() is the same for both. Past this line both sides hold the
    // same payload type, which makes the dereferences below valid.
    if (a.case_ != b.case_) return false;
    switch (a.case_) {
    case EngineFailure::Case::engine:
        return *a.engineError() == *b.engineError();
    case EngineFailure::Case::timeout:
    case EngineFailure::Case::decoding:
    case EngineFailure::Case::transport:
        return contract::textEqual(*a.text(), *b.text());
    case EngineFailure::Case::protocolMismatch:
        return a.versions()->app == b.versions()->app && a.versions()->engine == b.versions()->engine;
    case EngineFailure::Case::notReady:
    case EngineFailure::Case::pageGone:
    case EngineFailure::Case::cancelled:
        break;
    }
    // These three kinds carry no payload, so an equal kind is enough.
    return true;
}

} // namespace quorin
