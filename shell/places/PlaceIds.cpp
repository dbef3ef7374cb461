/*
 * Builds and checks place ids, derives the shell mode from them, and counts or cuts text by
 * grapheme with ICU. accountUserId is the one parser of account ids; the mode and target checks
 * both go through it, so a malformed id is refused alike in both.
 */
#include "shell/places/PlaceIds.hpp"

#include <unicode/ubrk.h>
#include <unicode/utext.h>

#include <memory>

namespace quorin::places {

bool isValidUserId(std::string_view text) {
    if (text.empty() || text.size() > 64) return false;
    for (const char c : text) {
        // Explicit ranges keep the test independent of the locale, and bytes of non-ASCII
        // characters fail it.
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                        c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

std::string accountPlaceId(std::string_view userId) {
    return std::string(accountPrefix) + std::string(userId);
}

std::optional<std::string> accountUserId(const std::optional<std::string>& place) {
    if (!place || !place->starts_with(accountPrefix)) return std::nullopt;
    auto rest = place->substr(accountPrefix.size());
    // "acct:u_1" gives "u_1"; a bare "acct:" leaves an empty rest and gives nothing.
    if (!isValidUserId(rest)) return std::nullopt;
    return rest;
}

std::string shellModeFor(const std::optional<std::string>& place, bool pendingAccount) {
    if (place == libraryPlace) return "local";
    if (accountUserId(place)) return "account";
    // A malformed account id ends up here too, and is treated like no place at all.
    return pendingAccount ? "account" : "unset";
}

bool isValidTargetId(std::string_view id) {
    return id == libraryPlace || accountUserId(std::string(id)).has_value();
}

namespace {

// Hands each grapheme boundary after the start, as a byte offset, to `visit` until it answers false.
template <typename Visit> void forEachBoundary(std::string_view text, Visit visit) {
    UErrorCode status = U_ZERO_ERROR;
    // Declared before the break iterator, so it is destroyed after it; the iterator reads through
    // this text, which itself refers to the caller's bytes.
    std::unique_ptr<UText, UText* (*)(UText*)> utext(
        utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status), utext_close);
    if (U_FAILURE(status)) return;
    std::unique_ptr<UBreakIterator, void (*)(UBreakIterator*)> breaks(
        ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status), ubrk_close);
    if (U_FAILURE(status)) return;
    ubrk_setUText(breaks.get(), utext.get(), &status);
    if (U_FAILURE(status)) return;
    for (auto at = ubrk_next(breaks.get()); at != UBRK_DONE; at = ubrk_next(breaks.get()))
        if (!visit(static_cast<std::size_t>(at))) return;
}

} // namespace

std::string firstCharacters(std::string_view text, std::size_t count) {
    // A character takes at least one byte, so a text with no more bytes than `count` cannot be too
    // long and needs no ICU.
    if (text.size() <= count) return std::string(text);
    std::size_t seen = 0;
    std::size_t end = 0;
    // With count 1 and "e", a two-byte combining accent and "x", the first boundary sets end to 3
    // and the second stops the walk, so the accent stays with its letter. With count 0, end stays
    // 0.
    forEachBoundary(text, [&](std::size_t at) {
        if (seen == count) return false;
        ++seen;
        end = at;
        return true;
    });
    return std::string(text.substr(0, end));
}

std::size_t characterCount(std::string_view text) {
    std::size_t seen = 0;
    forEachBoundary(text, [&](std::size_t) {
        ++seen;
        return true;
    });
    return seen;
}

} // namespace quorin::places
