/*
 * Connects one web view to one navigation policy through four signal handlers and two load
 * callbacks. The handlers share a heap-allocated record that lives as long as the widget; before
 * touching the policy they check its lifetime token, and the load callbacks check a token of their
 * own. A navigation is judged up to twice: first as an action, where the user gesture is known,
 * then as a response, where the main frame is known. The gesture is carried from the first step to
 * the second by address, so the action has to be recorded before its response arrives.
 */
#include "app/WebViewNavigation.hpp"

#include "shell/AppLinks.hpp"
#include "shell/AppScheme.hpp"
#include "shell/Url.hpp"
#include "shell/downloads/DownloadNames.hpp"

#include <map>

namespace quorin {
namespace {

// The user data of the four signal handlers. It holds plain references, so it is only usable while
// the token below has not expired and the view exists.
struct Attached {
    Navigation& navigation;
    // Once this has expired, `navigation` refers to a destroyed object, so handlers test it first.
    std::weak_ptr<const void> navigationAlive;
    WebKitWebView& view;
    // Whether the user started the navigations let through to their response, by address.
    std::map<std::string, bool> byUser;
};

// Each verdict maps to exactly one WebKit call, which settles the decision.
void answer(WebKitPolicyDecision* decision, NavigationDecision::Verdict verdict) {
    switch (verdict) {
    case NavigationDecision::Verdict::allow:
        webkit_policy_decision_use(decision);
        return;
    case NavigationDecision::Verdict::cancel:
        webkit_policy_decision_ignore(decision);
        return;
    case NavigationDecision::Verdict::download:
        webkit_policy_decision_download(decision);
        return;
    }
}

// A null request and a request without an address both give nullopt; building a std::string from a
// null pointer would be undefined.
std::optional<std::string> uriOf(WebKitURIRequest* request) {
    const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
    if (!uri) return std::nullopt;
    return std::string(uri);
}

// Only HTTP responses carry headers.
bool responseShouldDownload(WebKitResponsePolicyDecision* decision) {
    // Stays nullopt when there is no response, no headers or no such header, so a missing header
    // is passed on differently from an empty one.
    std::optional<std::string> disposition;
    if (auto* response = webkit_response_policy_decision_get_response(decision))
        if (auto* headers = webkit_uri_response_get_http_headers(response))
            if (const char* value = soup_message_headers_get_one(headers, "Content-Disposition"))
                disposition = value;
    return shouldDownload(webkit_response_policy_decision_is_mime_type_supported(decision), disposition);
}

// The "about:" prefix is tested before parsing, so about:blank stays whatever parseUrl makes of
// it. An address that does not parse counts as leaving the application.
bool staysInApplication(const std::string& uri) {
    if (uri.starts_with("about:")) return true;
    const auto url = parseUrl(uri);
    return url && linkOrigin(*url) == appSchemeOrigin;
}

// Returning TRUE tells WebKit the decision is taken care of here; FALSE leaves it to WebKit's
// default handling.
gboolean onDecidePolicy(::WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                        gpointer data) {
    auto* attached = static_cast<Attached*>(data);
    if (attached->navigationAlive.expired()) return FALSE;
    // Captures the bare pointer and takes no reference, so the verdict has to be given while the
    // decision is still alive.
    const auto respond = [decision](NavigationDecision::Verdict verdict) { answer(decision, verdict); };
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
        auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
        const auto uri = uriOf(webkit_response_policy_decision_get_request(response));
        const bool download = responseShouldDownload(response);
        // Main-frame rules are skipped for frames and subresources, for a missing address and for
        // the application's own pages. For these the only question left is whether to download.
        if (!webkit_response_policy_decision_is_main_frame_main_resource(response) || !uri ||
            staysInApplication(*uri)) {
            if (!download) return FALSE;
            webkit_policy_decision_download(decision);
            return TRUE;
        }
        // Looked up with find, so an address without a record counts as not started by the user
        // and is not added to the map.
        const auto started = attached->byUser.find(*uri);
        const bool byUser = started != attached->byUser.end() && started->second;
        // Clearing invalidates `started`, so the flag has to be copied out first. The main frame
        // has reached its response, and the gestures recorded so far are dropped.
        attached->byUser.clear();
        const NavigationRequest request{uri, download, NavigationRequest::Target::mainFrame, byUser};
        attached->navigation.decidePolicy(attached->view, request, respond);
        return TRUE;
    }
    auto* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    NavigationRequest request;
    request.url = uriOf(webkit_navigation_action_get_request(action));
    request.byUser = webkit_navigation_action_is_user_gesture(action);
    // Tested before the address, so a new-window request stays one even when frames may load that
    // address.
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
        request.target = NavigationRequest::Target::newWindow;
    } else if (request.url && framesMayLoad(*request.url)) {
        // The main frame may be the one navigating here too. Its gesture is kept so that the
        // response step can apply the main-frame rules with it.
        request.target = NavigationRequest::Target::subFrame;
        // Bounds the map. The size is tested before inserting, so it can reach 17 entries; the
        // next navigation then empties it and leaves one. A dropped entry reads as "not by the
        // user" later.
        if (attached->byUser.size() > 16) attached->byUser.clear();
        attached->byUser[*request.url] = request.byUser;
    } else {
        // A request without an address also ends up here, with `url` empty.
        request.target = NavigationRequest::Target::mainFrame;
    }
    attached->navigation.decidePolicy(attached->view, request, respond);
    return TRUE;
}

