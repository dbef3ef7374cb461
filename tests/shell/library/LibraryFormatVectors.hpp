/*
 * Finds, loads and decodes the known answers that the library tests compare against. The paths are
 * built from one folder fixed at compile time, the parsed fixture is shared by its callers, and
 * the hex helpers turn its text fields into bytes.
 */
#pragma once
// The known answers of docs/library-format.md, kept in one fixture file that the
// document shows verbatim.
#include "platform/Bytes.hpp"
#include "platform/Files.hpp"
#include "platform/Json.hpp"

#include <filesystem>
#include <stdexcept>
#include <string>

namespace quorin::testing {

inline std::filesystem::path repositoryRoot() {
    // QUORIN_TEST_FIXTURES is tests/shell/fixtures.
    return std::filesystem::path(QUORIN_TEST_FIXTURES).parent_path().parent_path().parent_path();
}

inline std::filesystem::path formatVectorsPath() {
    return repositoryRoot() / "tests/shell/library/fixtures/library-format-vectors.json";
}

inline const json::Json& formatVectors() {
    // Parsed on the first call and kept for the rest of the process, so callers may hold
    // references into it.
    static const json::Json vectors = json::parse(files::readAll(formatVectorsPath()));
    return vectors;
}

inline Bytes unhex(std::string_view text) {
    // Two digits make one byte: "0aff" gives 0x0a and 0xff, while "0af" is refused.
    if (text.size() % 2 != 0) throw std::invalid_argument("odd hex length");
    Bytes out;
    out.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2)
        out.push_back(static_cast<std::uint8_t>(std::stoi(std::string(text.substr(i, 2)), nullptr, 16)));
    return out;
}

inline Bytes hexField(const json::Json& object, const std::string& key) {
    return unhex(json::requireString(object, key));
}

} // namespace quorin::testing
