/*
 * Stands in for the platform's web engine in tests. The engine keeps the scheme handlers, setups
 * and views that pass through it, so a test can call a handler or drive a view itself. The rule
 * store answers before the call returns, and it logs lookups, compiles and removals before running
 * the callback.
 */
#pragma once
// A web engine without pages: it records what it is asked and makes scripted views, and its
// rule store keeps lists in memory and can be told to refuse compiling.
#include "platform/WebEngine.hpp"
#include "platform/testing/ScriptedWebView.hpp"

#include <map>
#include <set>

namespace quorin::testing {

class NamedRuleList final : public ContentRuleList {
  public:
    explicit NamedRuleList(std::string name) : name(std::move(name)) {}
    std::string identifier() const override { return name; }

  private:
    std::string name;
};

class MemoryRuleStore final : public ContentRuleStore {
  public:
    void lookUp(const std::string& identifier, ListDone done) override {
        lookups.push_back(identifier);
        // A list that isn't stored is answered with null, not with an error.
        done(lists.contains(identifier) ? std::make_shared<NamedRuleList>(identifier) : nullptr);
    }
    void compile(const std::string& identifier, const std::string& rules, ListDone done) override {
        compiled.push_back({identifier, rules});
        // A refused compile is still logged, but its identifier is not stored, so a later lookup
        // misses.
        if (refuseCompiling) return done(nullptr);
        // Stored before the callback runs, so a lookup made from inside it already finds the list.
        lists.insert(identifier);
        done(std::make_shared<NamedRuleList>(identifier));
    }
    void identifiers(std::function<void(std::vector<std::string>)> done) override {
        // The set yields the identifiers sorted and without duplicates, whatever the order of
        // compiling.
        done(std::vector<std::string>(lists.begin(), lists.end()));
    }
    void remove(const std::string& identifier, std::function<void(bool)> done) override {
        removed.push_back(identifier);
        done(lists.erase(identifier) > 0);
    }

    std::set<std::string> lists;
    bool refuseCompiling = false;
    std::vector<std::string> lookups;
    std::vector<std::pair<std::string, std::string>> compiled;
    std::vector<std::string> removed;
};

class ScriptedWebEngine final : public WebEngine {
  public:
    void registerScheme(const std::string& scheme, SchemeHandler handler) override {
        // Registering a scheme again replaces its handler.
        schemes[scheme] = std::move(handler);
    }
    std::shared_ptr<WebView> makeView(const WebViewSetup& setup) override {
        // Setups and views grow together, so the same index in both belongs to one view.
        setups.push_back(setup);
        auto view = std::make_shared<ScriptedWebView>();
        views.push_back(view);
        return view;
    }
    // The engine keeps ownership; the pointer is good only while the engine lives.
    ContentRuleStore* ruleStore() override { return &store; }

    std::map<std::string, SchemeHandler> schemes;
    std::vector<WebViewSetup> setups;
    std::vector<std::shared_ptr<ScriptedWebView>> views;
    MemoryRuleStore store;
};

} // namespace quorin::testing
