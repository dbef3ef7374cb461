#pragma once
// A web view without a page, for tests: it records what the host asks of it and lets the test
// post messages as the page would.
#include "platform/WebView.hpp"

#include <map>
#include <optional>
#include <vector>

namespace quorin {

class ScriptedWebView final : public WebView {
  public:
    struct FunctionCall {
        std::string body;
        json::Json arguments;
    };

    void load(const std::string& url) override;
    void callFunction(const std::string& body, const json::Json& arguments) override;
    void addUserScript(const UserScript& script) override;
    void addMessageHandler(const std::string& name, ScriptMessageHandler handler) override;
    bool loaded() const override { return isLoaded; }
    void markLoaded() override { isLoaded = true; }

    const std::vector<std::string>& loads() const { return loadedUrls; }
    const std::vector<FunctionCall>& functionCalls() const { return calls; }
    const std::vector<UserScript>& userScripts() const { return scripts; }

    // Posts a message to the handler registered under `name` as the page would; the replies
    // it receives, in order, are handed to `reply`. False when no handler has that name.
    bool post(const std::string& name, const ScriptMessage& message, ScriptReply reply);

  private:
    std::vector<std::string> loadedUrls;
    std::vector<FunctionCall> calls;
    std::vector<UserScript> scripts;
    std::map<std::string, ScriptMessageHandler> handlers;
    bool isLoaded = false;
};

} // namespace quorin