// Returns null on both paths, so WebKit never gets a new view from this signal; the address goes
// to the policy instead.
GtkWidget* onCreate(::WebKitWebView*, WebKitNavigationAction* action, gpointer data) {
    if (static_cast<Attached*>(data)->navigationAlive.expired()) return nullptr;
    static_cast<Attached*>(data)->navigation.createWebView(
        uriOf(webkit_navigation_action_get_request(action)));
    return nullptr;
}

void onTerminated(::WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data) {
    auto* attached = static_cast<Attached*>(data);
    if (!attached->navigationAlive.expired()) attached->navigation.processTerminated(attached->view);
}

// Only camera and microphone requests are answered here; other kinds return FALSE and keep
// WebKit's default. One request may ask for both devices, and the single answer covers both.
gboolean onPermission(::WebKitWebView*, WebKitPermissionRequest* request, gpointer data) {
    auto* attached = static_cast<Attached*>(data);
    if (attached->navigationAlive.expired() || !WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request))
        return FALSE;
    auto* media = WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request);
    const bool audio = webkit_user_media_permission_is_for_audio_device(media);
    const bool video = webkit_user_media_permission_is_for_video_device(media);
    if (attached->navigation.grantsMedia(attached->view, audio, video))
        webkit_permission_request_allow(request);
    else
        webkit_permission_request_deny(request);
    return TRUE;
}

} // namespace

// Error codes are only unique within their domain, so domain and code must both match. Any other
// failure keeps the default kind.
NavigationFailure navigationFailure(const LoadFailure& failure) {
    NavigationFailure result;
    if (failure.domain == g_quark_to_string(WEBKIT_NETWORK_ERROR) &&
        failure.code == WEBKIT_NETWORK_ERROR_CANCELLED)
        result.kind = NavigationFailure::Kind::cancelled;
    else if (failure.domain == g_quark_to_string(WEBKIT_POLICY_ERROR) &&
             failure.code == WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE)
        result.kind = NavigationFailure::Kind::interruptedByPolicy;
    if (!failure.uri.empty()) result.failingUrl = failure.uri;
    return result;
}

void attachNavigation(Navigation& navigation, WebKitWebView& view) {
    auto* attached = new Attached{navigation, navigation.lifetime(), view, {}};
    auto* widget = view.webKitView();
    g_signal_connect(widget, "decide-policy", G_CALLBACK(onDecidePolicy), attached);
    g_signal_connect(widget, "create", G_CALLBACK(onCreate), attached);
    g_signal_connect(widget, "web-process-terminated", G_CALLBACK(onTerminated), attached);
    g_signal_connect(widget, "permission-request", G_CALLBACK(onPermission), attached);
    // The widget's disposal deletes the record, so nothing else may free it.
    g_object_weak_ref(
        G_OBJECT(widget), [](gpointer data, GObject*) { delete static_cast<Attached*>(data); }, attached);
    // These callbacks are stored in the view, not in the shared record, so they carry their own
    // lifetime token.
    view.setLoadFinished([&navigation, alive = navigation.lifetime(), &view] {
        if (!alive.expired()) navigation.didFinish(view);
    });
    view.setLoadFailed([&navigation, alive = navigation.lifetime(), &view](const LoadFailure& failure) {
        if (!alive.expired()) navigation.didFail(view, navigationFailure(failure));
    });
}

} // namespace quorin
