/*
 * Answers GNOME Shell's search calls over D-Bus by running the program's handlers. GDBus calls
 * onCall, which passes to call, and call picks the work by method name. Searches and metas run as
 * coroutines that keep the invocation and answer it when the handler's task ends, while activation
 * and launching are answered before call returns. Each invocation must be answered exactly once,
 * because answering gives up its reference.
 */
#include "platform/GnomeSearchProvider.hpp"

#include "platform/Log.hpp"

namespace quorin {
namespace {

// GDBus checks incoming arguments against these signatures before onCall runs, which is why call
// can unpack them unchecked. A change to the order or type of an argument here needs the same
// change to the indexes and formats in call.
constexpr const char* interfaceXml = R"(<node>
  <interface name="org.gnome.Shell.SearchProvider2">
    <method name="GetInitialResultSet">
      <arg type="as" name="terms" direction="in"/>
      <arg type="as" name="results" direction="out"/>
    </method>
    <method name="GetSubsearchResultSet">
      <arg type="as" name="previous_results" direction="in"/>
      <arg type="as" name="terms" direction="in"/>
      <arg type="as" name="results" direction="out"/>
    </method>
    <method name="GetResultMetas">
      <arg type="as" name="identifiers" direction="in"/>
      <arg type="aa{sv}" name="metas" direction="out"/>
    </method>
    <method name="ActivateResult">
      <arg type="s" name="identifier" direction="in"/>
      <arg type="as" name="terms" direction="in"/>
      <arg type="u" name="timestamp" direction="in"/>
    </method>
    <method name="LaunchSearch">
      <arg type="as" name="terms" direction="in"/>
      <arg type="u" name="timestamp" direction="in"/>
    </method>
  </interface>
</node>)";

GDBusInterfaceInfo* interfaceInfo() {
    // Built at the first call and kept for the rest of the process, so every provider shares one
    // description.
    static GDBusInterfaceInfo* info = dbusInterface(interfaceXml);
    return info;
}

std::vector<std::string> strings(GVariant* array) {
    std::vector<std::string> out;
    GVariantIter iter;
    g_variant_iter_init(&iter, array);
    const char* each = nullptr;
    // "&s" lends a pointer into the array; emplace_back copies the text, so the result may outlive
    // the array.
    while (g_variant_iter_next(&iter, "&s", &each))
        out.emplace_back(each);
    return out;
}

// The parameter at `index` as strings; the interface's signature makes it "as".
std::vector<std::string> stringsAt(GVariant* parameters, std::size_t index) {
    // This returns a new reference, released once the strings are copied.
    GVariant* child = g_variant_get_child_value(parameters, index);
    auto out = strings(child);
    g_variant_unref(child);
    return out;
}

GVariant* stringArray(const std::vector<std::string>& values) {
    GVariantBuilder builder;
    // The explicit type lets an empty list be built too: no values give ([],) and "a" and "b" give
    // (['a', 'b'],).
    g_variant_builder_init(&builder, G_VARIANT_TYPE("as"));
    for (const auto& value : values)
        g_variant_builder_add(&builder, "s", value.c_str());
    // A D-Bus reply is a tuple of the out arguments, hence the parentheses around the single
    // array. g_variant_new also ends the builder, so it needs no clearing.
    return g_variant_new("(as)", &builder);
}

GVariant* metaArray(const std::vector<SearchResultMeta>& metas) {
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE("aa{sv}"));
    for (const auto& meta : metas) {
        // One dictionary per result. Each open needs its close before the next result, or the
        // entries would not fit the outer array's type.
        g_variant_builder_open(&builder, G_VARIANT_TYPE("a{sv}"));
        g_variant_builder_add(&builder, "{sv}", "id", g_variant_new_string(meta.id.c_str()));
        g_variant_builder_add(&builder, "{sv}", "name", g_variant_new_string(meta.name.c_str()));
        g_variant_builder_add(&builder, "{sv}", "description",
                              g_variant_new_string(meta.description.c_str()));
        g_variant_builder_close(&builder);
    }
    return g_variant_new("(aa{sv})", &builder);
}

