/*
 * Turns a request into the JSON text sent to the engine, and turns encoding, decoding and engine
 * errors into EngineFailure. The detail functions are the failing ends of readReply(): neither
 * returns, and the label passed in tells which request a decoding failure belongs to.
 */
#include "engine/OutgoingMessage.hpp"

#include "engine/EngineTexts.hpp"

namespace quorin {

std::string_view kindName(OutgoingKind kind) {
    switch (kind) {
    case OutgoingKind::hello:
        return "hello";
    case OutgoingKind::watch:
        return "watch";
    case OutgoingKind::unwatch:
        return "unwatch";
    case OutgoingKind::window:
        return "window";
    case OutgoingKind::query:
        return "query";
    case OutgoingKind::command:
        return "command";
    case OutgoingKind::editor:
        break;
    }
    // Reached by editor through its break, and by any value outside the enumerators, so the
    // function always returns a name.
    return "editor";
}

std::string OutgoingMessage::jsonText() const {
    try {
        contract::Path root;
        contract::ObjectWriter writer(root);
        writer.required("v", v);
        writer.required("id", id);
        writer.required("kind", std::string(kindName(kind)));
        writer.optionalOmitted("app", app);
        writer.optionalOmitted("sub", sub);
        writer.optionalOmitted("place", place);
        writer.optionalOmitted("name", name);
        auto json = writer.take();
        // Arguments are encoded only now, under a path that starts at args, so an encoding error
        // names the key within the whole message.
        if (args) json["args"] = args->encodeArgs(contract::Path(root, "args"));
        if (window) json["window"] = contract::toJSON(*window);
        return contract::dumpJSON(json);
    } catch (const contract::EncodeError& error) {
        // The error names a key path and a reason, never a value.
        throw EngineFailure::decoding("Couldn't encode " + std::string(kindName(kind)) + ": " + error.what());
    }
}

// Without a name the label still ends in the space.
std::string OutgoingMessage::label() const {
    return std::string(kindName(kind)) + " " + name.value_or("");
}

namespace detail {

void throwDecoding(const std::string& label, const std::exception& error) {
    // Contract decoding errors name a key path and a reason; other errors may quote the text.
    const auto* decodeError = dynamic_cast<const contract::DecodeError*>(&error);
    throw EngineFailure::decoding(label + ": " + (decodeError ? decodeError->what() : "not valid JSON"));
}

void throwReplyError(std::optional<contract::EngineError> error) {
    // An ok reply without a usable value also ends here, possibly with no error, and is then
    // reported under the code "failed".
    auto reported =
        error.value_or(contract::EngineError{"failed", std::string(engine_texts::failedMessage), {}});
    // These two codes become failure kinds of their own; any other code travels on inside the
    // engine failure.
    if (reported.code == "engine_not_ready") throw EngineFailure::notReady();
    if (reported.code == "page_gone") throw EngineFailure::pageGone();
    throw EngineFailure::engine(std::move(reported));
}

} // namespace detail

} // namespace quorin
