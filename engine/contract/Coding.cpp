/*
 * Turns contract values into nlohmann Json trees and back, with the text of a document at either
 * end. Decoding checks the JSON type first and then the range, and passes a Path down by reference
 * so that an error can say where it arose. JSONValue recurses through its own arrays and objects,
 * while records go through ObjectReader and ObjectWriter, which call the Coding of each field's
 * type. parseJSON and dumpJSON are the outer steps, and parser errors leave here as DecodeError
 * like the others.
 */
#include "engine/contract/Coding.hpp"

#include "engine/contract/Text.hpp"
#include "platform/Json.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quorin::contract {
namespace {

// 2^53: above it a double no longer holds every whole number.
constexpr double exactIntegerLimit = 9007199254740992.0;

} // namespace

// Recurses to the root, whose text is empty, and appends each step on the way back. Key rows,
// index 2 and key id give "rows[2].id"; the first key gets no dot because its prefix is empty.
std::string Path::text() const {
    if (!parent_) return "";
    std::string prefix = parent_->text();
    if (isIndex_) return prefix + "[" + std::to_string(index_) + "]";
    return prefix.empty() ? std::string(key_) : prefix + "." + std::string(key_);
}

// The base class is initialised before the members, so the message is built from path_ and reason_
// before either is moved from.
DecodeError::DecodeError(std::string path_, std::string reason_)
    : std::runtime_error(path_.empty() ? reason_ : path_ + ": " + reason_), path(std::move(path_)),
      reason(std::move(reason_)) {}

EncodeError::EncodeError(std::string path_, std::string reason_)
    : std::runtime_error(path_.empty() ? reason_ : path_ + ": " + reason_), path(std::move(path_)),
      reason(std::move(reason_)) {}

void throwWrongType(const Path& path, std::string_view expected) {
    throw DecodeError(path.text(), "expected " + std::string(expected));
}

void throwUnknownCase(const Path& path, std::string_view typeName) {
    throw DecodeError(path.text(), "not a case of " + std::string(typeName));
}

std::string Coding<std::string>::decode(const Json& json, const Path& path) {
    if (!json.is_string()) throwWrongType(path, "a string");
    return json.get_ref<const std::string&>();
}

Json Coding<std::string>::encode(const std::string& value, const Path&) {
    return Json(value);
}

std::int64_t Coding<std::int64_t>::decode(const Json& json, const Path& path) {
    // nlohmann also answers true to is_number_integer for unsigned values, so those are excluded
    // here and range-checked below.
    if (json.is_number_integer() && !json.is_number_unsigned()) return json.get<std::int64_t>();
    if (json.is_number_unsigned()) {
        auto value = json.get<std::uint64_t>();
        if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            throw DecodeError(path.text(), "integer out of range");
        return static_cast<std::int64_t>(value);
    }
    if (json.is_number_float()) {
        double value = json.get<double>();
        // -2^63 is a valid result, but 2^63 is one past the largest, hence >= on one side and < on
        // the other. 2.0 becomes 2; 2.5 fails the trunc test and is reported as a wrong type.
        if (std::isfinite(value) && std::trunc(value) == value && value >= -9223372036854775808.0 &&
            value < 9223372036854775808.0)
            return static_cast<std::int64_t>(value);
    }
    throwWrongType(path, "an integer");
}

Json Coding<std::int64_t>::encode(std::int64_t value, const Path&) {
    return Json(value);
}

double Coding<double>::decode(const Json& json, const Path& path) {
    // Integers pass too; those beyond 2^53 may be rounded by the conversion.
    if (!json.is_number()) throwWrongType(path, "a number");
    double value = json.get<double>();
    if (!std::isfinite(value)) throw DecodeError(path.text(), "number not finite");
    return value;
}

Json Coding<double>::encode(double value, const Path& path) {
    // nlohmann would write NaN or an infinity as null, so the number is refused before it can turn
    // into another value.
    if (!std::isfinite(value)) throw EncodeError(path.text(), "number not finite");
    return Json(value);
}

bool Coding<bool>::decode(const Json& json, const Path& path) {
    if (!json.is_boolean()) throwWrongType(path, "a boolean");
    return json.get<bool>();
}

Json Coding<bool>::encode(bool value, const Path&) {
    return Json(value);
}

namespace {

// `depth`: how many arrays and objects hold the value.
JSONValue decodeValue(const Json& json, const Path& path, std::size_t depth) {
    // The outermost container arrives with depth 0, so exactly json::maxDepth containers may be
    // nested. Scalars add no level and are not checked. The bound also limits the recursion.
    if ((json.is_object() || json.is_array()) && depth >= json::maxDepth)
        throw DecodeError(path.text(), "nested too deeply");
    switch (json.type()) {
    case Json::value_t::null:
        return JSONValue(nullptr);
    case Json::value_t::string:
        return JSONValue(json.get<std::string>());
    case Json::value_t::object: {
        JSONValue::Object object;
        for (const auto& [key, member] : json.get_ref<const Json::object_t&>())
            object.emplace(key, decodeValue(member, Path(path, key), depth + 1));
        return JSONValue(std::move(object));
    }
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
        return JSONValue(Coding<double>::decode(json, path));
    case Json::value_t::boolean:
        return JSONValue(json.get<bool>());
    case Json::value_t::array: {
        JSONValue::Array array;
        array.reserve(json.size());
        std::size_t index = 0;
        for (const auto& element : json)
            array.push_back(decodeValue(element, Path(path, index++), depth + 1));
        return JSONValue(std::move(array));
    }
    // nlohmann has two more types, binary and discarded, which stand for no JSON text.
    default:
        throw DecodeError(path.text(), "Not a JSON value");
    }
}

} // namespace

