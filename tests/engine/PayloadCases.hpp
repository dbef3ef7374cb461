#pragma once
// A payload case names a record, a JSON input and what it must come to: the exact JSON that
// the decoded record encodes back to, or "!" and the decoding error.
#include "engine/contract/ContractGoldens.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace quorin::contract::testing {

struct PayloadCase {
    std::string record;
    std::string input;
    std::string output;
};

inline const RecordType& typeNamed(std::string_view name) {
    for (const auto& golden : contractGoldens())
        if (golden.name == name) return golden.type;
    throw std::runtime_error("no record " + std::string(name));
}

// The encoded JSON, or the error as a JSON string, so that numbers compare by value.
inline Json outcome(const PayloadCase& c) {
    const auto& type = typeNamed(c.record);
    try {
        return type.encode(type.decode(Json::parse(c.input)));
    } catch (const DecodeError& error) {
        return Json(std::string("!") + error.what());
    }
}

inline Json expected(const PayloadCase& c) {
    if (c.output[0] == '!') return Json(c.output);
    return Json::parse(c.output);
}

template <class Cases> void expectPayloads(const Cases& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record + " " + c.input);
        EXPECT_EQ(outcome(c), expected(c));
    }
}

} // namespace quorin::contract::testing
