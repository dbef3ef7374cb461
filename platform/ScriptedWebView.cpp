/*
 * Appends each load, function call and script to a list in the order received, and routes posted
 * messages to handlers kept by name.
 */
#include "platform/ScriptedWebView.hpp"

namespace quorin {

void ScriptedWebView::load(const std::string& url) {
    loadedUrls.push_back(url);
}

void ScriptedWebView::callFunction(const std::string& body, const json::Json& arguments) {
    calls.push_back({body, arguments});
}

void ScriptedWebView::addUserScript(const UserScript& script) {
    scripts.push_back(script);
}

void ScriptedWebView::addMessageHandler(const std::string& name, ScriptMessageHandler handler) {
    // Registering a name again replaces its earlier handler.
    handlers[name] = std::move(handler);
}

bool ScriptedWebView::post(const std::string& name, const ScriptMessage& message, ScriptReply reply) {
    auto handler = handlers.find(name);
    if (handler == handlers.end()) return false;
    // The handler runs on the caller's thread, before post returns.
    handler->second(message, std::move(reply));
    return true;
}

} // namespace quorin
