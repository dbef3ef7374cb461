/*
 * Pins the two-way mapping between error codes and their raw strings, and what an errno value
 * becomes when it is turned into a LibraryError.
 */
#include "shell/library/LibraryError.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

using namespace quorin;
using Code = LibraryError::Code;

TEST(LibraryError, RawValuesRoundTripExactly) {
    const std::pair<Code, const char*> cases[] = {
        {Code::notFound, "not_found"},
        {Code::unreadable, "unreadable"},
        {Code::mismatch, "mismatch"},
        {Code::invalidPath, "invalid_path"},
        {Code::io, "io"},
        {Code::notSetUp, "not_set_up"},
        {Code::locked, "locked"},
        {Code::unavailable, "unavailable"},
        {Code::busy, "busy"},
        {Code::invalidArgument, "invalid_argument"},
        {Code::notDownloaded, "not_downloaded"},
        {Code::targetHasLibrary, "target_has_library"},
        {Code::wrongPassphrase, "wrong_passphrase"},
        {Code::cancelled, "cancelled"},
    };
    for (const auto& [code, raw] : cases) {
        // Both directions are checked for each pair, so a string changed for only one of them
        // fails here.
        EXPECT_EQ(LibraryError::rawValue(code), raw);
        EXPECT_EQ(LibraryError::codeFromRaw(raw), code);
    }
}

TEST(LibraryError, NearMissesGiveNoCode) {
    // Matching is exact: a change of case, a space for the underscore, a trailing space or
    // newline, and the empty string each give no code.
    for (const char* raw : {"Not_Found", "NOT_FOUND", "not found", "notFound", "io ", "", "mismatch\n"})
        EXPECT_FALSE(LibraryError::codeFromRaw(raw)) << raw;
}

TEST(LibraryError, ErrnoMapping) {
    auto missing = LibraryError::fromErrno(ENOENT, "notes/a.qnote");
    EXPECT_EQ(missing.code, Code::notFound);
    EXPECT_EQ(missing.message, "No such file.");
    EXPECT_EQ(missing.path, "notes/a.qnote");

    // ENOENT has a code and wording of its own, while EACCES becomes io and carries the system's
    // strerror text.
    auto denied = LibraryError::fromErrno(EACCES, "notes/a.qnote");
    EXPECT_EQ(denied.code, Code::io);
    EXPECT_EQ(denied.message, std::strerror(EACCES));

    auto noPath = LibraryError::fromErrno(EIO, std::nullopt);
    EXPECT_FALSE(noPath.path.has_value());
}