JSONValue Coding<JSONValue>::decode(const Json& json, const Path& path) {
    return decodeValue(json, path, 0);
}

Json Coding<JSONValue>::encode(const JSONValue& value, const Path& path) {
    // Handles one alternative of the variant at a time; arrays and objects call encode again with
    // a longer path, so an error deep inside names its full position.
    struct Visitor {
        const Path& path;
        Json operator()(bool b) const { return Json(b); }
        Json operator()(double d) const {
            if (!std::isfinite(d)) throw EncodeError(path.text(), "number not finite");
            // 3.0 is written as 3 and 2.5 stays a double. Negative zero also stays one, since an
            // integer would lose its sign.
            if (std::trunc(d) == d && std::abs(d) <= exactIntegerLimit && !(d == 0 && std::signbit(d)))
                return Json(static_cast<std::int64_t>(d));
            return Json(d);
        }
        Json operator()(const std::string& s) const { return Json(s); }
        Json operator()(const JSONValue::Array& array) const {
            Json out = Json::array();
            std::size_t index = 0;
            for (const auto& element : array)
                out.push_back(encode(element, Path(path, index++)));
            return out;
        }
        Json operator()(const JSONValue::Object& object) const {
            Json out = Json::object();
            for (const auto& [key, member] : object)
                out.emplace(key, encode(member, Path(path, key)));
            return out;
        }
        Json operator()(std::nullptr_t) const { return Json(nullptr); }
    };
    return std::visit(Visitor{path}, value.storage());
}

// Keeps a pointer into the Json and a reference to the path, so both must outlive the reader.
ObjectReader::ObjectReader(const Json& json, const Path& path) : path_(path) {
    if (!json.is_object()) throwWrongType(path, "an object");
    object_ = &json.get_ref<const Json::object_t&>();
}

const Json* ObjectReader::find(std::string_view key) const {
    auto found = object_->find(key);
    if (found != object_->end()) return &found->second;
    return findEquivalent(key);
}

// Keys are ASCII field names; only a member key outside ASCII can be equivalent to one.
const Json* ObjectReader::findEquivalent(std::string_view key) const {
    // -1 means not yet looked at. The scan over the keys runs once per reader, and later misses
    // use the stored 0 or 1.
    if (asciiKeys_ == -1)
        asciiKeys_ =
            std::all_of(object_->begin(), object_->end(), [](const auto& m) { return isAscii(m.first); });
    if (asciiKeys_) return nullptr;
    // The object is a map sorted by key, so of several equivalent keys the smallest is taken.
    // DirectCoding's RecordReader::claim keeps to the same choice.
    for (const auto& [memberKey, member] : *object_)
        if (!isAscii(memberKey) && canonicalText(memberKey) == key) return &member;
    return nullptr;
}

void ObjectReader::throwMissing(std::string_view key) const {
    throw DecodeError(Path(path_, key).text(), "missing");
}

void ObjectReader::throwNull(std::string_view key) const {
    throw DecodeError(Path(path_, key).text(), "null");
}

// Unlike the general template there is no null check: null decodes to a JSONValue holding null.
template <> JSONValue ObjectReader::required<JSONValue>(std::string_view key) const {
    const Json* member = find(key);
    if (!member) throwMissing(key);
    return Coding<JSONValue>::decode(*member, Path(path_, key));
}

// Writing the same key twice keeps the later value.
void ObjectWriter::put(std::string_view key, Json value) {
    json_.get_ref<Json::object_t&>().insert_or_assign(std::string(key), std::move(value));
}

Json parseJSON(std::string_view text) {
    // The parser would stop at a NUL and ignore what follows; JSON allows none anywhere.
    if (text.find('\0') != std::string_view::npos) throw DecodeError("", "not valid JSON");
    try {
        // Whatever the parser reports becomes one DecodeError with an empty path, so callers
        // handle a single exception type and the parser's own message, which may quote the input,
        // is dropped.
        return json::parse(text);
    } catch (const json::JsonError&) {
        // Syntax errors, numbers beyond the range of a double and nesting beyond the bound alike.
        throw DecodeError("", "not valid JSON");
    }
}

std::string dumpJSON(const Json& json) {
    // An indent of -1 gives one line, and false leaves characters outside ASCII unescaped. The
    // replace handler matters because the default one throws on invalid UTF-8.
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

} // namespace quorin::contract
