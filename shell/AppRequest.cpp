/*
 * Looks up request headers and builds plain-text answers for the scheme's routes.
 */
#include "shell/AppRequest.hpp"

#include <algorithm>

namespace quorin {
namespace {

// Folds only A to Z, whatever the locale; texts of unequal length never match.
bool sameLetters(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

} // namespace

std::optional<std::string_view> requestHeader(const AppRequest& request, std::string_view name) {
    for (const auto& [key, value] : request.headers)
        if (sameLetters(key, name)) return std::string_view(value);
    return std::nullopt;
}

SchemeResponse textResponse(int status, std::string_view message, const AnswerHeaders& extra) {
    SchemeResponse response{
        status,
        {{"Content-Type", "text/plain; charset=utf-8"}, {"X-Content-Type-Options", "nosniff"}},
        toBytes(message)};
    // Assignment lets an extra header replace a default with an equal key, so a caller can
    // override the content type.
    for (const auto& [key, value] : extra)
        response.headers[key] = value;
    return response;
}

} // namespace quorin
