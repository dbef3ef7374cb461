/*
 * Walks a JSON value depth first and answers at the first part that cannot be written as text. The
 * public function starts the walk at depth 0 and the private overload calls itself one level
 * deeper for what a container holds. Strings and object keys both go through isJsonText, while
 * numbers are judged by their stored type.
 */
#include "platform/JsonForm.hpp"

#include "platform/Unicode.hpp"

#include <cmath>

namespace quorin::json {
namespace {

// JSON escapes U+0000, so text that holds it is written as well as any other.
bool isJsonText(std::string_view text) {
    // Checks the pieces between zero bytes one by one: "a\0b" is tested as "a", then "b". In the
    // last piece `zero` is npos, and substr cuts the huge count to the end of the text.
    for (std::size_t start = 0;;) {
        const auto zero = text.find('\0', start);
        if (!unicode::isValidUtf8(text.substr(start, zero - start))) return false;
        if (zero == std::string_view::npos) return true;
        start = zero + 1;
    }
}

// `depth`: how many arrays and objects hold the value.
bool hasJsonForm(const Json& value, std::size_t depth) {
    switch (value.type()) {
    case Json::value_t::object:
        // Also bounds the recursion: a container at depth maxDepth is refused even when empty,
        // while a scalar there still passes.
        if (depth >= maxDepth) return false;
        for (const auto& [key, member] : value.items())
            if (!isJsonText(key) || !hasJsonForm(member, depth + 1)) return false;
        return true;
    case Json::value_t::array:
        if (depth >= maxDepth) return false;
        for (const auto& element : value)
            if (!hasJsonForm(element, depth + 1)) return false;
        return true;
    case Json::value_t::string:
        return isJsonText(value.get_ref<const std::string&>());
    case Json::value_t::number_float:
        return std::isfinite(value.get<double>());
    case Json::value_t::null:
    case Json::value_t::boolean:
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
        return true;
    case Json::value_t::binary:
    case Json::value_t::discarded:
        return false;
    }
    return false;
}

} // namespace

bool hasJsonForm(const Json& value) {
    return hasJsonForm(value, 0);
}

} // namespace quorin::json
