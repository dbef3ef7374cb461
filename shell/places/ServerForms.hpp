#pragma once
// What the places list needs of a self-hosted server's record. The list keeps each server in
// its stored JSON form; the server rules behind this interface decode and present it.
#include "platform/Json.hpp"

#include <optional>
#include <string>
#include <vector>

namespace quorin::places {

class ServerForms {
  public:
    virtual ~ServerForms() = default;

    // The stored form made again from the decoded record, so that two forms are equal exactly
    // when their records are; nothing when it does not decode.
    virtual std::optional<json::Json> decode(const json::Json& stored) const = 0;
    // The origins under which the server may be reached, in order.
    virtual std::vector<std::string> candidateOrigins(const json::Json& stored) const = 0;
    // The form the page is given.
    virtual json::Json pageForm(const json::Json& stored) const = 0;
};

} // namespace quorin::places
