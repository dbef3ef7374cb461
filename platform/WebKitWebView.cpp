/*
 * Wraps one GTK web view and turns its C signals into std::function calls. Adoption stores the
 * object on the view, connects the signals and takes references that the destructor gives back. A
 * page's calls arrive through two registrations of one handler: the page's own world, whose posts
 * are passed on unread, and the bridge world, where the relay script forwards them as JSON text;
 * both meet in onMessageWithReply. Host code reaches the page through evaluateFunction, whose
 * result comes back in evaluated. Origins rest on committedUri, which onLoadChanged updates at
 * each commit.
 */
#include "platform/WebKitWebView.hpp"

#include "platform/ContextMenuPruning.hpp"
#include "platform/WebKitFeatures.hpp"

#include <algorithm>
#include <array>
#include <optional>

namespace quorin {
namespace {

// The constructor, of() and the destructor share this key; it ties a GObject view to the C++
// object that adopted it.
constexpr const char* objectKey = "quorin-web-view";

// The only page whose calls the relay takes: its top frame, at this scheme and host, no port.
constexpr std::string_view relayScheme = "app";
constexpr std::string_view relayHost = "quorin";

// The relay of the bridge world; "%1$s" is the trusted handler's name, "%2$s" and "%3$s" the
// call and reply events, "%4$s" and "%5$s" the page's scheme and host. It reads the frame's own
// address, which the page cannot change without leaving the document, and posts each call as
// its JSON text, whose length the host reads without converting it.
constexpr const char* relayScript = R"JS((() => {
  if (window.top !== window || location.protocol !== "%4$s:" || location.host !== "%5$s") return;
  const handlers = window.webkit && window.webkit.messageHandlers;
  const handler = handlers && handlers["%1$s"];
  if (!handler) return;
  const answer = (id, reply) =>
    window.dispatchEvent(new CustomEvent("%3$s", { detail: JSON.stringify({ id, reply }) }));
  window.addEventListener("%2$s", (event) => {
    let request;
    try { request = JSON.parse(String(event.detail)); } catch (error) { return; }
    if (!request || typeof request !== "object") return;
    const id = request.id;
    Promise.resolve(handler.postMessage(JSON.stringify(request.call))).then(
      (reply) => answer(id, reply),
      (error) => answer(id, { ok: false, error: { code: "io", message: String(error) } }));
  });
})();)JS";

// The page-world handler keeps the plain name and the bridge-world one gets this suffix, as in
// "bridge" and "bridgeRelay". The signal detail carries only the name, so under one shared name a
// post could reach the other world's entry.
std::string trustedName(const std::string& name) {
    return name + "Relay";
}

// WebKitGTK hands arrays and null to no function, so the arguments travel as one JSON text
// that a fixed prologue parses; only the host's own argument names are written into the script.
constexpr std::string_view argumentsName = "__quorinArguments";

// Checks ASCII characters only: "a1" and "$x" pass, while "1a", "a-b" and "" do not. The name is
// written into the script as a parameter and again inside a quoted key, so no character that could
// end either may get through.
bool isArgumentName(std::string_view name) {
    const auto start = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '$';
    };
    return !name.empty() && start(name.front()) &&
           std::ranges::all_of(name, [&](char c) { return start(c) || (c >= '0' && c <= '9'); });
}

// None when an argument name is not a plain identifier.
std::optional<std::string> withArguments(const std::string& body, const json::Json& arguments) {
    std::string names;
    std::string values;
    // Names and values grow in the same pass, so each parameter meets its own value whatever order
    // items() has. {"a":1,"b":2} gives the parameters a, b and the values __quorinValues["a"],
    // __quorinValues["b"]. The name that carries the whole JSON text is reserved and refused like
    // a malformed one.
    for (const auto& [name, value] : arguments.items()) {
        if (!isArgumentName(name) || name == argumentsName) return std::nullopt;
        names += (names.empty() ? "" : ", ") + name;
        values += std::string(values.empty() ? "" : ", ") + "__quorinValues[\"" + name + "\"]";
    }
    // The body gets an async function of its own, so it can use return and await, and the outer
    // script awaits what it gives. The line breaks around it keep a line comment at the end of the
    // body from swallowing the closing brace.
    return "const __quorinValues = JSON.parse(" + std::string(argumentsName) + ");\n" +
           "return await (async (" + names + ") => {\n" + body + "\n})(" + values + ");";
}

