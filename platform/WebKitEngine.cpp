/*
 * Sets up the shared web context, network session and rule store, and builds views on top of them.
 * A page's request for a custom scheme arrives at onSchemeRequest, which wraps it in a
 * WebKitSchemeRequest and calls the handler kept in schemes; that handler answers through finish
 * or fail. Folders are made private before the session and store that use them are created. WebKit
 * holds only weak references to handlers, so requests that arrive after the engine is gone are
 * failed.
 */
#include "platform/WebKitEngine.hpp"

#include "platform/Files.hpp"
#include "platform/Log.hpp"
#include "platform/WebKitContentRules.hpp"
#include "platform/WebKitFeatures.hpp"

#include <libsoup/soup.h>
#include <sys/stat.h>

#include <string_view>
#include <system_error>

namespace quorin {
namespace {

// WebKit makes its folders, and the files in them, readable by everyone: page storage, cookies
// and caches. Made private before WebKit first looks (and narrowed when an earlier run let
// WebKit make them), the folders keep all of it to this user, whatever modes the files get.
void makePrivateFolder(const std::filesystem::path& folder) {
    try {
        files::createFolders(folder);
        if (::chmod(folder.c_str(), files::privateFolderMode) != 0)
            throw std::system_error(errno, std::generic_category(), "chmod");
    } catch (const std::system_error& error) {
        // A failure is logged and not thrown, so the engine is still built with the folder as it
        // is.
        static const Log log("com.quorin.platform", "web-engine");
        log.error({"cannot make a private web data folder ", Log::Private(folder.string()), ": ",
                   Log::Public(error.code().message())});
    }
}

// Bodies beyond this are cut off, as the scheme's own body reading does.
constexpr gsize longestBody = 64u * 1024 * 1024;

// Holds a reference to WebKit's request, so a handler may keep it and answer later. The answered
// flag lets the first finish or fail through and turns later ones into no-ops.
class WebKitSchemeRequest final : public SchemeRequest {
  public:
    explicit WebKitSchemeRequest(WebKitURISchemeRequest* request)
        : request(WEBKIT_URI_SCHEME_REQUEST(g_object_ref(request))) {}
    // WebKit waits for every request it handed out: one dropped unanswered fails.
    ~WebKitSchemeRequest() override {
        if (!answered) fail("The request was dropped.");
        g_object_unref(request);
    }
    WebKitSchemeRequest(const WebKitSchemeRequest&) = delete;
    WebKitSchemeRequest& operator=(const WebKitSchemeRequest&) = delete;

    std::string uri() const override {
        const char* text = webkit_uri_scheme_request_get_uri(request);
        // A null pointer must not reach std::string, so it becomes an empty text.
        return text ? text : "";
    }
    std::string method() const override {
        const char* text = webkit_uri_scheme_request_get_http_method(request);
        return text ? text : "";
    }
    SchemeHeaders headers() const override {
        SchemeHeaders all;
        SoupMessageHeaders* given = webkit_uri_scheme_request_get_http_headers(request);
        if (!given) return all;
        SoupMessageHeadersIter walk;
        soup_message_headers_iter_init(&walk, given);
        const char* name = nullptr;
        const char* value = nullptr;
        // A header sent several times gives one entry for each occurrence, in the order of the
        // iteration.
        while (soup_message_headers_iter_next(&walk, &name, &value))
            all.emplace_back(name, value);
        return all;
    }
    std::optional<Bytes> body() override {
        GInputStream* stream = webkit_uri_scheme_request_get_http_body(request);
        // No stream means no body; a stream that holds nothing gives an empty Bytes instead.
        if (!stream) return std::nullopt;
        Bytes all;
        guint8 piece[65536];
        for (;;) {
            // Blocks until data comes. Zero marks the end and a negative count an error; both stop
            // the loop and keep what was read so far.
            const gssize got = g_input_stream_read(stream, piece, sizeof piece, nullptr, nullptr);
            if (got <= 0) break;
            all.insert(all.end(), piece, piece + got);
            if (all.size() > longestBody) break;
        }
        g_input_stream_close(stream, nullptr, nullptr);
        // The getter handed over a reference, which is given back here.
        g_object_unref(stream);
        return all;
    }

    void finish(int status, const SchemeHeaders& headers, Bytes body) override {
        if (answered) return;
        // Set before WebKit is called, so that the destructor does not fail a request already
        // being answered.
        answered = true;
        const auto length = static_cast<gint64>(body.size());
        // Copies the body, which WebKit may read after this function has returned and its
        // parameter is gone.
        GBytes* bytes = g_bytes_new(body.data(), body.size());
        GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
        g_bytes_unref(bytes);
        WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, length);
        // The response holds its own reference to the stream.
        g_object_unref(stream);
        webkit_uri_scheme_response_set_status(response, static_cast<guint>(status), nullptr);
        SoupMessageHeaders* sent = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
        for (const auto& [name, value] : headers) {
            soup_message_headers_append(sent, name.c_str(), value.c_str());
            // Header names are compared without regard to case. The type is also set on the
            // response itself, besides being sent in the header list.
            if (g_ascii_strcasecmp(name.c_str(), "Content-Type") == 0)
                webkit_uri_scheme_response_set_content_type(response, value.c_str());
        }
        // Takes ownership of the headers, so they are not released here.
        webkit_uri_scheme_response_set_http_headers(response, sent);
        webkit_uri_scheme_request_finish_with_response(request, response);
        g_object_unref(response);
    }

    void fail(const std::string& reason) override {
        if (answered) return;
        answered = true;
        GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_FAILED, reason.c_str());
        webkit_uri_scheme_request_finish_error(request, error);
        g_error_free(error);
    }

