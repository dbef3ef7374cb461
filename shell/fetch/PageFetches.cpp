/*
 * Fetches calendar feeds and pages for preview, and turns what comes back into text or a plain
 * answer. Both calls take the same path: the guard checks the address, fetchCapped sends the
 * request with the limits and the guard's further checks attached, and the status decides the
 * answer. A calendar failure becomes a message for the user, while a preview that fails is simply
 * nothing. The client and the guard are used throughout a transfer, so a PageFetches must outlive
 * the tasks it hands out.
 */
#include "shell/fetch/PageFetches.hpp"

#include "platform/HttpClient.hpp"
#include "platform/Unicode.hpp"

#include <algorithm>
#include <cctype>

namespace quorin {
namespace {

using json::Json;

// As many redirects as a browser follows before it gives up on a chain.
constexpr int redirectsFollowed = 20;

const char* const refusedCalendar = "Quorin can only subscribe to public https calendar links.";

Json calendarError(std::string message) {
    return Json{{"kind", "error"}, {"message", std::move(message)}};
}

// A missing header becomes JSON null, so the key is present in the answer either way.
Json headerOrNull(const HttpHeaders& headers, std::string_view name) {
    const auto value = headers.get(name);
    return value ? Json(*value) : Json(nullptr);
}

bool succeeded(int status) {
    return status >= 200 && status <= 299;
}

// The size in this text is written out by hand and has to change together with
// PageFetchLimits::maxBodyBytes.
std::string calendarFailure(const HttpError& error) {
    switch (error.kind()) {
    case HttpError::Kind::tooLarge:
        return "The calendar is larger than 5 MB.";
    case HttpError::Kind::timeout:
        return "The calendar's site took too long to answer.";
    default:
        return "Quorin couldn't reach the calendar's site.";
    }
}

} // namespace

std::string bodyText(ByteView body) {
    const std::string_view raw(reinterpret_cast<const char*>(body.data()), body.size());
    // U+0000 is valid UTF-8, though the Unicode rules here refuse it: test the rest without it.
    std::string probe(raw);
    std::ranges::replace(probe, '\0', ' ');
    if (unicode::isValidUtf8(probe)) return std::string(raw);
    std::string text;
    text.reserve(body.size() * 2);
    for (const auto byte : body) {
        if (byte < 0x80) {
            text += static_cast<char>(byte);
        } else {
            // ISO 8859-1 bytes equal their code points, and those from 0x80 up take two bytes in
            // UTF-8: 0xE9 becomes 0xC3 0xA9. That is why twice the body's size is always room
            // enough.
            text += static_cast<char>(0xC0 | (byte >> 6));
            text += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return text;
}

// The client is kept by reference and must outlive this object; the guard and the limits are its
// own.
PageFetches::PageFetches(HttpClient& client, PublicUrlGuard guard, PageFetchLimits limits)
    : client(client), guard(std::move(guard)), limits(limits) {}

namespace {

// The request's callbacks refer to the guard instead of copying it, so it must live until the send
// is done. The address and headers are taken by value and belong to the coroutine.
Task<HttpResponse> fetchCapped(HttpClient& client, const PublicUrlGuard& guard, const PageFetchLimits& limits,
                               std::string url, HttpHeaders headers) {
    HttpRequest request;
    request.url = std::move(url);
    request.headers = std::move(headers);
    request.timeLimit = limits.timeLimit;
    request.idleLimit = limits.idleLimit;
    request.maxBodyBytes = PageFetchLimits::maxBodyBytes;
    // A target the guard refuses is not followed: its 3xx answer is the result.
    request.redirects.maxFollowed = redirectsFollowed;
    request.redirects.allows = [&guard](std::string_view target) { return guard.allows(target); };
    // Caught again as the connection is made, for names whose addresses changed since the check.
    request.refusesPeer = [&guard](ByteView address) { return guard.refusesPeer(address); };
    co_return co_await client.send(std::move(request));
}

// A validator the page gave goes out as it is, unless it could end the header line early.
bool headerSafe(const std::optional<std::string>& value) {
    // The length 3 is needed because the set holds a NUL, at which a plain literal would end. A
    // missing value gives false too, so callers may dereference after a true answer.
    return value && value->find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos;
}

} // namespace

Task<Json> PageFetches::calendar(std::string url, std::optional<std::string> etag,
                                 std::optional<std::string> lastModified) {
    if (!guard.allows(url)) co_return calendarError(refusedCalendar);
    HttpHeaders headers;
    headers.add("Accept", "text/calendar, text/plain;q=0.8, */*;q=0.5");
    // A validator that is missing or fails the test is left out; without either one the request is
    // unconditional and asks for the whole feed.
    if (headerSafe(etag)) headers.add("If-None-Match", std::move(*etag));
    if (headerSafe(lastModified)) headers.add("If-Modified-Since", std::move(*lastModified));

    std::optional<HttpResponse> response;
    std::optional<std::string> failure;
    try {
        response = co_await fetchCapped(client, guard, limits, std::move(url), std::move(headers));
    } catch (const HttpError& error) {
        failure = calendarFailure(error);
    }
    if (failure) co_return calendarError(*failure);
    // Has to come before the success test: 304 lies outside 200 to 299 and would otherwise be
    // reported as an error.
    if (response->status == 304) co_return Json{{"kind", "notModified"}};
    // A redirect that was not followed ends here as well, for example as "The calendar's site
    // answered 302."
    if (!succeeded(response->status))
        co_return calendarError("The calendar's site answered " + std::to_string(response->status) + ".");
    co_return Json{{"kind", "ok"},
                   {"text", bodyText(response->body)},
                   {"etag", headerOrNull(response->headers, "ETag")},
                   {"lastModified", headerOrNull(response->headers, "Last-Modified")}};
}

Task<std::optional<std::string>> PageFetches::preview(std::string url) {
    if (!guard.allows(url)) co_return std::nullopt;
    HttpHeaders headers;
    headers.add("Accept", "text/html,application/xhtml+xml");
    std::optional<HttpResponse> response;
    try {
        response = co_await fetchCapped(client, guard, limits, std::move(url), std::move(headers));
    } catch (const HttpError&) {
    }
    // After an HttpError the response is still empty, so a failed transfer and a bad status leave
    // by the same way.
    if (!response || !succeeded(response->status)) co_return std::nullopt;
    // A response without the header counts as HTML. The search below also accepts
    // "application/xhtml+xml", since that contains "html".
    auto type = response->headers.get("Content-Type").value_or("text/html");
    // The type is lowered first so that "Text/HTML" matches. The parameter is unsigned because
    // tolower is undefined for negative values other than EOF.
    std::ranges::transform(type, type.begin(), [](unsigned char c) { return std::tolower(c); });
    if (type.find("html") == std::string::npos) co_return std::nullopt;
    // The smaller of the two sizes, since first() must not be asked for more bytes than the body
    // has.
    const auto kept = std::min(response->body.size(), PageFetchLimits::previewBytes);
    co_return bodyText(ByteView(response->body).first(kept));
}

} // namespace quorin
