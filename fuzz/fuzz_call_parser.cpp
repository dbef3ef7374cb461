// Arbitrary posted messages: the call parser must refuse or accept them by its rules, take a
// named body once, and an accepted call's options must travel back unchanged in a reply.
// The input is the message, then optionally a zero byte and a body posted as "fuzz-body-1".
#include "fuzz/FuzzCheck.hpp"
#include "platform/Json.hpp"
#include "shell/MessageRouter.hpp"

#include <algorithm>
#include <string_view>

using namespace quorin;
using quorin::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto zero = input.find('\0');
    const auto message = input.substr(0, zero);
    BridgeBodies bodies;
    if (zero != std::string_view::npos)
        check(bodies.storeCallBody("fuzz-body-1", toBytes(input.substr(zero + 1))));

    check(std::get<CallRefusal>(parseCall({false, "app", "quorin", 0}, message, bodies)) ==
          CallRefusal::notOwnPage);
    const auto parsed = parseCall({true, "app", "quorin", 0}, message, bodies);
    const auto* call = std::get_if<BridgeCall>(&parsed);
    if (!call) return 0;

    check(isPluginName(call->plugin));
    check(!call->method.empty() && call->method.size() <= 80 &&
          std::isalpha(static_cast<unsigned char>(call->method[0])));
    check(std::ranges::all_of(call->method,
                              [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }));
    check(call->options.is_object());
    // A body named by the call is gone once the call has been read.
    const auto named = json::parse(message).value("bodyId", json::Json());
    if (named == "fuzz-body-1") check(bodies.callCount() == 0);

    const auto reply = successReply(call->options, bodies);
    check(reply.at("ok") == true);
    const auto text = reply.contains("json")
                          ? reply["json"].get<std::string>()
                          : toString(*bodies.takeReplyBody(reply["bodyId"].get<std::string>()));
    check(json::parse(text) == call->options);
    return 0;
}
