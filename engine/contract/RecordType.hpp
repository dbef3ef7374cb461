#pragma once
// A contract record type held as a value: its name, its C++ type and the functions that
// decode, encode, compare and hash a value of it behind std::any.
#include "engine/contract/Coding.hpp"
#include "engine/contract/ValueSemantics.hpp"

#include <any>
#include <cstdint>
#include <string_view>
#include <typeindex>

namespace quorin::contract {

struct RecordType {
    std::string_view name;
    std::type_index type;
    std::any (*decode)(const Json& json);
    Json (*encode)(const std::any& value);
    bool (*equals)(const std::any& a, const std::any& b);
    std::uint64_t (*hash)(const std::any& value);
    // Decodes JSON text straight into the record, without a tree (DirectCoding.hpp).
    std::any (*decodeText)(std::string_view text);
};

// The descriptor of one record type, made once; the generator defines one per record.
template <class T> const RecordType& recordTypeOf();

template <class T> RecordType recordType(std::string_view name) {
    return RecordType{
        name,
        std::type_index(typeid(T)),
        [](const Json& json) { return std::any(fromJSON<T>(json)); },
        [](const std::any& value) { return toJSON(std::any_cast<const T&>(value)); },
        [](const std::any& a, const std::any& b) {
            return equal(std::any_cast<const T&>(a), std::any_cast<const T&>(b));
        },
        [](const std::any& value) { return hashValue(std::any_cast<const T&>(value)); },
        nullptr,
    };
}

} // namespace quorin::contract
