#pragma once
// Reading the options of the page's shell calls, and the one rule by which any failure of a
// shell call becomes the error the page receives.
#include "platform/Bytes.hpp"
#include "platform/Json.hpp"
#include "shell/BridgeError.hpp"

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorin {

// The value when it is a string; nothing for a missing key or any other type.
std::optional<std::string> optionString(const json::Json& options, std::string_view key);
// The bytes of a string of strict base64; anything else throws LibraryError
// "invalid_argument" "Bytes are needed.".
Bytes optionBytes(const json::Json& options, std::string_view key);
// The string elements of an array, in order; empty for a missing key or a non-array.
std::vector<std::string> optionStrings(const json::Json& options, std::string_view key);
// A number that is a whole number in the 64-bit range; nothing for fractions, Booleans and the rest.
std::optional<std::int64_t> optionInt(const json::Json& options, std::string_view key);
std::optional<bool> optionBool(const json::Json& options, std::string_view key);
std::optional<double> optionDouble(const json::Json& options, std::string_view key);

// Bridge errors as they are; library and cloud errors with their code, message and (library)
// path; anything else "io" with its description.
BridgeError asBridgeError(std::exception_ptr error);

} // namespace quorin
