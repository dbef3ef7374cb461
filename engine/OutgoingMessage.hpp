#pragma once
// A request to the engine, and the reading of its reply envelope into a value or an
// EngineFailure.
#include "engine/EngineFailure.hpp"
#include "engine/contract/ContractTypes.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quorin {

enum class OutgoingKind { hello, watch, unwatch, window, query, command, editor };

std::string_view kindName(OutgoingKind kind);

// A request's argument record, encoded in place when the message is.
struct AnyArgs {
    std::function<contract::Json(const contract::Path& path)> encodeArgs;

    template <class Args> static AnyArgs of(Args args) {
        return AnyArgs{[args = std::move(args)](const contract::Path& path) {
            return contract::Coding<Args>::encode(args, path);
        }};
    }
};

struct OutgoingMessage {
    std::int64_t v = 1;
    std::string id;
    OutgoingKind kind = OutgoingKind::hello;
    std::optional<contract::AppInfo> app;
    std::optional<std::string> sub;
    std::optional<std::string> place;
    std::optional<std::string> name;
    std::optional<AnyArgs> args;
    std::optional<contract::ListWindow> window;

    // Compact JSON, absent fields left out; throws EngineFailure::decoding when an argument
    // record cannot be encoded.
    std::string jsonText() const;
    // The kind, a space and the name: what logs and failures call the request.
    std::string label() const;
};

// The value of a request whose reply is never read.
struct Ignored {};

namespace detail {
struct Envelope {
    bool ok = false;
    const contract::Json* value = nullptr;
    std::optional<contract::EngineError> error;
};
// Reads "id", "ok", "error" and, when ok, "value"; throws EngineFailure::decoding.
Envelope readEnvelope(const contract::Json& json, const std::string& label);
[[noreturn]] void throwDecoding(const std::string& label, const std::exception& error);
[[noreturn]] void throwReplyError(std::optional<contract::EngineError> error);
} // namespace detail

// The value of one reply envelope, or the EngineFailure it stands for. Runs off the main
// thread; failures name the label and a key path, never the reply's text.
template <class T> T readReply(std::string_view bytes, const std::string& label) {
    contract::Json json;
    try {
        json = contract::parseJSON(bytes);
    } catch (const std::exception& error) {
        detail::throwDecoding(label, error);
    }
    auto envelope = detail::readEnvelope(json, label);
    if (envelope.ok) {
        if (envelope.value && !envelope.value->is_null()) {
            try {
                return contract::Coding<T>::decode(*envelope.value, contract::Path());
            } catch (const contract::DecodeError& error) {
                detail::throwDecoding(label, error);
            }
        }
        // A bare ok makes a result whose fields are all optional.
        try {
            return contract::Coding<T>::decode(contract::Json::object(), contract::Path());
        } catch (const contract::DecodeError&) {
        }
    }
    detail::throwReplyError(std::move(envelope.error));
}

} // namespace quorin
