/*
 * Turns the page's options into calls on the shared cloud service, and the service's results into
 * JSON. Each handler gets the service through drives() first, so a build without the drive side
 * ends the call before an option is read. Handlers that wait keep the returned shared pointer in a
 * local, which lives in the coroutine's frame and holds the service until the answer is there. No
 * error is caught here.
 */
#include "shell/ShellCloudMethods.hpp"

#include "platform/Base64.hpp"
#include "shell/ShellCloud.hpp"
#include "shell/ShellOptions.hpp"

namespace quorin::shellMethods {
namespace {

using json::Json;

// The service, kept alive for the call.
std::shared_ptr<ShellCloud> drives(const ShellCall& call) {
    auto cloud = call.services.cloud;
    if (!cloud || !cloud->hasDrives()) throw shellMethodNotInThisBuild(call.method);
    return cloud;
}

// Filters header by header: {"a": "x", "b": 3} yields only "a", and a missing or non-object
// "headers" yields an empty map, so the request goes on in both cases.
std::map<std::string, std::string> textHeaders(const Json& options) {
    std::map<std::string, std::string> headers;
    const auto found = options.find("headers");
    if (found == options.end() || !found->is_object()) return headers;
    for (const auto& [name, value] : found->items())
        if (value.is_string()) headers.emplace(name, value.get<std::string>());
    return headers;
}

} // namespace

Task<Json> cloudStatus(ShellCall call) {
    co_return drives(call)->currentStatus();
}

Task<Json> cloudConnect(ShellCall call) {
    const auto cloud = drives(call);
    auto provider = optionString(call.options, "provider").value_or("");
    auto window = call.bridge.window ? call.bridge.window() : nullptr;
    co_return co_await cloud->connect(std::move(provider), std::move(window));
}

Task<Json> cloudCancel(ShellCall call) {
    drives(call)->cancelSignIn();
    co_return Json::object();
}

Task<Json> cloudSignOut(ShellCall call) {
    const auto cloud = drives(call);
    co_return co_await cloud->signOut();
}

Task<Json> cloudRequest(ShellCall call) {
    const auto cloud = drives(call);
    const auto encoded = optionString(call.options, "body");
    // Text that does not decode ends up as no body, just like an absent option; the request is
    // still sent.
    auto body = encoded ? base64::decode(*encoded) : std::nullopt;
    auto provider = optionString(call.options, "provider").value_or("");
    auto url = optionString(call.options, "url").value_or("");
    auto method = optionString(call.options, "method").value_or("GET");
    auto headers = textHeaders(call.options);
    const auto authorized = optionBool(call.options, "authorized").value_or(true);
    auto answer = co_await cloud->providerRequest(std::move(provider), std::move(url), std::move(method),
                                                  std::move(headers), std::move(body), authorized);
    co_return Json{
        {"status", answer.status}, {"headers", answer.headers}, {"body", base64::encode(answer.body)}};
}

} // namespace quorin::shellMethods
