#include "platform/JsonForm.hpp"

#include "platform/Unicode.hpp"

#include <cmath>

namespace quorin::json {

bool hasJsonForm(const Json& value) {
    switch (value.type()) {
    case Json::value_t::object:
        for (const auto& [key, member] : value.items())
            if (!unicode::isValidUtf8(key) || !hasJsonForm(member)) return false;
        return true;
    case Json::value_t::array:
        for (const auto& element : value)
            if (!hasJsonForm(element)) return false;
        return true;
    case Json::value_t::string:
        return unicode::isValidUtf8(value.get_ref<const std::string&>());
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

} // namespace quorin::json