// A missing value, undefined, null, a value without JSON text and text that does not parse all
// become JSON null, so the caller cannot tell them apart. The parse error is caught here so that
// the text is freed on that path too.
json::Json fromScriptValue(JSCValue* value) {
    if (!value || jsc_value_is_undefined(value) || jsc_value_is_null(value)) return nullptr;
    gchar* text = jsc_value_to_json(value, 0);
    if (!text) return nullptr;
    json::Json parsed;
    try {
        parsed = json::parse(text);
    } catch (const json::JsonError&) {
        parsed = nullptr;
    }
    g_free(text);
    return parsed;
}

// The length of a string value in UTF-16 code units, read without converting the string.
std::size_t stringLength(JSCValue* value) {
    JSCValue* length = jsc_value_object_get_property(value, "length");
    const double units = jsc_value_is_number(length) ? jsc_value_to_double(length) : 0;
    g_object_unref(length);
    return static_cast<std::size_t>(units);
}

// The UTF-8 text of a string value.
std::string stringText(JSCValue* value) {
    // The text is taken as bytes with a size, not as a C string, so a NUL inside it does not cut
    // it short. An empty GBytes may give a null pointer, which std::string must not receive.
    GBytes* bytes = jsc_value_to_string_as_bytes(value);
    if (!bytes) return {};
    gsize size = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
    std::string text(data ? data : "", data ? size : 0);
    g_bytes_unref(bytes);
    return text;
}

// JSON text of a value; "null" for one that has none, such as undefined.
std::string jsonText(JSCValue* value) {
    gchar* text = jsc_value_to_json(value, 0);
    std::string made = text ? text : "null";
    g_free(text);
    return made;
}

// The scheme and host must match exactly and the port must be absent (0). An untrusted entry fails
// at the first test, because sender() gives it isMainFrame false whatever address the view shows.
bool isRelayPage(const MessageSender& sender) {
    return sender.isMainFrame && sender.protocol == relayScheme && sender.host == relayHost &&
           sender.port == 0;
}

// Carries done through the C callback's data pointer. evaluateFunction allocates it and evaluated
// takes it back into a unique_ptr, so it is freed on each path, also when done is empty.
struct Evaluating {
    EvaluationDone done;
};

void evaluated(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<Evaluating> evaluating(static_cast<Evaluating*>(data));
    GError* error = nullptr;
    JSCValue* value =
        webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
    Evaluation outcome;
    if (error) {
        // Cancellation, WebKit's invalid-result error and a view whose adopting object is already
        // destroyed count as pageGone; other errors count as script. The view is asked through
        // of() because the call can outlast the object that started it.
        const bool gone =
            g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED) ||
            g_error_matches(error, WEBKIT_JAVASCRIPT_ERROR, WEBKIT_JAVASCRIPT_ERROR_INVALID_RESULT) ||
            !WebKitWebView::of(WEBKIT_WEB_VIEW(source));
        outcome.failure = gone ? Evaluation::Failure::pageGone : Evaluation::Failure::script;
        outcome.message = error->message;
        g_error_free(error);
    } else {
        outcome.value = fromScriptValue(value);
    }
    if (value) g_object_unref(value);
    if (evaluating->done) evaluating->done(std::move(outcome));
}

