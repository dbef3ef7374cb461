/*
 * Serves note queries over D-Bus. For each call, onCall fetches a fresh list from the source,
 * picks from it according to the method name, and replies with the packed result. The signatures
 * in the interface description, in noteList and in the reading of arguments must agree, so a
 * change to one means changing the others.
 */
#include "shell/search/NoteQueryService.hpp"

namespace quorin::search {
namespace {

constexpr const char* interfaceXml = R"xml(<node>
  <interface name="com.quorin.Quorin.Notes">
    <method name="SuggestedNotes">
      <arg type="a(sss)" name="notes" direction="out"/>
    </method>
    <method name="NotesMatching">
      <arg type="s" name="text" direction="in"/>
      <arg type="a(sss)" name="notes" direction="out"/>
    </method>
    <method name="NotesWithIds">
      <arg type="as" name="ids" direction="in"/>
      <arg type="a(sss)" name="notes" direction="out"/>
    </method>
  </interface>
</node>)xml";

GDBusInterfaceInfo* interfaceInfo() {
    // Parsed on the first call and then shared by every service in the process.
    static GDBusInterfaceInfo* info = dbusInterface(interfaceXml);
    return info;
}

GVariant* noteList(const std::vector<NoteEntity>& notes) {
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE("a(sss)"));
    for (const auto& note : notes)
        g_variant_builder_add(&builder, "(sss)", note.id.c_str(), note.title.c_str(), note.location.c_str());
    // g_variant_new uses up the builder, so it needs no clearing. The result is a floating
    // reference, which the D-Bus reply takes over.
    return g_variant_new("(a(sss))", &builder);
}

std::vector<std::string> idsOf(GVariant* parameters) {
    std::vector<std::string> ids;
    GVariantIter* iter = nullptr;
    g_variant_get(parameters, "(as)", &iter);
    const char* id = nullptr;
    // "&s" lends a pointer into the variant, hence the copy into a string. The iterator was
    // allocated by g_variant_get and must be freed after the loop.
    while (g_variant_iter_next(iter, "&s", &id))
        ids.emplace_back(id);
    g_variant_iter_free(iter);
    return ids;
}

} // namespace

// There are no property handlers because the interface declares methods only.
const GDBusInterfaceVTable NoteQueryService::table{onCall, nullptr, nullptr, {}};

// The object gets this as the pointer that onCall casts back. The source is declared before the
// object, so it is ready before registration and is destroyed after it.
NoteQueryService::NoteQueryService(GDBusConnection* connection, const std::string& objectPath, Source source)
    : source(std::move(source)),
      object(connection, objectPath, interfaceInfo(), table, this, "the note query") {}

void NoteQueryService::onCall(GDBusConnection*, const char*, const char*, const char*, const char* method,
                              GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self) {
    const auto notes = static_cast<NoteQueryService*>(self)->source();
    const std::string name = method;
    if (name == "SuggestedNotes") {
        g_dbus_method_invocation_return_value(invocation, noteList(suggestedEntities(notes)));
    } else if (name == "NotesMatching") {
        const char* text = nullptr;
        g_variant_get(parameters, "(&s)", &text);
        g_dbus_method_invocation_return_value(invocation, noteList(entitiesMatching(notes, text)));
    } else if (name == "NotesWithIds") {
        g_dbus_method_invocation_return_value(invocation, noteList(entitiesFor(notes, idsOf(parameters))));
    } else {
        g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD,
                                              "No method %s", method);
    }
}

} // namespace quorin::search
