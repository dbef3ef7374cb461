/*
 * Keeps header fields in one ordered list and searches it linearly, comparing names through
 * sameName, so order and repeated fields survive. add and set store what they are given. Checking
 * a field with isValidHeaderField is left to the caller, as checkHttpRequest does.
 */
#include "platform/HttpHeaders.hpp"

#include <algorithm>

namespace quorin {

namespace {

bool sameName(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        // Folds only A to Z, so the result doesn't depend on the locale and other bytes must match
        // exactly.
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

} // namespace

HttpHeaders::HttpHeaders(std::initializer_list<Field> fields) : list(fields) {}

void HttpHeaders::add(std::string name, std::string value) {
    list.emplace_back(std::move(name), std::move(value));
}

void HttpHeaders::set(std::string_view name, std::string value) {
    auto first = std::ranges::find_if(list, [&](const Field& field) { return sameName(field.first, name); });
    if (first == list.end()) {
        list.emplace_back(std::string(name), std::move(value));
        return;
    }
    first->second = std::move(value);
    // Compared by address, as the kept field matches the name too. It is the first match, so
    // nothing before it is erased and it doesn't move: A:1, B:2, a:3 with A set to 9 becomes A:9,
    // B:2.
    std::erase_if(list, [&, kept = &*first](const Field& field) {
        return &field != kept && sameName(field.first, name);
    });
}

void HttpHeaders::remove(std::string_view name) {
    std::erase_if(list, [&](const Field& field) { return sameName(field.first, name); });
}

std::optional<std::string> HttpHeaders::get(std::string_view name) const {
    for (const auto& [key, value] : list)
        if (sameName(key, name)) return value;
    return std::nullopt;
}

std::vector<std::string> HttpHeaders::all(std::string_view name) const {
    std::vector<std::string> values;
    for (const auto& [key, value] : list)
        if (sameName(key, name)) values.push_back(value);
    return values;
}

bool isHttpToken(std::string_view text) {
    constexpr std::string_view marks = "!#$%&'*+-.^_`|~";
    return !text.empty() && std::ranges::all_of(text, [&](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
               marks.find(c) != std::string_view::npos;
    });
}

bool isValidHeaderField(std::string_view name, std::string_view value) {
    // The explicit length 3 keeps the NUL in the set; a plain literal would end before it. An
    // empty value passes.
    return isHttpToken(name) && value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

} // namespace quorin