// Matches on the stock action, not on the label, so the language of the menu makes no difference.
// An item whose action is not listed, such as copy or paste, counts as no browser item.
bool isBrowserItem(WebKitContextMenuItem* item) {
    static constexpr std::array browserActions = {
        WEBKIT_CONTEXT_MENU_ACTION_RELOAD,
        WEBKIT_CONTEXT_MENU_ACTION_GO_BACK,
        WEBKIT_CONTEXT_MENU_ACTION_GO_FORWARD,
        WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK,
        WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW,
        WEBKIT_CONTEXT_MENU_ACTION_OPEN_FRAME_IN_NEW_WINDOW,
        WEBKIT_CONTEXT_MENU_ACTION_OPEN_IMAGE_IN_NEW_WINDOW,
        WEBKIT_CONTEXT_MENU_ACTION_OPEN_VIDEO_IN_NEW_WINDOW,
        WEBKIT_CONTEXT_MENU_ACTION_OPEN_AUDIO_IN_NEW_WINDOW,
        WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK,
        WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_IMAGE_TO_DISK,
        WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_VIDEO_TO_DISK,
        WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_AUDIO_TO_DISK,
    };
    return std::ranges::find(browserActions, webkit_context_menu_item_get_stock_action(item)) !=
           browserActions.end();
}

} // namespace

// make_shared needs a public constructor; the Token parameter, a private type, marks that
// constructor as meant for this function.
std::shared_ptr<WebKitWebView> WebKitWebView::adopt(::WebKitWebView* view) {
    return std::make_shared<WebKitWebView>(Token{}, view);
}

// The pointer is borrowed and is null before adoption and after the destructor has run. The key
// holds one object, so a view must not be adopted again while its first object lives.
WebKitWebView* WebKitWebView::of(::WebKitWebView* view) {
    return static_cast<WebKitWebView*>(g_object_get_data(G_OBJECT(view), objectKey));
}

// ref_sink takes over the floating reference of a fresh widget, or adds one to a view already
// owned. The manager gets its own reference because handlers are disconnected from it later. Each
// signal carries the raw this, which makes the disconnects in the destructor necessary.
WebKitWebView::WebKitWebView(Token, ::WebKitWebView* view)
    : view(WEBKIT_WEB_VIEW(g_object_ref_sink(view))),
      manager(WEBKIT_USER_CONTENT_MANAGER(g_object_ref(webkit_web_view_get_user_content_manager(view)))) {
    g_object_set_data(G_OBJECT(view), objectKey, this);
    g_signal_connect(view, "load-changed", G_CALLBACK(onLoadChanged), this);
    g_signal_connect(view, "load-failed", G_CALLBACK(onLoadFailed), this);
    g_signal_connect(view, "context-menu", G_CALLBACK(onContextMenu), this);
    g_signal_connect(view, "notify::title", G_CALLBACK(onTitle), this);
    g_signal_connect(view, "notify::is-loading", G_CALLBACK(onLoading), this);
}

// The view and manager can outlive this object if others hold references, so each signal that
// carries this, a Handler or a Sink must be disconnected before those are freed. The gesture
// belongs to the widget, so it is disconnected but not unreferenced, and that must happen before
// the view's reference goes. Clearing the key lets evaluated notice that the object is gone.
WebKitWebView::~WebKitWebView() {
    for (const auto& handler : handlers)
        g_signal_handlers_disconnect_by_data(manager, const_cast<Handler*>(&handler));
    for (auto& [name, sink] : sinks)
        g_signal_handler_disconnect(manager, sink.signal);
    g_signal_handlers_disconnect_by_data(view, this);
    if (presses) g_signal_handlers_disconnect_by_data(presses, this);
    g_object_set_data(G_OBJECT(view), objectKey, nullptr);
    g_object_unref(manager);
    g_object_unref(view);
}

void WebKitWebView::setPageZoom(double factor) {
    webkit_web_view_set_zoom_level(view, factor);
}

double WebKitWebView::pageZoom() const {
    return webkit_web_view_get_zoom_level(view);
}

