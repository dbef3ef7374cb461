#include "shell/background/UnreadQuery.hpp"

#include "platform/Json.hpp"
#include "shell/Url.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>

namespace quorin::background {
namespace {

constexpr std::string_view unreadQueryBody =
    R"({"path":"notifications:unreadCount","args":{},"format":"json"})";
// Far above any count the places list keeps, and well within 64 bits.
constexpr std::int64_t largestCount = 1000000000000000000;

} // namespace

std::optional<std::string> backendAddress(std::string_view text) {
    const auto url = parseUrl(text);
    if (!url || !url->host || url->host->empty()) return std::nullopt;
    return std::string(text);
}

std::string queryAddress(std::string_view backend) {
    const auto tailAt = backend.find_first_of("?#");
    const auto head = backend.substr(0, tailAt);
    const auto tail = tailAt == std::string_view::npos ? std::string_view() : backend.substr(tailAt);
    std::string out(head);
    if (!out.ends_with('/')) out.push_back('/');
    out += "api/query";
    out += tail;
    return out;
}

HttpRequest unreadRequest(std::string_view backend, std::string_view backendToken) {
    HttpRequest request;
    request.method = "POST";
    request.url = queryAddress(backend);
    request.headers.set("Content-Type", "application/json");
    request.headers.set("Authorization", "Bearer " + std::string(backendToken));
    request.body = toBytes(unreadQueryBody);
    request.timeLimit = std::chrono::seconds(20);
    return request;
}

std::optional<std::int64_t> unreadCount(const HttpResponse& response) {
    if (response.status < 200 || response.status > 299) return std::nullopt;
    json::Json body;
    try {
        body = json::parse(response.body);
    } catch (const json::JsonError&) {
        return std::nullopt;
    }
    if (!body.is_object()) return std::nullopt;
    const auto status = body.find("status");
    if (status == body.end() || *status != "success") return std::nullopt;
    const auto value = body.find("value");
    if (value == body.end() || !json::isNumber(*value)) return std::nullopt;
    if (value->is_number_unsigned())
        return static_cast<std::int64_t>(std::min<std::uint64_t>(value->get<std::uint64_t>(), largestCount));
    if (value->is_number_integer()) return std::max<std::int64_t>(0, value->get<std::int64_t>());
    const double number = std::trunc(value->get<double>());
    return static_cast<std::int64_t>(std::clamp(number, 0.0, static_cast<double>(largestCount)));
}

} // namespace quorin::background
