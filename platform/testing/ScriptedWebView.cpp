/*
 * Records the host's calls in lists and runs the host's handlers when the test plays the page.
 * Messages reach a handler by name through post, or a sink by name and world through postToSink.
 * An evaluation goes to the test's evaluator if there is one, and otherwise waits in a list
 * together with its completion.
 */
#include "platform/testing/ScriptedWebView.hpp"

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
    handlers[name] = std::move(handler);
}

void ScriptedWebView::evaluateFunction(const std::string& body, const json::Json& arguments,
                                       const std::string& world, EvaluationDone done) {
    Evaluating call{body, arguments, world, std::move(done)};
    // With an evaluator, done runs before this returns. Calls already waiting stay in the list
    // when an evaluator is set later.
    if (!evaluate) {
        waiting.push_back(std::move(call));
        return;
    }
    auto outcome = evaluate(call);
    call.done(std::move(outcome));
}

void ScriptedWebView::addMessageSink(const std::string& name, const std::string& world,
                                     ScriptMessageSink sink) {
    sinks[{name, world}] = std::move(sink);
}

void ScriptedWebView::removeMessageSink(const std::string& name, const std::string& world) {
    sinks.erase({name, world});
}

bool ScriptedWebView::postToSink(const std::string& name, const std::string& world,
                                 const ScriptMessage& message) {
    auto sink = sinks.find({name, world});
    if (sink == sinks.end()) return false;
    // A copy, so a sink that removes itself while running does not destroy the function being
    // called.
    auto deliver = sink->second;
    deliver(message);
    return true;
}

bool ScriptedWebView::post(const std::string& name, const ScriptMessage& message, ScriptReply reply) {
    auto handler = handlers.find(name);
    if (handler == handlers.end()) return false;
    handler->second(message, std::move(reply));
    return true;
}

void ScriptedWebView::setTitle(std::string title) {
    // Stored before the handler runs, so title() gives the new text there. The handler runs even
    // when the title is the same.
    pageTitle = std::move(title);
    if (titleChanged) titleChanged();
}

void ScriptedWebView::setLoading(bool value) {
    loading = value;
    if (loadingChanged) loadingChanged();
}

bool ScriptedWebView::press(const PointerPress& press) {
    return mouseDownHook && mouseDownHook(press);
}

} // namespace quorin
