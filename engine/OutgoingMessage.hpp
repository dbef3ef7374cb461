#pragma once
// A request to the engine, and the reading of its reply envelope into a value or an
// EngineFailure.
#include "engine/EngineFailure.hpp"
#include "engine/RowDiffDirect.hpp"
#include "engine/contract/ContractDirect.hpp"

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
[[noreturn]] void throwDecoding(const std::string& label, const std::exception& error);
[[noreturn]] void throwReplyError(std::optional<contract::EngineError> error);

// A reply envelope read straight from its text. The value is read as T on the way, before
// "ok" may have been seen, and its error is kept until "ok" says whether it counts.
template <class T> struct Envelope {
    bool ok = false;
    std::optional<contract::EngineError> error;
    bool hasValue = false; // present and not null
    std::optional<T> value;
    std::optional<contract::DecodeError> valueError;
};

// Reads "id", "ok", "error" and "value"; throws EngineFailure::decoding.
template <class T> Envelope<T> readEnvelope(std::string_view bytes, const std::string& label) {
    using namespace contract;
    try {
        return readDocument(bytes, [](direct::Value& root) {
            static constexpr std::string_view keys[] = {"id", "ok", "error", "value"};
            static constexpr bool required[] = {true, true, false, false};
            Path path;
            std::string id;
            Envelope<T> envelope;
            direct::FieldState states[4];
            static constexpr auto after = direct::sortedSuccessors(keys);
            direct::RecordReader in(path, keys, required, states, 4, after.data());
            in.read(root, 0,
                    [&](std::size_t field, direct::Value& member, const Path& at, std::size_t depth) {
                        switch (field) {
                        case 0:
                            return direct::field(member, at, depth, id, states[0]);
                        case 1:
                            return direct::field(member, at, depth, envelope.ok, states[1]);
                        case 2:
                            return direct::field(member, at, depth, envelope.error, states[2]);
                        }
                        envelope.value.reset();
                        envelope.valueError.reset();
                        envelope.hasValue = !direct::isNull(member);
                        if (!envelope.hasValue) return;
                        // The value is read from the root of its own key path.
                        try {
                            envelope.value = DirectCoding<T>::read(member, path, depth);
                        } catch (const DecodeError& error) {
                            envelope.valueError.emplace(error);
                        }
                    });
            in.finish();
            return envelope;
        });
    } catch (const DecodeError& error) {
        throwDecoding(label, error);
    }
}
} // namespace detail

// The value of one reply envelope, or the EngineFailure it stands for. Runs off the main
// thread; failures name the label and a key path, never the reply's text.
template <class T> T readReply(std::string_view bytes, const std::string& label) {
    auto envelope = detail::readEnvelope<T>(bytes, label);
    // A value that failed was not read to its end.
    if (envelope.valueError && !contract::direct::isValid(bytes))
        detail::throwDecoding(label, contract::DecodeError("", "not valid JSON"));
    if (envelope.ok) {
        if (envelope.hasValue) {
            if (envelope.valueError) detail::throwDecoding(label, *envelope.valueError);
            return std::move(*envelope.value);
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
