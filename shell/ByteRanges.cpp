#include "shell/ByteRanges.hpp"

#include <algorithm>
#include <charconv>
#include <limits>

namespace quorin {
namespace {

constexpr std::string_view unitPrefix = "bytes=";

std::string_view trimSpacesAndTabs(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Numbers past the signed 64-bit range are beyond any file and are not kept exactly.
struct Number {
    std::uint64_t value = 0; // the largest integer when not exact
    bool exact = true;
};

// One or more ASCII digits, nothing else; a "+" before them when one is allowed.
std::optional<Number> readNumber(std::string_view text, bool plusAllowed) {
    if (plusAllowed && text.starts_with('+')) text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    Number number;
    const auto* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, number.value);
    if (stop != end) return std::nullopt;
    if (error == std::errc::result_out_of_range ||
        number.value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        return Number{std::numeric_limits<std::uint64_t>::max(), false};
    return number;
}

} // namespace

ByteRange parseByteRange(std::optional<std::string_view> header, std::uint64_t length,
                         UnusableRange unusable) {
    if (!header) return ByteRange::whole();
    const auto refused =
        unusable == UnusableRange::wholeFile ? ByteRange::whole() : ByteRange::unsatisfiable();

    auto value = trimSpacesAndTabs(*header);
    if (!value.starts_with(unitPrefix)) return refused;
    value.remove_prefix(unitPrefix.size());
    const auto dash = value.find('-');
    if (dash == std::string_view::npos) return refused;
    auto startText = value.substr(0, dash);
    auto endText = value.substr(dash + 1);
    const bool lenient = unusable == UnusableRange::unsatisfiable;
    if (lenient) {
        startText = trimSpacesAndTabs(startText);
        endText = trimSpacesAndTabs(endText);
    }

    // The whole text is read before the length is looked at, so that a malformed header is
    // never mistaken for an unsatisfiable one.
    if (startText.empty()) {
        const auto count = readNumber(endText, lenient);
        if (!count) return refused;
        if (count->value == 0 || length == 0) return ByteRange::unsatisfiable();
        return ByteRange::bytes(length - std::min(count->value, length), length - 1);
    }
    const auto start = readNumber(startText, lenient);
    if (!start || !start->exact) return refused;
    std::optional<Number> end;
    if (!endText.empty()) {
        end = readNumber(endText, lenient);
        if (!end) return refused;
    }
    if (start->value >= length) return ByteRange::unsatisfiable();
    const auto last = std::min(end ? end->value : length - 1, length - 1);
    if (last < start->value) return ByteRange::unsatisfiable();
    return ByteRange::bytes(start->value, last);
}

std::string contentRange(ByteSpan span, std::uint64_t length) {
    return "bytes " + std::to_string(span.first) + "-" + std::to_string(span.last) + "/" +
           std::to_string(length);
}

std::string unsatisfiedContentRange(std::uint64_t length) {
    return "bytes */" + std::to_string(length);
}

} // namespace quorin
