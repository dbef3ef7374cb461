/*
 * Wraps two reference-counted WebKit objects in the engine's interfaces: the store starts
 * operations that hand out lists, and each list keeps its compiled filter alive for the views that
 * use it.
 */
#pragma once
// WebKitGTK's store of compiled content rule lists (the same JSON as WebKit's content
// blockers), kept in a folder between runs.
#include "platform/WebEngine.hpp"

#include <webkit/webkit.h>

#include <filesystem>

namespace quorin {

class WebKitContentRuleList final : public ContentRuleList {
  public:
    // Takes a reference.
    explicit WebKitContentRuleList(WebKitUserContentFilter* filter);
    ~WebKitContentRuleList() override;
    // Not copyable, because the destructor gives back one reference and a copied pointer would
    // give it back twice.
    WebKitContentRuleList(const WebKitContentRuleList&) = delete;
    WebKitContentRuleList& operator=(const WebKitContentRuleList&) = delete;

    std::string identifier() const override;
    // Borrowed: valid while this list lives, unless the caller takes a reference.
    WebKitUserContentFilter* filter() const { return held; }

  private:
    WebKitUserContentFilter* held;
};

class WebKitContentRuleStore final : public ContentRuleStore {
  public:
    explicit WebKitContentRuleStore(const std::filesystem::path& folder);
    ~WebKitContentRuleStore() override;
    WebKitContentRuleStore(const WebKitContentRuleStore&) = delete;
    WebKitContentRuleStore& operator=(const WebKitContentRuleStore&) = delete;

    void lookUp(const std::string& identifier, ListDone done) override;
    void compile(const std::string& identifier, const std::string& rules, ListDone done) override;
    void identifiers(std::function<void(std::vector<std::string>)> done) override;
    void remove(const std::string& identifier, std::function<void(bool removed)> done) override;

  private:
    // One owned reference, given back by the destructor.
    WebKitUserContentFilterStore* store;
};

} // namespace quorin
