#pragma once
// The web engine on WebKitGTK 6.0: one web context with its custom schemes, one network session
// and one content rule store, shared by every view it makes. GTK must be initialised first.
#include "platform/WebEngine.hpp"
#include "platform/WebKitWebView.hpp"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quorin {

class WebKitEngine final : public WebEngine {
  public:
    // The folders are made first, private to the user (0700), whatever WebKit would give them.
    explicit WebKitEngine(const WebEngineFolders& folders);
    ~WebKitEngine() override;
    WebKitEngine(const WebKitEngine&) = delete;
    WebKitEngine& operator=(const WebKitEngine&) = delete;

    // Registered secure, display-isolated (pages of other schemes cannot load it) and open to
    // fetches. Not local: WebKit refuses fetches of local schemes, and the bridge's bodies
    // travel by fetch.
    void registerScheme(const std::string& scheme, SchemeHandler handler) override;
    std::shared_ptr<WebView> makeView(const WebViewSetup& setup) override;
    ContentRuleStore* ruleStore() override { return rules.get(); }

    // Drops what the engine keeps in memory of loaded resources; nothing on disk changes.
    void clearMemoryCache();
    // Every view marks misspelled words as the person types, with the dictionaries of these
    // languages ("en_US"); none turns the checking off.
    void checkSpelling(const std::vector<std::string>& languages);

    WebKitWebContext* context() const { return webContext; }
    WebKitNetworkSession* session() const { return networkSession; }

  private:
    static void onSchemeRequest(WebKitURISchemeRequest* request, gpointer data);

    WebKitWebContext* webContext;
    WebKitNetworkSession* networkSession;
    std::unique_ptr<ContentRuleStore> rules;
    // The context may outlive the engine (views and requests still held elsewhere): it keeps
    // weak references only, so a late request is failed instead of reaching a freed handler.
    std::map<std::string, std::shared_ptr<SchemeHandler>> schemes;
};

} // namespace quorin
