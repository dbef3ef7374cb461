#include "engine/InboundItem.hpp"

#include "platform/Json.hpp"

namespace quorin {

namespace {

using contract::Json;
using contract::Path;

// Describes an error by its kind and its place; contract errors carry a key path and a fixed
// reason, anything else is named only by its kind.
std::string describe(const std::exception& error, std::optional<std::size_t> index) {
    std::string prefix = index ? "item " + std::to_string(*index) + ": " : "";
    if (const auto* decodeError = dynamic_cast<const contract::DecodeError*>(&error))
        return prefix + "decoding error at " + (decodeError->path.empty() ? "the item" : decodeError->path) +
               ": " + decodeError->reason;
    if (const auto* batchError = dynamic_cast<const BatchDecodeError*>(&error))
        return prefix + batchError->what();
    return prefix + "unreadable item";
}

namespace direct = contract::direct;

// Thrown when a payload read where it stood may not be the one the item's last members call
// for: a later "kind", "sub" or second payload member. The batch is then read again, every
// payload from its text.
struct ReadAgain {};

// The members of an item: "kind" and the names it needs are read as they come, the payloads
// kept as text until those say how to read them. When "kind" and "sub" come first, as the
// engine writes them, the payload is read where it stands instead (inPlace), its error held
// back to where reading its text would have thrown it.
InboundItem readItem(direct::Value& value, const Path& path, std::size_t depth,
                     const SubscriptionDecoders& decoders, bool inPlace) {
    enum Field : std::size_t { kind, sub, rev, stale, error, name, value_, diff, data, count };
    static constexpr std::string_view keys[] = {"kind", "sub",   "rev",  "stale", "error",
                                                "name", "value", "diff", "data"};
    static constexpr bool required[] = {true, true, true, false, false, true, false, false, false};
    std::string kindText, subText, nameText;
    std::int64_t revision = 0;
    std::optional<bool> staleFlag;
    std::optional<contract::EngineError> engineError;
    std::optional<std::string_view> parts[3]; // value, diff, data
    direct::FieldState states[count];
    std::optional<std::size_t> readPart; // the part read where it stood
    std::optional<UpdatePayload> payload;
    std::optional<contract::DecodeError> payloadError;
    auto usable = [&](Field field) {
        const auto& state = states[field];
        return state.seen && !state.null && !state.failed;
    };
    static constexpr auto after = direct::sortedSuccessors(keys);
    direct::RecordReader in(path, keys, required, states, count, after.data());
    in.read(value, depth, [&](std::size_t field, direct::Value& member, const Path& at, std::size_t inner) {
        switch (field) {
        case kind:
            if (readPart) throw ReadAgain{};
            return direct::field(member, at, inner, kindText, states[kind]);
        case sub:
            if (readPart) throw ReadAgain{};
            return direct::field(member, at, inner, subText, states[sub]);
        case rev:
            return direct::field(member, at, inner, revision, states[rev]);
        case stale:
            return direct::field(member, at, inner, staleFlag, states[stale]);
        case error:
            return direct::field(member, at, inner, engineError, states[error]);
        case name:
            return direct::field(member, at, inner, nameText, states[name]);
        }
        std::size_t index = field - value_;
        if (readPart == index) throw ReadAgain{};
        auto& part = parts[index];
        if (inPlace && !part && !readPart && usable(kind) && kindText == "update" && usable(sub)) {
            auto decoder = decoders.bySub.find(subText);
            if (decoder != decoders.bySub.end() && decoder->second.key == keys[field]) {
                readPart = index;
                part.emplace();
                try {
                    payload = decoder->second.read(member, at, inner);
                } catch (const contract::DecodeError& failure) {
                    payloadError.emplace(failure);
                }
                return;
            }
        }
        // A duplicate replaces the text before it, which must still be JSON.
        if (part) direct::check(*part, inner);
        part = direct::rawText(member);
    });
    std::size_t inner = depth + 1;
    auto checkParts = [&](std::optional<std::size_t> used) {
        for (std::size_t i = 0; i < 3; ++i)
            if (parts[i] && used != i) direct::check(*parts[i], inner);
    };
    in.finishField(kind);
    if (kindText == "update") {
        in.finishField(sub);
        in.finishField(rev);
        auto decoder = decoders.bySub.find(subText);
        if (decoder == decoders.bySub.end()) {
            checkParts(std::nullopt);
            return IgnoredItem{};
        }
        UpdateItem update;
        update.sub = std::move(subText);
        update.rev = revision;
        std::size_t used = decoder->second.key == "value" ? 0 : 1;
        checkParts(used);
        if (readPart) {
            if (payloadError) throw *payloadError;
            update.payload = std::move(payload);
        } else if (parts[used]) {
            update.payload = decoder->second.readText(*parts[used], Path(path, decoder->second.key), inner);
        }
        in.finishField(stale);
        in.finishField(error);
        update.stale = staleFlag.value_or(false);
        update.error = std::move(engineError);
        return update;
    }
    if (kindText == "event") {
        in.finishField(name);
        checkParts(2);
        return contract::readEventPart(nameText, parts[2] ? &*parts[2] : nullptr, inner);
    }
    checkParts(std::nullopt);
    return IgnoredItem{};
}

Json parseBatch(std::string_view bytes) {
    try {
        return json::parse(bytes);
    } catch (const json::JsonError& error) {
        // Only the offset is kept, never the text around it.
        throw BatchDecodeError(error.byte ? "not valid JSON at byte " + std::to_string(*error.byte)
                                          : "not valid JSON");
    }
}

// The batch is no JSON: the tree parser names the offset where it stops.
[[noreturn]] void throwInvalid(std::string_view bytes) {
    parseBatch(bytes);
    throw BatchDecodeError("not valid JSON");
}

} // namespace

namespace {

void readBatch(std::string_view bytes, const SubscriptionDecoders& decoders, const Log& log, bool inPlace,
               std::vector<InboundItem>& items) {
    // Items that fail are told only once the whole batch is known to be JSON: the text after
    // a failing member was not all read.
    std::vector<std::string> failures;
    try {
        direct::Document document(bytes, true);
        document.read([&](direct::Value& root) {
            if (!bytes.empty() && bytes.front() == '{') {
                try {
                    items.push_back(readItem(root, Path(), 0, decoders, inPlace));
                } catch (const std::exception& error) {
                    if (!direct::isValid(bytes)) throw direct::InvalidJson{};
                    throw BatchDecodeError(describe(error, std::nullopt));
                }
                return true;
            }
            if (direct::typeOf(root) != direct::Type::array) {
                if (!direct::isValid(bytes)) throw direct::InvalidJson{};
                throw BatchDecodeError("the batch is no array");
            }
            simdjson::ondemand::array array;
            if (root.get_array().get(array)) direct::invalid();
            Path rootPath;
            std::size_t index = 0;
            for (auto element : array) {
                direct::Value item;
                if (std::move(element).get(item)) direct::invalid();
                try {
                    items.push_back(readItem(item, Path(rootPath, index), 1, decoders, inPlace));
                } catch (const std::exception& error) {
                    failures.push_back(describe(error, index));
                }
                ++index;
            }
            return true;
        });
    } catch (const direct::InvalidJson&) {
        throwInvalid(bytes);
    }
    if (!failures.empty() && !direct::isValid(bytes)) throwInvalid(bytes);
    for (const auto& failure : failures)
        log.error({"couldn't decode a batch item: ", Log::Public(failure)});
}

} // namespace

void decodeBatch(std::string_view bytes, const SubscriptionDecoders& decoders, const Log& log,
                 std::vector<InboundItem>& items) {
    const auto held = items.size();
    auto read = [&](bool inPlace) {
        try {
            readBatch(bytes, decoders, log, inPlace, items);
        } catch (...) {
            items.erase(items.begin() + static_cast<std::ptrdiff_t>(held), items.end());
            throw;
        }
    };
    try {
        read(true);
    } catch (const ReadAgain&) {
        read(false);
    }
}

std::vector<InboundItem> decodeBatch(std::string_view bytes, const SubscriptionDecoders& decoders,
                                     const Log& log) {
    std::vector<InboundItem> items;
    decodeBatch(bytes, decoders, log, items);
    return items;
}

} // namespace quorin
