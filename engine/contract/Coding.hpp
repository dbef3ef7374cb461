#pragma once
// Strict JSON coding of contract values. Decoding refuses what the contract does not allow
// (2.5 or true for an integer, a number for a text, an unknown enumeration string) and
// names the key path and the expected type in its error, never the value: payloads carry
// recovery keys and typed passphrases. Encoding fails only on a number that is not finite.
#include "engine/contract/Enums.hpp"
#include "engine/contract/JSONValue.hpp"
#include "engine/contract/Patch.hpp"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quorin::contract {

using Json = nlohmann::json;

// Where a value sits in the document being coded: a chain of keys and indexes that lives
// on the stack and becomes text only when an error names it.
class Path {
  public:
    Path() = default;
    Path(const Path& parent, std::string_view key) : parent_(&parent), key_(key) {}
    Path(const Path& parent, std::size_t index) : parent_(&parent), index_(index), isIndex_(true) {}

    std::string text() const;

  private:
    const Path* parent_ = nullptr;
    std::string_view key_;
    std::size_t index_ = 0;
    bool isIndex_ = false;
};

class DecodeError : public std::runtime_error {
  public:
    DecodeError(std::string path, std::string reason);
    const std::string path;
    const std::string reason;
};

class EncodeError : public std::runtime_error {
  public:
    EncodeError(std::string path, std::string reason);
    const std::string path;
    const std::string reason;
};

// Coding<T>::decode(json, path) and Coding<T>::encode(value, path), for the kinds of the
// contract; the generator adds one specialisation per record.
template <class T> struct Coding;

template <> struct Coding<std::string> {
    static std::string decode(const Json& json, const Path& path);
    static Json encode(const std::string& value, const Path& path);
};

// Whole numbers that fit 64 bits; a double without a fraction counts as one.
template <> struct Coding<std::int64_t> {
    static std::int64_t decode(const Json& json, const Path& path);
    static Json encode(std::int64_t value, const Path& path);
};

template <> struct Coding<double> {
    static double decode(const Json& json, const Path& path);
    static Json encode(double value, const Path& path);
};

template <> struct Coding<bool> {
    static bool decode(const Json& json, const Path& path);
    static Json encode(bool value, const Path& path);
};

// Any JSON value nested at most json::maxDepth deep; numbers become doubles, and doubles that
// are whole and within 2^53 are written as integers so that strict integer readers accept them.
template <> struct Coding<JSONValue> {
    static JSONValue decode(const Json& json, const Path& path);
    static Json encode(const JSONValue& value, const Path& path);
};

[[noreturn]] void throwUnknownCase(const Path& path, std::string_view typeName);
[[noreturn]] void throwWrongType(const Path& path, std::string_view expected);

template <ContractEnum E> struct Coding<E> {
    static E decode(const Json& json, const Path& path) {
        if (!json.is_string()) throwWrongType(path, "a string");
        auto value = fromRawValue<E>(json.get_ref<const std::string&>());
        if (!value) throwUnknownCase(path, EnumTraits<E>::typeName);
        return *value;
    }
    static Json encode(E value, const Path&) { return Json(std::string(rawValue(value))); }
};

// An element of an array may be null where the array holds optionals.
template <class T> struct Coding<std::optional<T>> {
    static std::optional<T> decode(const Json& json, const Path& path) {
        if (json.is_null()) return std::nullopt;
        return Coding<T>::decode(json, path);
    }
    static Json encode(const std::optional<T>& value, const Path& path) {
        return value ? Coding<T>::encode(*value, path) : Json(nullptr);
    }
};

template <class T> struct Coding<std::vector<T>> {
    static std::vector<T> decode(const Json& json, const Path& path) {
        if (!json.is_array()) throwWrongType(path, "an array");
        std::vector<T> values;
        values.reserve(json.size());
        std::size_t index = 0;
        for (const auto& element : json) {
            values.push_back(Coding<T>::decode(element, Path(path, index)));
            ++index;
        }
        return values;
    }
    static Json encode(const std::vector<T>& values, const Path& path) {
        Json out = Json::array();
        auto& array = out.get_ref<Json::array_t&>();
        array.reserve(values.size());
        for (std::size_t i = 0; i < values.size(); ++i)
            array.push_back(Coding<T>::encode(values[i], Path(path, i)));
        return out;
    }
};

