/*
 * Starts WebKitGTK's asynchronous store operations and passes each outcome to a std::function. A
 * GLib callback carries a single pointer, so pending moves the function to the heap and take
 * claims it back when the operation finishes. Loading and saving share filterReady. The callbacks
 * use only the source and data given to them, never the C++ store object. Error details are
 * dropped: the caller sees a null list or false.
 */
#include "platform/WebKitContentRules.hpp"

namespace quorin {
namespace {

template <class Done> struct Pending { Done done; };

// The result must reach take exactly once, in the operation's callback; nothing else frees it.
template <class Done> Pending<Done>* pending(Done done) {
    return new Pending<Done>{std::move(done)};
}

// The returned owner frees the function when the callback ends, after it has been called.
template <class Done> std::unique_ptr<Pending<Done>> take(gpointer data) {
    return std::unique_ptr<Pending<Done>>(static_cast<Pending<Done>*>(data));
}

// Consumes the reference the finish call gave. The list takes one of its own first, so the filter
// stays alive when this one is dropped.
std::shared_ptr<ContentRuleList> listOf(WebKitUserContentFilter* filter) {
    if (!filter) return nullptr;
    auto list = std::make_shared<WebKitContentRuleList>(filter);
    webkit_user_content_filter_unref(filter);
    return list;
}

// The loading flag must match the call that started the operation, since each kind has its own
// finish function.
void filterReady(GObject* source, GAsyncResult* result, gpointer data, bool loading) {
    auto waiting = take<ContentRuleStore::ListDone>(data);
    GError* error = nullptr;
    auto* store = WEBKIT_USER_CONTENT_FILTER_STORE(source);
    WebKitUserContentFilter* filter =
        loading ? webkit_user_content_filter_store_load_finish(store, result, &error)
                : webkit_user_content_filter_store_save_finish(store, result, &error);
    // On failure the filter is null, which listOf passes on as an empty pointer.
    if (error) g_error_free(error);
    waiting->done(listOf(filter));
}

} // namespace

WebKitContentRuleList::WebKitContentRuleList(WebKitUserContentFilter* filter)
    : held(webkit_user_content_filter_ref(filter)) {}

WebKitContentRuleList::~WebKitContentRuleList() {
    webkit_user_content_filter_unref(held);
}

std::string WebKitContentRuleList::identifier() const {
    return webkit_user_content_filter_get_identifier(held);
}

WebKitContentRuleStore::WebKitContentRuleStore(const std::filesystem::path& folder)
    : store(webkit_user_content_filter_store_new(folder.c_str())) {}

WebKitContentRuleStore::~WebKitContentRuleStore() {
    g_object_unref(store);
}

void WebKitContentRuleStore::lookUp(const std::string& identifier, ListDone done) {
    webkit_user_content_filter_store_load(
        store, identifier.c_str(), nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) { filterReady(source, result, data, true); },
        pending(std::move(done)));
}

void WebKitContentRuleStore::compile(const std::string& identifier, const std::string& rules, ListDone done) {
    // The rules are copied, so the caller's string may go away while compilation is still running.
    GBytes* source = g_bytes_new(rules.data(), rules.size());
    webkit_user_content_filter_store_save(
        store, identifier.c_str(), source, nullptr,
        [](GObject* from, GAsyncResult* result, gpointer data) { filterReady(from, result, data, false); },
        pending(std::move(done)));
    // Drops only this function's reference; the running save keeps its own.
    g_bytes_unref(source);
}

void WebKitContentRuleStore::identifiers(std::function<void(std::vector<std::string>)> done) {
    webkit_user_content_filter_store_fetch_identifiers(
        store, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            auto waiting = take<std::function<void(std::vector<std::string>)>>(data);
            gchar** names = webkit_user_content_filter_store_fetch_identifiers_finish(
                WEBKIT_USER_CONTENT_FILTER_STORE(source), result);
            std::vector<std::string> found;
            // A null array is taken as an empty store, so the caller still gets its answer.
            for (gchar** name = names; name && *name; ++name)
                found.emplace_back(*name);
            g_strfreev(names);
            waiting->done(std::move(found));
        },
        pending(std::move(done)));
}

void WebKitContentRuleStore::remove(const std::string& identifier, std::function<void(bool removed)> done) {
    webkit_user_content_filter_store_remove(
        store, identifier.c_str(), nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            auto waiting = take<std::function<void(bool)>>(data);
            GError* error = nullptr;
            // False also when the operation failed with an error, which is freed unread.
            const bool removed = webkit_user_content_filter_store_remove_finish(
                WEBKIT_USER_CONTENT_FILTER_STORE(source), result, &error);
            if (error) g_error_free(error);
            waiting->done(removed);
        },
        pending(std::move(done)));
}

} // namespace quorin
