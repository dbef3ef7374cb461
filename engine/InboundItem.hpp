#pragma once
// Pushed batches: their items, the payload decoder of each live subscription, and the lenient
// decoding of a batch item by item. Decoding runs off the main thread.
#include "engine/RowDiffDirect.hpp"
#include "engine/contract/ContractDirect.hpp"

#include "platform/Log.hpp"

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace quorin {

// A decoded view value or list change, held untyped; the store casts it to its own type.
class UpdatePayload {
  public:
    enum class Kind { value, diff };

    UpdatePayload(Kind kind, std::any held) : kind_(kind), held_(std::move(held)) {}
    Kind kind() const { return kind_; }
    // The payload when it is of this kind and type, else none.
    template <class T> const T* valueAs() const {
        return kind_ == Kind::value ? std::any_cast<T>(&held_) : nullptr;
    }
    template <class T> const T* diffAs() const {
        return kind_ == Kind::diff ? std::any_cast<T>(&held_) : nullptr;
    }

  private:
    Kind kind_;
    std::any held_;
};

// Decodes one update item's "value" or "diff" for one subscription, where it stands in the
// batch or from the member's text taken out of it; captures only types. Null gives no payload.
struct PayloadDecoder {
    using Read = std::optional<UpdatePayload> (*)(contract::direct::Value& value, const contract::Path& path,
                                                  std::size_t depth);

    std::string_view key;
    Read read;

    std::optional<UpdatePayload> readText(std::string_view text, const contract::Path& path,
                                          std::size_t depth) const {
        contract::direct::Document document(text, false);
        return document.read([&](contract::direct::Value& value) { return read(value, path, depth); });
    }

    template <class Value> static PayloadDecoder value() {
        return PayloadDecoder{"value",
                              [](contract::direct::Value& json, const contract::Path& path,
                                 std::size_t depth) -> std::optional<UpdatePayload> {
                                  auto value =
                                      contract::DirectCoding<std::optional<Value>>::read(json, path, depth);
                                  if (!value) return std::nullopt;
                                  return UpdatePayload(UpdatePayload::Kind::value, std::move(*value));
                              }};
    }
    template <contract::EngineRow Row> static PayloadDecoder diff() {
        return PayloadDecoder{"diff",
                              [](contract::direct::Value& json, const contract::Path& path,
                                 std::size_t depth) -> std::optional<UpdatePayload> {
                                  auto diff = contract::DirectCoding<std::optional<RowDiff<Row>>>::read(
                                      json, path, depth);
                                  if (!diff) return std::nullopt;
                                  return UpdatePayload(UpdatePayload::Kind::diff, std::move(*diff));
                              }};
    }
};

struct SubscriptionDecoders {
    std::unordered_map<std::string, PayloadDecoder> bySub;
};

struct UpdateItem {
    std::string sub;
    std::int64_t rev = 0;
    std::optional<UpdatePayload> payload;
    bool stale = false;
    std::optional<contract::EngineError> error;
};

// An item of a kind other than "update" and "event", or an update nobody decodes.
struct IgnoredItem {};

using InboundItem = std::variant<UpdateItem, contract::EngineEvent, IgnoredItem>;

// Why a batch or one of its items could not be decoded, in words that hold no value text: the
// kind of error, the item's index, and the key path or the byte offset.
class BatchDecodeError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The items of one batch in order. A batch whose first byte is "{" is one item and fails as a
// whole; an array fails alone only when it is no array, and each bad element is logged through
// log and skipped.
std::vector<InboundItem> decodeBatch(std::string_view bytes, const SubscriptionDecoders& decoders,
                                     const Log& log);
// The same, appended to items, whose room is reused from one batch to the next; a batch that
// fails leaves items as they were.
void decodeBatch(std::string_view bytes, const SubscriptionDecoders& decoders, const Log& log,
                 std::vector<InboundItem>& items);

} // namespace quorin
