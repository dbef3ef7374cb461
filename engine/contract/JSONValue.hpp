#pragma once
// Any JSON value, held without a schema: error data, undo arguments, settings payloads.
// Every number is a double, so 1 and 1.0 are the same value.
#include "engine/contract/Hasher.hpp"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quorin::contract {

class JSONValue {
  public:
    using Array = std::vector<JSONValue>;
    using Object = std::map<std::string, JSONValue, std::less<>>;
    // Cases in declaration order: bool, number, string, array, object, null.
    using Storage = std::variant<bool, double, std::string, Array, Object, std::nullptr_t>;

    JSONValue() : storage_(nullptr) {}
    JSONValue(std::nullptr_t) : storage_(nullptr) {}
    JSONValue(bool value) : storage_(value) {}
    JSONValue(double value) : storage_(value) {}
    JSONValue(std::string value) : storage_(std::move(value)) {}
    JSONValue(const char* value) : storage_(std::string(value)) {}
    JSONValue(Array value) : storage_(std::move(value)) {}
    JSONValue(Object value) : storage_(std::move(value)) {}

    const Storage& storage() const { return storage_; }
    bool isNull() const { return std::holds_alternative<std::nullptr_t>(storage_); }

    // The member under the key of an object; none for a missing key and for every other case.
    const JSONValue* operator[](std::string_view key) const;
    // The payload of one case; none for the others, without converting between kinds.
    std::optional<std::string> string() const;
    std::optional<double> number() const;
    std::optional<bool> boolean() const;
    const Array* array() const { return std::get_if<Array>(&storage_); }
    const Object* object() const { return std::get_if<Object>(&storage_); }

    // A typed record made from this value by a round trip through JSON; throws the
    // decoding error. Defined with the coding rules (engine/contract/Coding.hpp).
    template <class T> T decode() const;
    // The JSON value of a typed record; throws the encoding error.
    template <class T> static JSONValue from(const T& value);

  private:
    Storage storage_;
};

// Same case and equal payloads: numbers by IEEE equality, texts as canonically
// equivalent, objects by their members whatever their order.
bool operator==(const JSONValue& a, const JSONValue& b);
void hashInto(Hasher& hasher, const JSONValue& value);

} // namespace quorin::contract