void WebKitWebView::setDrawsBackground(bool draws) {
    // A stored colour means the background is off, so this returns when the state asked for
    // already holds. Without it a second call with false would save the transparent colour as the
    // view's own, and a later true would restore that.
    if (draws == !ownBackground) return;
    if (draws) {
        webkit_web_view_set_background_color(view, &*ownBackground);
        ownBackground.reset();
        return;
    }
    GdkRGBA colour;
    webkit_web_view_get_background_color(view, &colour);
    ownBackground = colour;
    const GdkRGBA clear{0, 0, 0, 0};
    webkit_web_view_set_background_color(view, &clear);
}

void WebKitWebView::setHiddenPageThrottling(bool keepAwake) {
    // The namespace must be spelled out, since the member of the same name hides the free
    // function.
    quorin::setHiddenPageThrottling(webkit_web_view_get_settings(view), keepAwake);
}

void WebKitWebView::load(const std::string& url) {
    webkit_web_view_load_uri(view, url.c_str());
}

void WebKitWebView::callFunction(const std::string& body, const json::Json& arguments) {
    evaluateFunction(body, arguments, "", nullptr);
}

void WebKitWebView::evaluateFunction(const std::string& body, const json::Json& arguments,
                                     const std::string& world, EvaluationDone done) {
    // Arguments that are not an object count as none, so the function runs without parameters.
    const auto given = arguments.is_object() ? arguments : json::Json::object();
    const auto script = withArguments(body, given);
    if (!script) {
        if (done) done({Evaluation::Failure::script, nullptr, "An argument name is not an identifier."});
        return;
    }
    std::string text;
    // Both early failures call done before evaluateFunction returns; otherwise done runs later,
    // from evaluated. Callers must cope with either order.
    try {
        text = given.dump();
    } catch (const json::Json::exception& error) {
        if (done) done({Evaluation::Failure::script, nullptr, error.what()});
        return;
    }
    GVariantBuilder values;
    g_variant_builder_init(&values, G_VARIANT_TYPE_VARDICT);
    // The text travels as one string variant and only the script's prologue parses it. JSON writes
    // control characters as escapes, so c_str() cannot cut it short at a NUL.
    g_variant_builder_add(&values, "{sv}", std::string(argumentsName).c_str(),
                          g_variant_new_string(text.c_str()));
    webkit_web_view_call_async_javascript_function(view, script->c_str(), static_cast<gssize>(script->size()),
                                                   g_variant_builder_end(&values),
                                                   world.empty() ? nullptr : world.c_str(), nullptr, nullptr,
                                                   evaluated, new Evaluating{std::move(done)});
}

void WebKitWebView::addUserScript(const UserScript& script) {
    const auto frames =
        script.mainFrameOnly ? WEBKIT_USER_CONTENT_INJECT_TOP_FRAME : WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES;
    const auto time = script.time == UserScript::Time::documentStart
                          ? WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START
                          : WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END;
    // The two null lists set no address filter, so the script applies to documents of any address.
    // The manager keeps its own reference, which is why ours is dropped after adding.
    WebKitUserScript* made =
        script.world.empty() ? webkit_user_script_new(script.source.c_str(), frames, time, nullptr, nullptr)
                             : webkit_user_script_new_for_world(script.source.c_str(), frames, time,
                                                                script.world.c_str(), nullptr, nullptr);
    webkit_user_content_manager_add_script(manager, made);
    webkit_user_script_unref(made);
}

void WebKitWebView::connectHandler(const std::string& name, const char* world, ScriptMessageHandler handler,
                                   bool trusted) {
    webkit_user_content_manager_register_script_message_handler_with_reply(manager, name.c_str(), world);
    // The signal keeps the address of this entry, so the container must never move its elements:
    // std::list leaves them in place as more handlers are added, where a vector would not.
    auto& entry = handlers.emplace_back(Handler{this, std::move(handler), trusted});
    const auto signal = "script-message-with-reply-received::" + name;
    g_signal_connect(manager, signal.c_str(), G_CALLBACK(onMessageWithReply), &entry);
}

