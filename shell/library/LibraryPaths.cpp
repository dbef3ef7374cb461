/*
 * Decides which library paths are acceptable and reads a note file's name into an id, an optional
 * cloud copy mark and a placeholder flag. parseNoteName first undoes the iCloud placeholder form,
 * then strips the note suffix, and then looks for a copy mark after a space or parenthesis, or
 * after a dash behind a fixed-length id. What fits none of these must be a generic id as a whole.
 * The functions keep no state; request values pass through requirePath or pathOrRoot, which turn a
 * bad path into one error.
 */
#include "shell/library/LibraryPaths.hpp"

#include "platform/Unicode.hpp"
#include "shell/library/LibraryError.hpp"
#include "shell/library/LibraryTexts.hpp"

#include <array>
#include <functional>

namespace quorin {

std::string_view rawValue(NoteName::Provider provider) {
    switch (provider) {
    case NoteName::Provider::dropbox:
        return "dropbox";
    case NoteName::Provider::icloud:
        return "icloud";
    case NoteName::Provider::numbered:
        return "numbered";
    case NoteName::Provider::onedrive:
        return "onedrive";
    }
    // Reached only by a value outside the enumerators, which the switch has no case for.
    return "numbered";
}

namespace LibraryPaths {
namespace {

// Digits are ASCII only: a note name with other decimal digits is not a note's copy.
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isUpperAlnum(char c) {
    return isDigit(c) || (c >= 'A' && c <= 'Z');
}
bool isLowerAlnum(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'z');
}
bool isLowerHex(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'f');
}
bool isIdChar(char c) {
    return isDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '-';
}

// True for empty text, so callers check the length themselves before relying on it.
bool all(std::string_view text, bool (*predicate)(char)) {
    for (char c : text)
        if (!predicate(c)) return false;
    return true;
}

// A regular expression's "." stops at line ends.
bool anyButLineEnds(std::string_view text) {
    return text.find_first_of("\r\n") == std::string_view::npos;
}

// The fixed-length note id forms, tried in order; each takes its exact length from the front.
bool isUlidUpper(std::string_view s) {
    return s.size() == 26 && all(s, isUpperAlnum);
}
bool isUlidLower(std::string_view s) {
    return s.size() == 26 && all(s, isLowerAlnum);
}
// The lengths add up to 6 + 4 + 1 + 2 + 1 + 2 + 1 + 16 = 33, and testing the size first keeps the
// indexing in range. Only digits are checked, not the calendar: month 99 passes.
bool isDaily(std::string_view s) {
    // daily-DDDD-DD-DD-hhhhhhhhhhhhhhhh
    return s.size() == 33 && s.substr(0, 6) == "daily-" && all(s.substr(6, 4), isDigit) && s[10] == '-' &&
           all(s.substr(11, 2), isDigit) && s[13] == '-' && all(s.substr(14, 2), isDigit) && s[16] == '-' &&
           all(s.substr(17, 16), isLowerHex);
}
bool isInbox(std::string_view s) {
    return s.size() == 22 && s.substr(0, 6) == "inbox-" && all(s.substr(6), isLowerHex);
}

struct IdForm {
    std::size_t length;
    bool (*matches)(std::string_view);
};
// Both 26-character forms want a single letter case, so an id mixing cases matches neither and
// can't have a dash suffix split off.
constexpr std::array<IdForm, 4> idForms{{{26, isUlidUpper}, {26, isUlidLower}, {33, isDaily}, {22, isInbox}}};

// Folds ASCII capitals only and matches inside longer words, so "Conflicted copy" counts.
bool containsConflict(std::string_view text) {
    constexpr std::string_view word = "conflict";
    if (text.size() < word.size()) return false;
    for (std::size_t i = 0; i + word.size() <= text.size(); ++i) {
        bool same = true;
        for (std::size_t k = 0; k < word.size() && same; ++k) {
            char c = text[i + k];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            same = c == word[k];
        }
        if (same) return true;
    }
    return false;
}

// " (…conflict…)", case-insensitive.
bool isDropboxCopy(std::string_view tail) {
    // At least three characters are needed so that size() - 3 can't wrap around; " ()" gives an
    // empty inside, which holds no conflict word.
    if (tail.size() < 3 || tail.substr(0, 2) != " (" || tail.back() != ')') return false;
    auto inside = tail.substr(2, tail.size() - 3);
    return anyButLineEnds(inside) && containsConflict(inside);
}

// " (N)" or "(N)".
bool isNumberedCopy(std::string_view tail) {
    if (!tail.empty() && tail.front() == ' ') tail.remove_prefix(1);
    // The shortest match is "(1)"; "()" is too short, which also keeps empty text away from the
    // digit test.
    if (tail.size() < 3 || tail.front() != '(' || tail.back() != ')') return false;
    return all(tail.substr(1, tail.size() - 2), isDigit);
}

// " N"
bool isICloudCopy(std::string_view tail) {
    return tail.size() >= 2 && tail.front() == ' ' && all(tail.substr(1), isDigit);
}

std::string trimSpacesAndTabs(std::string_view text) {
    auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    auto last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

LibraryError invalidPath() {
    return {LibraryError::Code::invalidPath, std::string(texts::invalidLibraryPath)};
}

} // namespace

// The limit is in bytes, which equals characters here because the accepted ones are all ASCII.
bool isGenericId(std::string_view text) {
    return !text.empty() && text.size() <= 64 && all(text, isIdChar);
}

bool containsControlCharacter(std::string_view text) {
    // Read as unsigned char: with a signed char, the bytes of multi-byte UTF-8 would be negative
    // and count as control characters.
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7F) return true;
    return false;
}