template <class T, class Less> struct Coding<std::map<std::string, T, Less>> {
    static std::map<std::string, T, Less> decode(const Json& json, const Path& path) {
        if (!json.is_object()) throwWrongType(path, "an object");
        std::map<std::string, T, Less> values;
        for (const auto& [key, element] : json.get_ref<const Json::object_t&>())
            values.emplace(key, Coding<T>::decode(element, Path(path, key)));
        return values;
    }
    static Json encode(const std::map<std::string, T, Less>& values, const Path& path) {
        Json out = Json::object();
        auto& object = out.get_ref<Json::object_t&>();
        for (const auto& [key, value] : values)
            object.emplace(key, Coding<T>::encode(value, Path(path, key)));
        return out;
    }
};

// The members of one JSON object, read field by field. A field is found by its key; when a
// key is missing, a member whose key is a canonically equivalent text stands in for it.
class ObjectReader {
  public:
    ObjectReader(const Json& json, const Path& path);

    const Json* find(std::string_view key) const;
    const Path& path() const { return path_; }

    // Present, not null and of the field's kind.
    template <class T> T required(std::string_view key) const {
        const Json* member = find(key);
        if (!member) throwMissing(key);
        if (member->is_null()) throwNull(key);
        return Coding<T>::decode(*member, Path(path_, key));
    }
    // A missing key and null are both absent.
    template <class T> std::optional<T> optional(std::string_view key) const {
        const Json* member = find(key);
        if (!member || member->is_null()) return std::nullopt;
        return Coding<T>::decode(*member, Path(path_, key));
    }
    // A missing key is keep, null is clear, anything else must be a value.
    template <class T> Patch<T> patch(std::string_view key) const {
        const Json* member = find(key);
        if (!member) return Patch<T>::keep();
        if (member->is_null()) return Patch<T>::clear();
        return Patch<T>::set(Coding<T>::decode(*member, Path(path_, key)));
    }

  private:
    [[noreturn]] void throwMissing(std::string_view key) const;
    [[noreturn]] void throwNull(std::string_view key) const;
    const Json* findEquivalent(std::string_view key) const;

    const Json::object_t* object_;
    const Path& path_;
    mutable int asciiKeys_ = -1; // found out at the first missing key
};

// A required JSONValue takes null as a value; only a missing key fails.
template <> JSONValue ObjectReader::required<JSONValue>(std::string_view key) const;

class ObjectWriter {
  public:
    explicit ObjectWriter(const Path& path) : path_(path), json_(Json::object()) {}

    template <class T> void required(std::string_view key, const T& value) {
        put(key, Coding<T>::encode(value, Path(path_, key)));
    }
    // Left out when absent.
    template <class T> void optionalOmitted(std::string_view key, const std::optional<T>& value) {
        if (value) required(key, *value);
    }
    // Written as null when absent.
    template <class T> void optionalNull(std::string_view key, const std::optional<T>& value) {
        if (value)
            required(key, *value);
        else
            put(key, Json(nullptr));
    }
    template <class T> void patch(std::string_view key, const Patch<T>& value) {
        if (value.isSet())
            required(key, *value.value());
        else if (value.isClear())
            put(key, Json(nullptr));
    }

    Json take() { return std::move(json_); }

  private:
    void put(std::string_view key, Json value);

    const Path& path_;
    Json json_;
};

template <class T> T fromJSON(const Json& json) {
    return Coding<T>::decode(json, Path());
}
template <class T> Json toJSON(const T& value) {
    return Coding<T>::encode(value, Path());
}

// Parses one JSON document; text that is no JSON is a DecodeError at the root.
Json parseJSON(std::string_view text);
// Writes JSON text; invalid UTF-8 in a text is replaced, never an error.
std::string dumpJSON(const Json& json);

template <class T> T decode(std::string_view text) {
    return fromJSON<T>(parseJSON(text));
}
template <class T> std::string encode(const T& value) {
    return dumpJSON(toJSON(value));
}

template <class T> T JSONValue::decode() const {
    return fromJSON<T>(toJSON(*this));
}
template <class T> JSONValue JSONValue::from(const T& value) {
    return fromJSON<JSONValue>(toJSON(value));
}

} // namespace quorin::contract