// Registers the handler twice, untrusted in the page's world and trusted in the bridge world, then
// injects the relay that links them. For the name "bridge" the relay posts to "bridgeRelay",
// listens for "bridge:call" and answers with "bridge:reply".
void WebKitWebView::addMessageHandler(const std::string& name, ScriptMessageHandler handler) {
    connectHandler(name, nullptr, handler, false);
    const std::string world(bridgeWorld);
    connectHandler(trustedName(name), world.c_str(), std::move(handler), true);
    // The script is a printf format, so a literal percent sign added to it must be doubled. The
    // name lands inside quoted script strings without escaping and must hold no quotes or
    // backslashes.
    gchar* relay = g_strdup_printf(relayScript, trustedName(name).c_str(), callEvent(name).c_str(),
                                   replyEvent(name).c_str(), std::string(relayScheme).c_str(),
                                   std::string(relayHost).c_str());
    WebKitUserScript* script = webkit_user_script_new_for_world(relay, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                                WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
                                                                world.c_str(), nullptr, nullptr);
    g_free(relay);
    webkit_user_content_manager_add_script(manager, script);
    webkit_user_script_unref(script);
}

void WebKitWebView::addMessageSink(const std::string& name, const std::string& world,
                                   ScriptMessageSink sink) {
    // An old sink is removed under the world it was registered in, which may differ from the new
    // one. Assigning over it instead would leave its signal connected and its registration in
    // place.
    if (sinks.contains(name)) removeMessageSink(name, sinks.at(name).world);
    webkit_user_content_manager_register_script_message_handler(manager, name.c_str(),
                                                                world.empty() ? nullptr : world.c_str());
    // The map keeps its nodes in place, so the entry's address can serve as signal data until it
    // is erased. The signal id is known only after connecting and is filled in last, for
    // removeMessageSink and the destructor.
    auto& entry = sinks[name];
    entry = Sink{this, world, std::move(sink), 0};
    const auto signal = "script-message-received::" + name;
    entry.signal = g_signal_connect(manager, signal.c_str(), G_CALLBACK(onMessage), &entry);
}

void WebKitWebView::removeMessageSink(const std::string& name, const std::string& world) {
    auto found = sinks.find(name);
    // A removal that names another world is ignored, so a late one cannot drop the sink that has
    // since replaced it.
    if (found == sinks.end() || found->second.world != world) return;
    g_signal_handler_disconnect(manager, found->second.signal);
    webkit_user_content_manager_unregister_script_message_handler(manager, name.c_str(),
                                                                  world.empty() ? nullptr : world.c_str());
    // Erasing comes last: addMessageSink passes the entry's own world by reference, and the
    // unregistering above still reads it.
    sinks.erase(found);
}

MessageSender WebKitWebView::sender(bool trusted) const {
    MessageSender from;
    from.isMainFrame = trusted;
    GUri* uri = committedUri.empty() ? nullptr : g_uri_parse(committedUri.c_str(), G_URI_FLAGS_NONE, nullptr);
    if (!uri) return from;
    gchar* scheme = g_ascii_strdown(g_uri_get_scheme(uri), -1);
    from.protocol = scheme;
    g_free(scheme);
    if (const char* host = g_uri_get_host(uri)) from.host = host;
    from.port = std::max(g_uri_get_port(uri), 0);
    g_uri_unref(uri);
    return from;
}

std::string WebKitWebView::readCall(JSCValue* value) {
    // UTF-8 never needs fewer bytes than UTF-16 has units, so a longer string is refused without
    // conversion. One unit can take up to three bytes, hence the second check: 500,000 euro signs
    // pass here, but make 1,500,000 bytes and come back as "". Such a call still raises readCount.
    if (!jsc_value_is_string(value) || stringLength(value) > maxMessageBytes) return "";
    ++readCount;
    auto text = stringText(value);
    return text.size() > maxMessageBytes ? "" : text;
}