// Accepts a relative path of at most 1024 UTF-16 units with "/" between its pieces. Every piece
// must be non-empty and neither "." nor "..", so "notes/a.qnote" passes while "notes//a" and
// "notes/../a" fail.
bool isValid(std::string_view path) {
    if (path.empty() || !unicode::isValidUtf8(path) || unicode::utf16Length(path) > 1024) return false;
    if (path.front() == '/' || path.back() == '/') return false;
    if (path.find('\\') != std::string_view::npos || containsControlCharacter(path)) return false;
    std::size_t start = 0;
    for (;;) {
        auto slash = path.find('/', start);
        auto piece =
            path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (piece.empty() || piece == "." || piece == "..") return false;
        if (slash == std::string_view::npos) return true;
        start = slash + 1;
    }
}

// A null pointer, a value that isn't text and an invalid path all end in the same error.
std::string requirePath(const json::Json* value) {
    if (value && value->is_string()) {
        const auto& text = value->get_ref<const std::string&>();
        if (isValid(text)) return text;
    }
    throw invalidPath();
}

std::string pathOrRoot(const json::Json* value) {
    // Only empty text means the root; a null pointer goes on to requirePath and throws.
    if (value && value->is_string() && value->get_ref<const std::string&>().empty()) return {};
    return requirePath(value);
}

std::optional<std::string> placeholderTarget(std::string_view name) {
    constexpr std::string_view suffix = ".icloud";
    // Nine is the leading dot, one character of name and the seven of ".icloud", so ".a.icloud"
    // gives "a" and ".icloud" gives nothing.
    if (name.size() < 9 || name.front() != '.' || !name.ends_with(suffix)) return std::nullopt;
    return std::string(name.substr(1, name.size() - 1 - suffix.size()));
}

std::string placeholderName(std::string_view name) {
    return "." + std::string(name) + ".icloud";
}

std::optional<NoteName> parseNoteName(std::string_view fileName) {
    NoteName result;
    std::string name(fileName);
    if (auto target = placeholderTarget(fileName)) {
        name = *target;
        result.placeholder = true;
    }
    if (!std::string_view(name).ends_with(noteSuffix)) return std::nullopt;
    // A view into the local name, which must not change from here on; the results are copied out
    // of it as strings.
    std::string_view base(name.data(), name.size() - noteSuffix.size());

    // An id holds neither a space nor a parenthesis, so the first one ends it: "abc (2)" splits
    // into "abc" and " (2)", giving a numbered copy labelled "(2)", while "abc 2" gives an iCloud
    // copy labelled "2". At position 0 there would be no id.
    auto separator = base.find_first_of(" (");
    if (separator == 0) return std::nullopt;
    if (separator != std::string_view::npos) {
        auto head = base.substr(0, separator);
        auto tail = base.substr(separator);
        if (!isGenericId(head)) return std::nullopt;
        std::optional<NoteName::Provider> provider;
        if (isDropboxCopy(tail))
            provider = NoteName::Provider::dropbox;
        else if (isNumberedCopy(tail))
            provider = NoteName::Provider::numbered;
        else if (isICloudCopy(tail))
            provider = NoteName::Provider::icloud;
        if (!provider) return std::nullopt;
        result.id = std::string(head);
        result.copy = NoteName::Copy{*provider, trimSpacesAndTabs(tail)};
        return result;
    }

    // A dash is also legal inside an id, so a suffix is split off only behind a known fixed
    // length. A 26-character upper-case id followed by "-PC" is a OneDrive copy labelled "PC",
    // whereas "my-note" matches no form and stays one id.
    for (const auto& form : idForms) {
        if (base.size() < form.length || !form.matches(base.substr(0, form.length))) continue;
        auto rest = base.substr(form.length);
        if (rest.empty()) {
            result.id = std::string(base);
            return result;
        }
        // A lone trailing dash has no label, so the name falls through to the generic check and
        // keeps the dash in its id.
        if (rest.size() < 2 || rest.front() != '-') continue;
        auto suffix = rest.substr(1);
        if (anyButLineEnds(suffix) && isGenericId(suffix)) {
            result.id = std::string(base.substr(0, form.length));
            result.copy = NoteName::Copy{NoteName::Provider::onedrive, std::string(suffix)};
            return result;
        }
    }
    if (!isGenericId(base)) return std::nullopt;
    result.id = std::string(base);
    return result;
}

} // namespace LibraryPaths
} // namespace quorin
