/*
 * Hands the page's options to the shared E2eeKeys and shapes the results as JSON, with keys and
 * opened bytes in base64. Device keys, opening, signing and reset act on call.context.place, the
 * place the call belongs to, and not on one named in the options; the Touch ID setting takes no
 * place.
 */
#include "shell/ShellDeviceKeyMethods.hpp"

#include "platform/Base64.hpp"
#include "shell/BridgeError.hpp"
#include "shell/ShellOptions.hpp"
#include "shell/keys/E2eeError.hpp"
#include "shell/keys/E2eeKeys.hpp"

namespace quorin::shellMethods {
namespace {

using json::Json;

// The reference is good only as long as the shared pointer. Each handler takes that pointer by
// value, so the coroutine's frame keeps the keys alive across a co_await.
E2eeKeys& require(const ShellCall& call, const std::shared_ptr<E2eeKeys>& keys) {
    if (!keys) throw shellMethodNotInThisBuild(call.method);
    return *keys;
}

BridgeError forPage(const E2eeError& error) {
    return BridgeError(error.code, error.message);
}

Json statusReply(const TouchIdStatus& status) {
    return {{"touchId", status.touchId}, {"available", status.available}};
}

} // namespace

Task<Json> e2eeDeviceKeys(ShellCall call, std::shared_ptr<E2eeKeys> keys) {
    auto& holder = require(call, keys);
    try {
        const auto made = holder.deviceKeys(call.context.place);
        co_return Json{{"deviceId", made.deviceId},
                       {"x25519Pub", base64::encode(made.x25519)},
                       {"ed25519Pub", base64::encode(made.ed25519)}};
    } catch (const E2eeError& error) {
        throw forPage(error);
    }
}

Task<Json> e2eeOpen(ShellCall call, std::shared_ptr<E2eeKeys> keys) {
    auto& holder = require(call, keys);
    const auto encoded = optionString(call.options, "box");
    auto box = encoded ? base64::decode(*encoded) : std::nullopt;
    auto context = optionString(call.options, "context");
    // A missing box, one that is not base64 and a missing context all give the same error, before
    // the key holder is asked.
    if (!box || !context) throw forPage(e2eeErrors::notABox());
    std::exception_ptr failure;
    try {
        const auto plain = co_await holder.openBox(call.context.place, std::move(*box), std::move(*context));
        co_return Json{{"bytes", base64::encode(plain)}};
    } catch (const E2eeError& error) {
        failure = std::make_exception_ptr(forPage(error));
    }
    // Reached only after an E2eeError, since success returns inside the try and other exceptions
    // leave it. So failure is set here, as rethrow_exception requires.
    std::rethrow_exception(failure);
}

Task<Json> e2eeSign(ShellCall call, std::shared_ptr<E2eeKeys> keys) {
    auto& holder = require(call, keys);
    const auto kind = optionString(call.options, "kind").value_or("");
    const auto body = optionString(call.options, "body").value_or("");
    try {
        co_return Json{{"value", holder.signStatement(call.context.place, kind, body)}};
    } catch (const E2eeError& error) {
        throw forPage(error);
    }
}

Task<Json> e2eeReset(ShellCall call, std::shared_ptr<E2eeKeys> keys) {
    require(call, keys).reset(call.context.place);
    co_return Json::object();
}

Task<Json> e2eeSettings(ShellCall call, std::shared_ptr<E2eeKeys> keys) {
    co_return statusReply(require(call, keys).touchIdStatus());
}

Task<Json> e2eeSetTouchId(ShellCall call, std::shared_ptr<E2eeKeys> keys) {
    auto& holder = require(call, keys);
    // Without a value the switch counts as off, so a call that leaves "on" out asks for Touch ID
    // to be turned off.
    const auto on = optionBool(call.options, "on").value_or(false);
    try {
        co_return statusReply(holder.setTouchId(on));
    } catch (const E2eeError& error) {
        throw forPage(error);
    }
}

} // namespace quorin::shellMethods