void WebKitWebView::readValue(JSCValue* value, ScriptMessage& message) {
    ++readCount;
    message.body = jsonText(value);
    if (jsc_value_is_string(value)) message.text = stringText(value);
}

gboolean WebKitWebView::onMessageWithReply(WebKitUserContentManager*, JSCValue* value,
                                           WebKitScriptMessageReply* reply, gpointer data) {
    auto* entry = static_cast<Handler*>(data);
    // The sender is checked before anything is read: a post that will be refused, from any
    // frame of any origin, costs no conversion, however large.
    ScriptMessage message{"", entry->owner->sender(entry->trusted)};
    if (isRelayPage(message.sender)) message.body = entry->owner->readCall(value);
    // The answer may come after this callback has returned, so the reply and the script context
    // are kept alive by references. They sit in shared_ptrs because std::function copies its
    // captures; the last copy releases them.
    auto held = std::shared_ptr<WebKitScriptMessageReply>(webkit_script_message_reply_ref(reply),
                                                          webkit_script_message_reply_unref);
    auto context = std::shared_ptr<JSCContext>(JSC_CONTEXT(g_object_ref(jsc_value_get_context(value))),
                                               [](JSCContext* made) { g_object_unref(made); });
    // The handler is called even when the body is empty, so it can answer a refused post as well.
    // TRUE tells WebKit that the reply will be given through the reference held.
    auto handler = entry->handler;
    handler(message, [held, context](const json::Json& answer) {
        JSCValue* returned = jsc_value_new_from_json(context.get(), answer.dump().c_str());
        webkit_script_message_reply_return_value(held.get(), returned);
        g_object_unref(returned);
    });
    return TRUE;
}

void WebKitWebView::onMessage(WebKitUserContentManager*, JSCValue* value, gpointer data) {
    auto* entry = static_cast<Sink*>(data);
    // Only our own scripts run in a world of ours, and only in the top frame; posts from the
    // page's world are left unread.
    ScriptMessage message{"", entry->owner->sender(!entry->world.empty())};
    if (message.sender.isMainFrame) entry->owner->readValue(value, message);
    // The sink is copied because it may remove or replace itself while it runs, which would
    // destroy the function stored in the entry. The entry must not be touched after the call.
    auto sink = entry->sink;
    sink(message);
}

void WebKitWebView::onLoadChanged(::WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
    auto* self = static_cast<WebKitWebView*>(data);
    // The address is taken at commit because before that the view may already name a page still
    // being requested, while the old document can go on posting.
    if (event == WEBKIT_LOAD_COMMITTED) {
        const char* uri = webkit_web_view_get_uri(view);
        self->committedUri = uri ? uri : "";
    }
    if (event == WEBKIT_LOAD_FINISHED && self->loadFinished) {
        // Copied first, so a handler that sets a new one does not destroy the function that is
        // running.
        auto handler = self->loadFinished;
        handler();
    }
}

gboolean WebKitWebView::onLoadFailed(::WebKitWebView*, WebKitLoadEvent, char* uri, GError* error,
                                     gpointer data) {
    auto* self = static_cast<WebKitWebView*>(data);
    // FALSE leaves WebKit to show its own error page; TRUE, once a handler has been told, prevents
    // that.
    if (!self->loadFailed) return FALSE;
    LoadFailure failure{uri ? uri : "", error ? g_quark_to_string(error->domain) : "",
                        error ? error->code : 0};
    auto handler = self->loadFailed;
    handler(failure);
    return TRUE;
}

