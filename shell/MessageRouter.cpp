/*
 * Takes one message posted by the page to one reply object. parseCall checks the sender and the
 * shape and yields a BridgeCall or a refusal; receiveCall answers a refusal itself and otherwise
 * spawns dispatch, which awaits routeMessage and has successReply or errorReply build the answer.
 * The shared body store carries what is too large for the messages: parseCall takes options out of
 * it and successReply puts long results in.
 */
#include "shell/MessageRouter.hpp"

#include "platform/JsonForm.hpp"
#include "platform/Unicode.hpp"
#include "shell/BridgeTexts.hpp"

#include <algorithm>

namespace quorin {
namespace {

// Counted in graphemes, so accents and emoji count as a reader sees them. The method limit below
// is in bytes, which equal characters there because only ASCII passes.
constexpr std::size_t longestPlugin = 40;
constexpr std::size_t longestMethod = 80;

// A letter, then letters and digits.
bool isMethodName(std::string_view method) {
    // Plain range tests do not depend on the locale and reject the bytes of any non-ASCII letter.
    // The empty test must stay ahead of front(), which needs a first character.
    const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    return !method.empty() && method.size() <= longestMethod && letter(method.front()) &&
           std::ranges::all_of(method, [&](char c) { return letter(c) || (c >= '0' && c <= '9'); });
}

bool isOwnPage(const MessageSender& sender) {
    // A sub-frame is refused even when it shows the same origin.
    return sender.isMainFrame && sender.protocol == "app" && sender.host == "quorin" && sender.port == 0;
}

json::Json failure(const BridgeError& error) {
    return {{"ok", false}, {"error", errorObject(error)}};
}

// What the log may say about a plugin: only the names the router knows.
std::string_view loggedPlugin(std::string_view plugin) {
    // A plugin name is free text chosen by the page, so an unknown one is replaced as a whole and
    // never reaches the log.
    for (auto known : {shellPlugin, desktopPlugin, hostPlugin})
        if (plugin == known) return known;
    return "other";
}

} // namespace

bool isPluginName(std::string_view plugin) {
    if (plugin.empty() || unicode::hasControlCharacter(plugin)) return false;
    // No more characters than bytes: only a long name needs counting.
    if (plugin.size() <= longestPlugin) return unicode::isValidUtf8(plugin);
    // Thirty two-byte letters make 60 bytes, miss the shortcut above and count as 30 here, so they
    // pass. A count without a value refuses the name.
    const auto length = unicode::graphemeCount(plugin);
    return length && *length <= longestPlugin;
}

ParsedCall parseCall(const MessageSender& sender, std::string_view body, BridgeBodies& bodies) {
    // Comes before anything touches the store, so a call from elsewhere cannot use up a stored
    // body.
    if (!isOwnPage(sender)) return CallRefusal::notOwnPage;
    json::Json message;
    try {
        message = json::parse(body);
    } catch (const json::JsonError&) {
        return CallRefusal::unreadable;
    }
    // Text such as `[1]` is valid JSON but has no named fields to read.
    if (!message.is_object()) return CallRefusal::unreadable;
    const auto plugin = message.find("plugin");
    const auto method = message.find("method");
    if (plugin == message.end() || method == message.end() || !plugin->is_string() || !method->is_string())
        return CallRefusal::unreadable;
    if (!isPluginName(plugin->get_ref<const std::string&>()) ||
        !isMethodName(method->get_ref<const std::string&>()))
        return CallRefusal::unreadable;

    // Options start as an empty object, so a call whose options are absent or not an object still
    // goes on, with `{}`.
    BridgeCall call{plugin->get<std::string>(), method->get<std::string>(), json::Json::object()};
    // A string bodyId wins over inline options, and from here every failure is bodyMissing. A
    // bodyId of another type is ignored and the inline options are tried.
    if (const auto bodyId = message.find("bodyId"); bodyId != message.end() && bodyId->is_string()) {
        auto stored = bodies.takeCallBody(bodyId->get_ref<const std::string&>());
        if (!stored) return CallRefusal::bodyMissing;
        try {
            call.options = json::parse(*stored);
        } catch (const json::JsonError&) {
            return CallRefusal::bodyMissing;
        }
        if (!call.options.is_object()) return CallRefusal::bodyMissing;
    } else if (const auto options = message.find("options");
               options != message.end() && options->is_object()) {
        call.options = std::move(*options);
    }
    return call;
}

json::Json successReply(const json::Json& result, BridgeBodies& bodies) {
    std::string text;
    // An empty text marks failure below. This works because no JSON value dumps to nothing: null
    // gives `null` and an empty string gives two quotes. The dump can still throw, for instance on
    // a string that is not valid UTF-8.
    if (json::hasJsonForm(result)) {
        try {
            text = result.dump();
        } catch (const json::Json::exception&) {
            text.clear();
        }
    }
    if (text.empty()) return failure(BridgeError("io", std::string(bridgeTexts::cannotSendAnswer)));
    // The limit counts bytes and is inclusive: 262,144 bytes travel inline, one more goes to the
    // store.
    if (text.size() <= inlineReplyLimit) return {{"ok", true}, {"json", std::move(text)}};
    return {{"ok", true}, {"bodyId", bodies.putReplyBody(toBytes(text))}};
}

json::Json errorReply(std::exception_ptr error) {
    try {
        // Rethrowing recovers the exception's type from the pointer, which must not be null.
        std::rethrow_exception(error);
    } catch (const BridgeError& bridge) {
        return failure(bridge);
    } catch (const std::exception& other) {
        return failure(BridgeError("io", other.what()));
    } catch (...) {
        return failure(BridgeError("io", std::string(bridgeTexts::unknownFailure)));
    }
}

std::shared_ptr<MessageRouter> MessageRouter::make(Parts parts) {
    // The router must be owned by a shared_ptr, because receiveCall uses shared_from_this.
    // make_shared needs a public constructor, and the private Token steers other code to this
    // function.
    return std::make_shared<MessageRouter>(Token{}, std::move(parts));
}

MessageRouter::MessageRouter(Token, Parts parts)
    : loop(parts.services.loop), bodies(std::move(parts.bodies)), shell(parts.context, parts.services),
      desktop(std::move(parts.desktop)), appVersion(std::move(parts.appVersion)) {}

void MessageRouter::receiveCall(const ScriptMessage& message, ScriptReply reply) {
    auto parsed = parseCall(message.sender, message.body, *bodies);
    if (auto* refusal = std::get_if<CallRefusal>(&parsed)) {
        // Starts as the answer for bodyMissing; the two other refusals replace it.
        BridgeError error("invalid_argument", std::string(bridgeTexts::bodyMissing));
        if (*refusal == CallRefusal::notOwnPage)
            error = BridgeError("not_allowed", std::string(bridgeTexts::onlyOwnPage));
        else if (*refusal == CallRefusal::unreadable)
            error = BridgeError("invalid_argument", std::string(bridgeTexts::unreadableCall));
        log.info({"refused a call: ", Log::Public(error.code)});
        reply(failure(error));
        return;
    }
    // The call owns its strings and options, so the task does not need `message` after this
    // function returns.
    spawn(loop, dispatch(shared_from_this(), std::move(std::get<BridgeCall>(parsed)), std::move(reply)));
}

// Static, with the router passed as a shared_ptr by value: the coroutine's frame holds it, so the
// router lives until the reply is sent even if its other owners let go meanwhile.
Task<void> MessageRouter::dispatch(std::shared_ptr<MessageRouter> self, BridgeCall call, ScriptReply reply) {
    const auto started = self->loop.now();
    // The names are copied because the call is moved into routeMessage before they are logged.
    const auto plugin = call.plugin;
    const auto method = call.method;
    json::Json answer;
    try {
        const auto result = co_await self->routeMessage(std::move(call));
        // Inside the try block, so a failure while storing a long result also becomes an error
        // reply.
        answer = successReply(result, *self->bodies);
    } catch (...) {
        answer = errorReply(std::current_exception());
    }
    self->logAnswer(plugin, method, answer, self->loop.now() - started);
    reply(answer);
}

void MessageRouter::logAnswer(std::string_view plugin, std::string_view method, const json::Json& answer,
                              std::chrono::steady_clock::duration took) const {
    // Relies on the reply shapes built above: "error" with its "code" is read only when "ok" is
    // false.
    const auto code =
        answer.at("ok").get<bool>() ? std::string("ok") : answer.at("error").at("code").get<std::string>();
    const auto milliseconds = std::chrono::duration<double, std::milli>(took).count();
    // The method is logged as the page sent it; parseCall has already limited it to 80 ASCII
    // letters and digits.
    log.info({"call ", Log::Public(loggedPlugin(plugin)), ".", Log::Public(method), " answered ",
              Log::Public(code), " in ", Log::Public(milliseconds), " ms"});
}

// Plugin names are compared exactly, letter case included. Failures leave as exceptions, which
// dispatch turns into replies; any other caller has to catch them itself.
Task<json::Json> MessageRouter::routeMessage(BridgeCall call) {
    if (call.plugin == shellPlugin)
        co_return co_await shell.handle(std::move(call.method), std::move(call.options));
    if (call.plugin == desktopPlugin) {
        if (!desktop) throw unavailableInBuild("quorinDesktop." + call.method);
        co_return co_await desktop->routeDesktopCall(std::move(call.method), std::move(call.options));
    }
    if (call.plugin == hostPlugin) {
        if (call.method != "ping") throw unavailableInBuild(std::string(hostPlugin) + "." + call.method);
        // Whatever JSON value came as "echo" goes back unchanged, and null when there was none.
        const auto echo = call.options.find("echo");
        co_return json::Json{{"pong", true},
                             {"version", appVersion},
                             {"echo", echo == call.options.end() ? json::Json(nullptr) : *echo}};
    }
    throw BridgeError("unavailable", std::string(bridgeTexts::unknownPluginPrefix) + call.plugin + ".");
}

} // namespace quorin
