#pragma once
// Strict JSON reading over nlohmann-json. Errors name the key path, never a value:
// payloads carry passphrases and keys.
#include "platform/Bytes.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace quorin::json {

using Json = nlohmann::json;

class JsonError : public std::runtime_error {
  public:
    JsonError(std::string keyPath, const std::string& problem)
        : std::runtime_error(keyPath.empty() ? problem : keyPath + ": " + problem),
          keyPath(std::move(keyPath)) {}
    std::string keyPath;
    // Where the parser stopped, in text that is not JSON.
    std::optional<std::size_t> byte;
};

// The deepest nesting of arrays and objects read from outside; every recursive walk of such a
// value stays within it.
inline constexpr std::size_t maxDepth = 512;

// Parses a whole document; anything but one JSON value, or a value nested deeper than maxDepth,
// fails with JsonError.
Json parse(std::string_view text);
Json parse(ByteView bytes);

// True for JSON integers, and for floating values that are whole and in range; never for booleans.
bool isInteger(const Json& value);
bool isNumber(const Json& value); // any JSON number, never a boolean

// Typed members of an object; a missing member or another type throws JsonError naming the path.
const Json& member(const Json& object, const std::string& key, const std::string& path = "");
std::string requireString(const Json& object, const std::string& key, const std::string& path = "");
std::int64_t requireInt64(const Json& object, const std::string& key, const std::string& path = "");
bool requireBool(const Json& object, const std::string& key, const std::string& path = "");
std::optional<std::string> optionalString(const Json& object, const std::string& key,
                                          const std::string& path = "");
std::optional<std::int64_t> optionalInt64(const Json& object, const std::string& key,
                                          const std::string& path = "");

} // namespace quorin::json
