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
    void evaluateFunction(const std::string& body, const json::Json& arguments, const std::string& world,
                          EvaluationDone done) override;
    void addMessageSink(const std::string& name, const std::string& world, ScriptMessageSink sink) override;
    void removeMessageSink(const std::string& name, const std::string& world) override;
    std::string currentUri() const override { return uri; }
    bool loaded() const override { return isLoaded; }
    void markLoaded() override { isLoaded = true; }
    std::string title() const override { return pageTitle; }
    bool isLoading() const override { return loading; }
    void setTitleChanged(std::function<void()> handler) override { titleChanged = std::move(handler); }
    void setLoadingChanged(std::function<void()> handler) override { loadingChanged = std::move(handler); }
    void setMouseDownHook(std::function<bool(const PointerPress&)> hook) override {
        mouseDownHook = std::move(hook);
    }
    void setPageZoom(double factor) override { zoom = factor; }
    double pageZoom() const override { return zoom; }
    void setDrawsBackground(bool draws) override { background = draws; }
    void setHiddenPageThrottling(bool keepAwake) override { awake.push_back(keepAwake); }

    struct Evaluating {
        std::string body;
        json::Json arguments;
        std::string world;
        EvaluationDone done;
    };
    // Answers evaluations as the page would; without one, evaluations wait in pending().
    using Evaluator = std::function<Evaluation(const Evaluating& call)>;
    void setEvaluator(Evaluator evaluator) { evaluate = std::move(evaluator); }
    std::vector<Evaluating>& pending() { return waiting; }
    void setCurrentUri(std::string address) { uri = std::move(address); }

    // The page changes its title, starts or stops loading, or is zoomed.
    void setTitle(std::string title);
    void setLoading(bool value);
    void setZoom(double value) { zoom = value; }
    // The user presses a button on the view: whether the hook consumed it (false without one).
    bool press(const PointerPress& press);

    const std::vector<std::string>& loads() const { return loadedUrls; }
    const std::vector<FunctionCall>& functionCalls() const { return calls; }
    const std::vector<UserScript>& userScripts() const { return scripts; }
    bool drawsBackground() const { return background; }
    // Each keep-awake switch the host set, in order.
    const std::vector<bool>& keepAwakeSwitches() const { return awake; }

    // Posts a message to the handler registered under `name` as the page would; the replies
    // it receives, in order, are handed to `reply`. False when no handler has that name.
    bool post(const std::string& name, const ScriptMessage& message, ScriptReply reply);
    // Posts to the sink under `name` in `world`; false when there is none.
    bool postToSink(const std::string& name, const std::string& world, const ScriptMessage& message);

  private:
    std::vector<std::string> loadedUrls;
    std::vector<FunctionCall> calls;
    std::vector<UserScript> scripts;
    std::map<std::string, ScriptMessageHandler> handlers;
    std::map<std::pair<std::string, std::string>, ScriptMessageSink> sinks;
    std::vector<Evaluating> waiting;
    Evaluator evaluate;
    std::string uri;
    bool isLoaded = false;
    std::string pageTitle;
    bool loading = false;
    double zoom = 1;
    bool background = true;
    std::vector<bool> awake;
    std::function<void()> titleChanged;
    std::function<void()> loadingChanged;
    std::function<bool(const PointerPress&)> mouseDownHook;
};

} // namespace quorin
