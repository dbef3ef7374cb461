#pragma once
// A web view on WebKitGTK 6.0.
//
// Page calls are sender-checked although WebKitGTK's message signals carry no frame and no
// origin: a replying handler registered under a name answers the page's own world, where every
// frame can reach it, and is never trusted (its messages count as coming from a sub-frame).
// The trusted path runs through a script world of our own: a relay script injected only into
// the top frame, which takes calls only while that frame shows an "app://quorin" document,
// passes the page's calls to a handler of that world and hands the replies back by DOM event.
// Both paths take the origin from the view's committed address, never from the page.
//
// A posted value is read (turned into text) only after its sender passed: the handler of the
// page's world, which every frame reaches, hands on its messages unread, so a flood of large
// posts from a frame that may not call costs nothing but the refusals. The relay posts each call
// as its JSON text; a call longer than maxMessageBytes is handed on unread as well.
#include "platform/WebView.hpp"

#include <webkit/webkit.h>

#include <cstddef>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace quorin {

struct LoadFailure {
    // The address that failed; empty when WebKit names none.
    std::string uri;
    std::string domain;
    int code = 0;
};

class WebKitWebView final : public WebView, public std::enable_shared_from_this<WebKitWebView> {
  public:
    // The world of the relay and of the trusted handler.
    static constexpr std::string_view bridgeWorld = "quorin-bridge";
    // The longest call the relay's handler reads. The bridge script posts options longer than
    // 200,000 characters to the app scheme ahead of the call, so its calls stay far below.
    static constexpr std::size_t maxMessageBytes = 1'048'576;
    // The page asks the relay with "<name>:call" events whose detail is the JSON text of
    // {"id", "call"}; the relay answers with "<name>:reply" events holding {"id", "reply"}.
    static std::string callEvent(std::string_view handler) { return std::string(handler) + ":call"; }
    static std::string replyEvent(std::string_view handler) { return std::string(handler) + ":reply"; }

    // Takes a reference on the view and owns its signals from now on.
    static std::shared_ptr<WebKitWebView> adopt(::WebKitWebView* view);
    // The object that adopted a view, if any.
    static WebKitWebView* of(::WebKitWebView* view);
    ~WebKitWebView() override;
    WebKitWebView(const WebKitWebView&) = delete;
    WebKitWebView& operator=(const WebKitWebView&) = delete;

    ::WebKitWebView* webKitView() const { return view; }
    GtkWidget* widget() const { return GTK_WIDGET(view); }

    void load(const std::string& url) override;
    void callFunction(const std::string& body, const json::Json& arguments) override;
    void addUserScript(const UserScript& script) override;
    void addMessageHandler(const std::string& name, ScriptMessageHandler handler) override;
    void evaluateFunction(const std::string& body, const json::Json& arguments, const std::string& world,
                          EvaluationDone done) override;
    // A name serves one world at a time: WebKitGTK's signal does not say which world posted.
    void addMessageSink(const std::string& name, const std::string& world, ScriptMessageSink sink) override;
    void removeMessageSink(const std::string& name, const std::string& world) override;
    std::string currentUri() const override { return committedUri; }
    bool loaded() const override { return isLoaded; }
    void markLoaded() override { isLoaded = true; }
    void setPageZoom(double factor) override;
    double pageZoom() const override;
    void setDrawsBackground(bool draws) override;
    void setHiddenPageThrottling(bool keepAwake) override;

    void setMouseDownHook(std::function<bool(const PointerPress&)> hook) override;
    std::string title() const override;
    bool isLoading() const override;
    void setTitleChanged(std::function<void()> handler) override;
    void setLoadingChanged(std::function<void()> handler) override;
    void setLoadFinished(std::function<void()> handler);
    void setLoadFailed(std::function<void(const LoadFailure&)> handler);
    // How many posted values were turned into text so far.
    std::size_t messagesRead() const { return readCount; }

  private:
    struct Token {};

  public:
    WebKitWebView(Token, ::WebKitWebView* view);

  private:
    struct Handler {
        WebKitWebView* owner;
        ScriptMessageHandler handler;
        bool trusted;
    };
    struct Sink {
        WebKitWebView* owner;
        std::string world;
        ScriptMessageSink sink;
        gulong signal = 0;
    };

    static gboolean onMessageWithReply(WebKitUserContentManager*, JSCValue* value,
                                       WebKitScriptMessageReply* reply, gpointer data);
    static void onMessage(WebKitUserContentManager*, JSCValue* value, gpointer data);
    static void onLoadChanged(::WebKitWebView* view, WebKitLoadEvent event, gpointer data);
    static gboolean onLoadFailed(::WebKitWebView* view, WebKitLoadEvent event, char* uri, GError* error,
                                 gpointer data);
    static gboolean onContextMenu(::WebKitWebView* view, WebKitContextMenu* menu, WebKitHitTestResult*,
                                  gpointer data);
    static void onTitle(GObject*, GParamSpec*, gpointer data);
    static void onLoading(GObject*, GParamSpec*, gpointer data);
    static void onPressed(GtkGestureClick* gesture, int count, double x, double y, gpointer data);

    MessageSender sender(bool trusted) const;
    // The JSON text of a call the relay posted; empty for anything but a string, or a call
    // longer than maxMessageBytes, which is not converted at all.
    std::string readCall(JSCValue* value);
    // The body, and the text of a string, of a value posted to a sink.
    void readValue(JSCValue* value, ScriptMessage& message);
    void connectHandler(const std::string& name, const char* world, ScriptMessageHandler handler,
                        bool trusted);

    ::WebKitWebView* view;
    WebKitUserContentManager* manager;
    GtkGesture* presses = nullptr;
    std::list<Handler> handlers;
    std::map<std::string, Sink> sinks;
    std::function<bool(const PointerPress&)> mouseDownHook;
    std::function<void()> loadFinished;
    std::function<void()> titleChanged;
    std::function<void()> loadingChanged;
    std::function<void(const LoadFailure&)> loadFailed;
    std::string committedUri;
    // The view's own colour under the page, kept while it draws none.
    std::optional<GdkRGBA> ownBackground;
    bool isLoaded = false;
    std::size_t readCount = 0;
};

} // namespace quorin
