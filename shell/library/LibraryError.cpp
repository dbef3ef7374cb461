/*
 * Maps library error codes to fixed strings and back through one table, and turns errno values and
 * std::system_error into LibraryError. Both lookups scan the table in order, so the two directions
 * can't drift apart. The system-error path hands errno-like values to the errno path, which keeps
 * ENOENT special in both.
 */
#include "shell/library/LibraryError.hpp"

#include "shell/library/LibraryTexts.hpp"

#include <array>
#include <cerrno>
#include <cstring>
#include <utility>

namespace quorin {
namespace {

// The array length is written out: a new code needs its own row and a larger count, or it goes out
// as "io" and can't be parsed back.
constexpr std::array<std::pair<LibraryError::Code, std::string_view>, 14> rawValues{{
    {LibraryError::Code::notFound, "not_found"},
    {LibraryError::Code::unreadable, "unreadable"},
    {LibraryError::Code::mismatch, "mismatch"},
    {LibraryError::Code::invalidPath, "invalid_path"},
    {LibraryError::Code::io, "io"},
    {LibraryError::Code::notSetUp, "not_set_up"},
    {LibraryError::Code::locked, "locked"},
    {LibraryError::Code::unavailable, "unavailable"},
    {LibraryError::Code::busy, "busy"},
    {LibraryError::Code::invalidArgument, "invalid_argument"},
    {LibraryError::Code::notDownloaded, "not_downloaded"},
    {LibraryError::Code::targetHasLibrary, "target_has_library"},
    {LibraryError::Code::wrongPassphrase, "wrong_passphrase"},
    {LibraryError::Code::cancelled, "cancelled"},
}};

} // namespace

std::string_view LibraryError::rawValue(Code code) {
    for (const auto& [c, raw] : rawValues)
        if (c == code) return raw;
    return "io";
}

std::optional<LibraryError::Code> LibraryError::codeFromRaw(std::string_view raw) {
    for (const auto& [c, value] : rawValues)
        if (value == raw) return c;
    return std::nullopt;
}

LibraryError LibraryError::fromErrno(int error, std::optional<std::string> path) {
    if (error == ENOENT) return {Code::notFound, std::string(texts::noSuchFile), std::move(path)};
    return {Code::io, std::strerror(error), std::move(path)};
}

LibraryError LibraryError::fromSystemError(const std::system_error& error, std::optional<std::string> path) {
    // On POSIX both categories carry errno numbers, so ENOENT becomes notFound here too. Numbers
    // of another category mean something else, so only their text is kept.
    if (error.code().category() == std::generic_category() ||
        error.code().category() == std::system_category())
        return fromErrno(error.code().value(), std::move(path));
    return {Code::io, error.code().message(), std::move(path)};
}

} // namespace quorin
