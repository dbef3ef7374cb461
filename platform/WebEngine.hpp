#pragma once
// The engine that makes the program's web views: their shared settings, the handler of a
// custom scheme and the store of compiled content rule lists. One per process, used on the
// main thread only. The real one is WebKitGTK's; tests use a scripted one.
#include "platform/Bytes.hpp"
#include "platform/WebView.hpp"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quorin {

// A list of content rules compiled into the engine's store.
class ContentRuleList {
  public:
    virtual ~ContentRuleList() = default;
    virtual std::string identifier() const = 0;
};

// The engine's store of compiled rule lists; it keeps them between runs. Each operation
// answers once, on the main thread, and never fails otherwise.
class ContentRuleStore {
  public:
    using ListDone = std::function<void(std::shared_ptr<ContentRuleList>)>;

    virtual ~ContentRuleStore() = default;
    // Nothing when the store holds no list under the identifier or cannot read it.
    virtual void lookUp(const std::string& identifier, ListDone done) = 0;
    // Nothing when the rules do not compile.
    virtual void compile(const std::string& identifier, const std::string& rules, ListDone done) = 0;
    virtual void identifiers(std::function<void(std::vector<std::string>)> done) = 0;
    virtual void remove(const std::string& identifier, std::function<void(bool removed)> done) = 0;
};

using SchemeHeaders = std::vector<std::pair<std::string, std::string>>;

// One request of a custom scheme, answered once, on the main thread.
class SchemeRequest {
  public:
    virtual ~SchemeRequest() = default;
    virtual std::string uri() const = 0;
    // Empty when the request names none.
    virtual std::string method() const = 0;
    virtual SchemeHeaders headers() const = 0;
    // The request's body read whole; nothing when it has none.
    virtual std::optional<Bytes> body() = 0;
    virtual void finish(int status, const SchemeHeaders& headers, Bytes body) = 0;
    virtual void fail(const std::string& reason) = 0;
};

// Called on the main thread with the request and the view that made it (none when the
// request comes from no view of this engine).
using SchemeHandler = std::function<void(std::shared_ptr<SchemeRequest> request, const WebView* view)>;

struct Colour {
    double red = 1;
    double green = 1;
    double blue = 1;
    double alpha = 1;

    bool operator==(const Colour&) const = default;
};

// How one web view is made.
struct WebViewSetup {
    // Appended to the engine's own user agent (which already names its Safari version) as
    // name "/" version; none when the name is empty.
    std::string applicationName;
    std::string applicationVersion;
    bool fullscreenEnabled = true;
    bool scriptsOpenWindows = false;
    bool mediaNeedsGesture = false;
    bool backForwardGestures = false;
    // Shown under the page, by the desktop's light or dark appearance.
    Colour underPageLight;
    Colour underPageDark;
    std::vector<std::shared_ptr<ContentRuleList>> ruleLists;
    // Off: a hidden page's timers run at full rate and its process is never suppressed, for
    // views that must go on working while nobody sees them.
    bool hiddenPageThrottling = true;
};

// Where an engine keeps what outlives a run.
struct WebEngineFolders {
    // Both or neither: a session of its own, else the engine's default one.
    std::optional<std::filesystem::path> data;
    std::optional<std::filesystem::path> cache;
    // Compiled content rule lists; none: no store.
    std::optional<std::filesystem::path> contentRules;

    bool operator==(const WebEngineFolders&) const = default;
};

class WebEngine {
  public:
    virtual ~WebEngine() = default;
    // Every view made afterwards asks the handler for addresses of the scheme, which pages of
    // other schemes cannot load.
    virtual void registerScheme(const std::string& scheme, SchemeHandler handler) = 0;
    virtual std::shared_ptr<WebView> makeView(const WebViewSetup& setup) = 0;
    // None when the engine has no store.
    virtual ContentRuleStore* ruleStore() = 0;
};

} // namespace quorin