// The caller gets only a fixed text; the error's own words go to the log, marked private. This
// also uses up the invocation, so nothing may answer it afterwards.
void answerFailure(GDBusMethodInvocation* invocation, const std::exception& error) {
    Log("com.quorin.platform", "search")
        .error({"a desktop search went unanswered: ", Log::Private(error.what())});
    g_dbus_method_invocation_return_error_literal(invocation, G_DBUS_ERROR, G_DBUS_ERROR_FAILED,
                                                  "The search failed.");
}

// Takes the invocation's reference: every path answers it exactly once.
Task<void> answerSearch(std::shared_ptr<const GnomeSearchProvider::Handlers> handlers,
                        std::vector<std::string> terms, GDBusMethodInvocation* invocation) {
    try {
        std::vector<std::string> found;
        // Without a search handler the answer is an empty list, not an error.
        if (handlers->search) found = co_await handlers->search(std::move(terms));
        // The last step of the block, after the work that can throw, so that the catch does not
        // answer a second time.
        g_dbus_method_invocation_return_value(invocation, stringArray(found));
    } catch (const std::exception& error) {
        answerFailure(invocation, error);
    }
}

// Follows the same pattern as answerSearch: values owned by the frame, an empty list without a
// handler, and one answer on either path.
Task<void> answerMetas(std::shared_ptr<const GnomeSearchProvider::Handlers> handlers,
                       std::vector<std::string> ids, GDBusMethodInvocation* invocation) {
    try {
        std::vector<SearchResultMeta> metas;
        if (handlers->metas) metas = co_await handlers->metas(std::move(ids));
        g_dbus_method_invocation_return_value(invocation, metaArray(metas));
    } catch (const std::exception& error) {
        answerFailure(invocation, error);
    }
}

} // namespace

// The interface declares no properties, so there are no functions to get or set them.
const GDBusInterfaceVTable GnomeSearchProvider::table{onCall, nullptr, nullptr, {}};

// The object is the last member, so the handlers exist before it is exported with this as its user
// data, and it is destroyed before they are.
GnomeSearchProvider::GnomeSearchProvider(RunLoop& loop, GDBusConnection* connection,
                                         const std::string& objectPath, Handlers handlers)
    : loop(loop), handlers(std::make_shared<const Handlers>(std::move(handlers))),
      object(connection, objectPath, interfaceInfo(), table, this, "the search provider") {}

void GnomeSearchProvider::onCall(GDBusConnection*, const char*, const char*, const char*, const char* method,
                                 GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self) {
    static_cast<GnomeSearchProvider*>(self)->call(method, parameters, invocation);
}

// Every branch either answers the invocation itself or hands it to a coroutine that does. A new
// branch must do one of the two, or the caller waits until its call times out.
void GnomeSearchProvider::call(const std::string& method, GVariant* parameters,
                               GDBusMethodInvocation* invocation) {
    if (method == "GetInitialResultSet") {
        spawn(loop, answerSearch(handlers, stringsAt(parameters, 0), invocation));
    } else if (method == "GetSubsearchResultSet") {
        // Searching the terms again narrows the earlier results as well as filtering them would.
        spawn(loop, answerSearch(handlers, stringsAt(parameters, 1), invocation));
    } else if (method == "GetResultMetas") {
        spawn(loop, answerMetas(handlers, stringsAt(parameters, 0), invocation));
    } else if (method == "ActivateResult") {
        const char* id = nullptr;
        // The id is borrowed from the parameters and must not be freed; the handler receives it as
        // a std::string made for the call.
        g_variant_get_child(parameters, 0, "&s", &id);
        if (handlers->activate) handlers->activate(id);
        g_dbus_method_invocation_return_value(invocation, nullptr);
    } else if (method == "LaunchSearch") {
        if (handlers->launchSearch) handlers->launchSearch(stringsAt(parameters, 0));
        // The method declares no results, so a null value sends the empty reply that tells the
        // caller it is done.
        g_dbus_method_invocation_return_value(invocation, nullptr);
    } else {
        g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD,
                                              "No method %s", method.c_str());
    }
}

} // namespace quorin
