/*
 * Escapes text for the parts of a URL, reverses the escaping and splits text at a separator. The
 * encoders share percentEncode and differ in the predicate that says which bytes stay as they are.
 * None of their predicates lets a percent sign through, so encoding twice escapes twice: "50%"
 * becomes "50%25", then "50%2525".
 */
#include "screens/PathEncoding.hpp"

namespace quorin {

namespace {

bool isUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

bool isSubDelimiter(unsigned char c) {
    // The view's length leaves out the literal's closing zero, so a zero byte does not match.
    return std::string_view("!$&'()*+,;=").find(static_cast<char>(c)) != std::string_view::npos;
}

bool segmentAllows(unsigned char c) {
    return isUnreserved(c) || isSubDelimiter(c) || c == ':' || c == '@';
}

bool queryValueAllows(unsigned char c) {
    // These three have a meaning of their own in form-style queries, so "a+b&c" becomes
    // "a%2Bb%26c".
    return (segmentAllows(c) || c == '/' || c == '?') && c != '&' && c != '=' && c != '+';
}

bool fragmentAllows(unsigned char c) {
    return segmentAllows(c) || c == '/' || c == '?';
}

template <class Allows> std::string percentEncode(std::string_view text, Allows allows) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char raw : text) {
        // Unsigned, so that for bytes above 127 the shift below still gives an index from 0 to 15.
        const auto c = static_cast<unsigned char>(raw);
        if (allows(c)) {
            out.push_back(raw);
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 0xF]);
        }
    }
    return out;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

std::string encodePathSegment(std::string_view text) {
    return percentEncode(text, segmentAllows);
}

std::string encodeQueryValue(std::string_view text) {
    return percentEncode(text, queryValueAllows);
}

std::string encodeFragment(std::string_view text) {
    return percentEncode(text, fragmentAllows);
}

// One broken escape, such as "%4" or "%zz", fails the whole text. A plus sign stays a plus sign.
std::optional<std::string> percentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        if (i + 2 >= text.size()) return std::nullopt;
        const int high = hexValue(text[i + 1]);
        const int low = hexValue(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    return out;
}

std::string decodedOrKept(std::string_view text) {
    return percentDecode(text).value_or(std::string(text));
}

// Also lets "#" and "%" through, so a reference keeps its fragment mark and existing escapes.
bool urlReferenceAllows(unsigned char c) {
    return segmentAllows(c) || c == '/' || c == '?' || c == '#' || c == '%';
}

// Empty pieces are dropped: "/a//b/" split at "/" gives "a" and "b". The views point into the
// caller's characters, which must outlive them.
std::vector<std::string_view> pieces(std::string_view text, char separator) {
    std::vector<std::string_view> out;
    while (!text.empty()) {
        const auto at = text.find(separator);
        const auto piece = text.substr(0, at);
        if (!piece.empty()) out.push_back(piece);
        if (at == std::string_view::npos) break;
        text.remove_prefix(at + 1);
    }
    return out;
}

} // namespace quorin
