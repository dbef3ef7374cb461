/*
 * Parses JSON text into a tree of bounded depth and reads typed members from it. parse feeds
 * nlohmann's SAX parser into BoundedBuilder and turns the library's exceptions into JsonError. The
 * require functions go through member for the lookup and then check the type; the optional ones
 * handle absence and null first and pass the rest on to them. The path argument only serves error
 * messages.
 */
#include "platform/Json.hpp"

#include <cmath>

namespace quorin::json {
namespace {

std::string join(const std::string& path, const std::string& key) {
    return path.empty() ? key : path + "." + key;
}

// nlohmann's own tree builder, counting how deep it is: a value deeper than the bound would take
// every recursive reader and writer of the tree (copies, comparison, dump) that deep. (The
// parser's callback gives the depth too, but its builder scans the enclosing container after
// every object, which makes a long array of objects quadratic.)
class BoundedBuilder : public nlohmann::detail::json_sax_dom_parser<Json> {
  public:
    struct TooDeep {};

    using json_sax_dom_parser::json_sax_dom_parser;

    // The parser is a template over the handler type, so these functions hide the base's rather
    // than override them. Each start needs its matching end for depth to stay right.
    bool start_object(std::size_t size) {
        enter();
        return json_sax_dom_parser::start_object(size);
    }
    bool end_object() {
        --depth;
        return json_sax_dom_parser::end_object();
    }
    bool start_array(std::size_t size) {
        enter();
        return json_sax_dom_parser::start_array(size);
    }
    bool end_array() {
        --depth;
        return json_sax_dom_parser::end_array();
    }

  private:
    void enter() {
        // Depth 512 passes and the 513th open container throws, before the base adds it.
        if (++depth > maxDepth) throw TooDeep{};
    }

    std::size_t depth = 0;
};

} // namespace

Json parse(std::string_view text) {
    Json result;
    BoundedBuilder builder(result, true);
    try {
        // The last two flags demand that the text end after one value and refuse comments.
        Json::sax_parse(text.begin(), text.end(), &builder, Json::input_format_t::json, true, false);
    } catch (const BoundedBuilder::TooDeep&) {
        throw JsonError("", "The data is nested too deeply.");
    } catch (const Json::parse_error& error) {
        // The library's message can quote the input, so only the position is carried over.
        JsonError unreadable("", "The data isn't valid JSON.");
        unreadable.byte = error.byte;
        throw unreadable;
    } catch (const Json::exception&) {
        // Reached by errors other than syntax, such as a number too large for a double.
        throw JsonError("", "The data isn't valid JSON.");
    }
    return result;
}

Json parse(ByteView bytes) {
    return parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

bool isNumber(const Json& value) {
    return value.is_number();
}

bool isInteger(const Json& value) {
    if (value.is_number_integer() || value.is_number_unsigned()) return true;
    if (!value.is_number_float()) return false;
    double d = value.get<double>();
    // 2^63 is excluded because INT64_MAX has no exact double: the nearest one is 2^63, which would
    // overflow the cast in requireInt64.
    return std::isfinite(d) && std::trunc(d) == d && d >= -9223372036854775808.0 && d < 9223372036854775808.0;
}

const Json& member(const Json& object, const std::string& key, const std::string& path) {
    if (!object.is_object()) throw JsonError(path, "not an object");
    auto it = object.find(key);
    if (it == object.end()) throw JsonError(join(path, key), "missing");
    return *it;
}

std::string requireString(const Json& object, const std::string& key, const std::string& path) {
    const auto& value = member(object, key, path);
    if (!value.is_string()) throw JsonError(join(path, key), "not a string");
    return value.get<std::string>();
}

std::int64_t requireInt64(const Json& object, const std::string& key, const std::string& path) {
    const auto& value = member(object, key, path);
    if (!isInteger(value)) throw JsonError(join(path, key), "not a whole number");
    // isInteger accepts every unsigned value, so 9223372036854775808 gets this far and is stopped
    // here.
    if (value.is_number_unsigned() && value.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX))
        throw JsonError(join(path, key), "out of range");
    if (value.is_number_float()) return static_cast<std::int64_t>(value.get<double>());
    return value.get<std::int64_t>();
}

bool requireBool(const Json& object, const std::string& key, const std::string& path) {
    const auto& value = member(object, key, path);
    if (!value.is_boolean()) throw JsonError(join(path, key), "not a boolean");
    return value.get<bool>();
}

std::optional<std::string> optionalString(const Json& object, const std::string& key,
                                          const std::string& path) {
    // Absent, null and a non-object all read as nothing; a value of another type still throws.
    if (!object.is_object() || !object.contains(key) || object.at(key).is_null()) return std::nullopt;
    return requireString(object, key, path);
}

std::optional<std::int64_t> optionalInt64(const Json& object, const std::string& key,
                                          const std::string& path) {
    if (!object.is_object() || !object.contains(key) || object.at(key).is_null()) return std::nullopt;
    return requireInt64(object, key, path);
}

} // namespace quorin::json