gboolean WebKitWebView::onContextMenu(::WebKitWebView*, WebKitContextMenu* menu, WebKitHitTestResult*,
                                      gpointer) {
    GList* items = webkit_context_menu_get_items(menu);
    std::vector<WebKitContextMenuItem*> all;
    std::vector<MenuEntry> entries;
    // The items are gathered before any is removed, since a removal changes the list being walked.
    // The vectors all, entries and keep share one index, which is also what keptMenuEntries
    // returns.
    for (GList* item = items; item; item = item->next) {
        auto* entry = WEBKIT_CONTEXT_MENU_ITEM(item->data);
        all.push_back(entry);
        entries.push_back(
            {static_cast<bool>(webkit_context_menu_item_is_separator(entry)), isBrowserItem(entry)});
    }
    std::vector<bool> keep(all.size(), false);
    for (auto at : keptMenuEntries(entries))
        keep[at] = true;
    for (std::size_t at = 0; at < all.size(); ++at)
        if (!keep[at]) webkit_context_menu_remove(menu, all[at]);
    // FALSE lets WebKit go on and show the menu with what is left.
    return FALSE;
}

void WebKitWebView::setMouseDownHook(std::function<bool(const PointerPress&)> hook) {
    // A later call only swaps the hook, because the gesture is made once and stays on the widget;
    // an empty hook makes onPressed do nothing. Button 0 listens to all buttons, and the capture
    // phase brings presses here before WebKit's own handling.
    mouseDownHook = std::move(hook);
    if (presses) return;
    presses = gtk_gesture_click_new();
    gtk_gesture_single_set_button(GTK_GESTURE_SINGLE(presses), 0);
    gtk_event_controller_set_propagation_phase(GTK_EVENT_CONTROLLER(presses), GTK_PHASE_CAPTURE);
    g_signal_connect(presses, "pressed", G_CALLBACK(onPressed), this);
    gtk_widget_add_controller(widget(), GTK_EVENT_CONTROLLER(presses));
}

void WebKitWebView::onPressed(GtkGestureClick* gesture, int count, double x, double y, gpointer data) {
    auto* self = static_cast<WebKitWebView*>(data);
    if (!self->mouseDownHook) return;
    const PointerPress press{
        static_cast<int>(gtk_gesture_single_get_current_button(GTK_GESTURE_SINGLE(gesture))), count, x, y};
    auto hook = self->mouseDownHook;
    // Claiming the sequence withholds the press from the page; otherwise it travels on to WebKit.
    if (hook(press)) gtk_gesture_set_state(GTK_GESTURE(gesture), GTK_EVENT_SEQUENCE_CLAIMED);
}

std::string WebKitWebView::title() const {
    const char* title = webkit_web_view_get_title(view);
    return title ? title : "";
}

bool WebKitWebView::isLoading() const {
    return webkit_web_view_is_loading(view);
}

void WebKitWebView::setTitleChanged(std::function<void()> handler) {
    titleChanged = std::move(handler);
}

void WebKitWebView::setLoadingChanged(std::function<void()> handler) {
    loadingChanged = std::move(handler);
}

// Carries no title: the handler reads title() itself. The copy lets it replace itself while
// running.
void WebKitWebView::onTitle(GObject*, GParamSpec*, gpointer data) {
    auto* self = static_cast<WebKitWebView*>(data);
    if (!self->titleChanged) return;
    auto told = self->titleChanged;
    told();
}

void WebKitWebView::onLoading(GObject*, GParamSpec*, gpointer data) {
    auto* self = static_cast<WebKitWebView*>(data);
    if (!self->loadingChanged) return;
    auto told = self->loadingChanged;
    told();
}

// WebKit also reports a load as finished after an error, so this handler can run after the one for
// failed loads.
void WebKitWebView::setLoadFinished(std::function<void()> handler) {
    loadFinished = std::move(handler);
}

void WebKitWebView::setLoadFailed(std::function<void(const LoadFailure&)> handler) {
    loadFailed = std::move(handler);
}

} // namespace quorin
