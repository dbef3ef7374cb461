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

InboundItem decodeItem(const Json& json, const Path& path, const SubscriptionDecoders& decoders) {
    if (!json.is_object()) contract::throwWrongType(path, "an object");
    contract::ObjectReader reader(json, path);
    auto kind = reader.required<std::string>("kind");
    if (kind == "update") {
        UpdateItem update;
        update.sub = reader.required<std::string>("sub");
        update.rev = reader.required<std::int64_t>("rev");
        auto decoder = decoders.bySub.find(update.sub);
        if (decoder == decoders.bySub.end()) return IgnoredItem{};
        update.payload = decoder->second.decode(reader);
        update.stale = reader.optional<bool>("stale").value_or(false);
        update.error = reader.optional<contract::EngineError>("error");
        return update;
    }
    if (kind == "event") {
        auto name = reader.required<std::string>("name");
        return contract::EngineEvent::decode(name, reader.find("data"));
    }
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

} // namespace

std::vector<InboundItem> decodeBatch(std::string_view bytes, const SubscriptionDecoders& decoders,
                                     const Log& log) {
    std::vector<InboundItem> items;
    if (!bytes.empty() && bytes.front() == '{') {
        try {
            items.push_back(decodeItem(parseBatch(bytes), Path(), decoders));
        } catch (const std::exception& error) {
            throw BatchDecodeError(describe(error, std::nullopt));
        }
        return items;
    }
    auto json = parseBatch(bytes);
    if (!json.is_array()) throw BatchDecodeError("the batch is no array");
    items.reserve(json.size());
    Path root;
    std::size_t index = 0;
    for (const auto& element : json) {
        try {
            items.push_back(decodeItem(element, Path(root, index), decoders));
        } catch (const std::exception& error) {
            log.error({"couldn't decode a batch item: ", Log::Public(describe(error, index))});
        }
        ++index;
    }
    return items;
}

} // namespace quorin