  private:
    WebKitURISchemeRequest* request;
    bool answered = false;
};

} // namespace

// The folder loop has to come before the session and the store, which start using those folders.
WebKitEngine::WebKitEngine(const WebEngineFolders& folders) : webContext(webkit_web_context_new()) {
    for (const auto& folder : {folders.data, folders.cache, folders.contentRules})
        if (folder) makePrivateFolder(*folder);
    // With only one of the two folders the default session is used. It gets an extra reference, so
    // the destructor can release either kind alike.
    networkSession = folders.data && folders.cache
                         ? webkit_network_session_new(folders.data->c_str(), folders.cache->c_str())
                         : WEBKIT_NETWORK_SESSION(g_object_ref(webkit_network_session_get_default()));
    if (folders.contentRules) rules = std::make_unique<WebKitContentRuleStore>(*folders.contentRules);
}

void WebKitEngine::clearMemoryCache() {
    // A time span of 0 covers everything regardless of age. The clearing is asynchronous and
    // nobody is told when it ends.
    webkit_website_data_manager_clear(webkit_network_session_get_website_data_manager(networkSession),
                                      WEBKIT_WEBSITE_DATA_MEMORY_CACHE, 0, nullptr, nullptr, nullptr);
}

void WebKitEngine::checkSpelling(const std::vector<std::string>& languages) {
    // These pointers borrow from the given strings and are used only within this call. WebKit
    // expects the array to end with a null.
    std::vector<const char*> names;
    for (const auto& language : languages)
        names.push_back(language.c_str());
    names.push_back(nullptr);
    webkit_web_context_set_spell_checking_languages(webContext, names.data());
    webkit_web_context_set_spell_checking_enabled(webContext, !languages.empty());
}

// The handlers in schemes are freed after this body, as members are. From then on the weak
// references left with a surviving context no longer lock.
WebKitEngine::~WebKitEngine() {
    g_object_unref(networkSession);
    g_object_unref(webContext);
}

// WebKit is told of a scheme once. Registering it again replaces the function inside the same
// shared object, which the weak reference given to WebKit already points at, so views made earlier
// use the new handler too.
void WebKitEngine::registerScheme(const std::string& scheme, SchemeHandler handler) {
    auto& held = schemes[scheme];
    if (held) {
        *held = std::move(handler);
        return;
    }
    held = std::make_shared<SchemeHandler>(std::move(handler));
    // The weak reference lives on the heap as the callback's data, and WebKit deletes it through
    // the last argument.
    webkit_web_context_register_uri_scheme(
        webContext, scheme.c_str(), onSchemeRequest, new std::weak_ptr<SchemeHandler>(held),
        [](gpointer data) { delete static_cast<std::weak_ptr<SchemeHandler>*>(data); });
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(webContext);
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_display_isolated(security, scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

void WebKitEngine::onSchemeRequest(WebKitURISchemeRequest* request, gpointer data) {
    // Locking keeps the handler's function object alive for the whole call, even if the engine is
    // destroyed during it.
    const auto handler = static_cast<std::weak_ptr<SchemeHandler>*>(data)->lock();
    auto asked = std::make_shared<WebKitSchemeRequest>(request);
    // Without its engine the request is failed when it is dropped here.
    if (!handler) return;
    ::WebKitWebView* asking = webkit_uri_scheme_request_get_web_view(request);
    // Null when WebKit names no view for the request.
    const WebView* view = asking ? WebKitWebView::of(asking) : nullptr;
    (*handler)(std::move(asked), view);
}

// Views share the context and network session, but each gets its own settings and content manager,
// so one setup does not affect another view.
std::shared_ptr<WebView> WebKitEngine::makeView(const WebViewSetup& setup) {
    WebKitSettings* settings = webkit_settings_new();
    webkit_settings_set_enable_fullscreen(settings, setup.fullscreenEnabled);
    webkit_settings_set_javascript_can_open_windows_automatically(settings, setup.scriptsOpenWindows);
    webkit_settings_set_media_playback_requires_user_gesture(settings, setup.mediaNeedsGesture);
    webkit_settings_set_enable_back_forward_navigation_gestures(settings, setup.backForwardGestures);
    if (!setup.applicationName.empty())
        webkit_settings_set_user_agent_with_application_details(settings, setup.applicationName.c_str(),
                                                                setup.applicationVersion.c_str());
    if (!setup.hiddenPageThrottling) setHiddenPageThrottling(settings, true);
    WebKitUserContentManager* manager = webkit_user_content_manager_new();
    for (const auto& list : setup.ruleLists)
        if (auto* compiled = dynamic_cast<WebKitContentRuleList*>(list.get()))
            webkit_user_content_manager_add_filter(manager, compiled->filter());
    // Built through g_object_new because the context, session and content manager can be given to
    // a view only at construction.
    auto* made = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", webContext,
                                              "network-session", networkSession, "user-content-manager",
                                              manager, "settings", settings, nullptr));
    // The view keeps its own references to both.
    g_object_unref(manager);
    g_object_unref(settings);
    // Stays light when there are no default GTK settings, as without a display. The preference is
    // read once here, so a later change does not recolour this view.
    gboolean dark = FALSE;
    if (GtkSettings* desktop = gtk_settings_get_default())
        g_object_get(desktop, "gtk-application-prefer-dark-theme", &dark, nullptr);
    const auto& colour = dark ? setup.underPageDark : setup.underPageLight;
    const GdkRGBA under{static_cast<float>(colour.red), static_cast<float>(colour.green),
                        static_cast<float>(colour.blue), static_cast<float>(colour.alpha)};
    webkit_web_view_set_background_color(made, &under);
    return WebKitWebView::adopt(made);
}

} // namespace quorin
