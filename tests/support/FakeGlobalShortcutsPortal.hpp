/*
 * Stands in for the portal that a client under test talks to over D-Bus. A call gets the path of a
 * request object as its reply, and the outcome follows as a signal on that path. A granted session
 * is put on the bus as an object of its own, and its Close call takes it off again. Calls arrive
 * on the bus service's thread while the test sets outcomes and reads records from its own, so one
 * mutex guards the outcomes, the sessions and the lists.
 */
#pragma once
// The desktop portal's GlobalShortcuts interface on a private bus, as KDE Plasma offers it: it
// opens sessions, binds what it is asked to with the preferred trigger, answers each request by a
// Response signal (granted, or as the test tells it: cancelled by the user, ended otherwise), and
// sends Activated and a session's Closed when the test says.
#include "tests/support/BusService.hpp"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace quorin::testing {

class FakeGlobalShortcutsPortal {
  public:
    static constexpr const char* portalPath = "/org/freedesktop/portal/desktop";
    // Only 0 brings results with it; with the other codes the results stay empty and no session is
    // opened.
    static constexpr std::uint32_t granted = 0, cancelled = 1, ended = 2;

    struct Binding {
        std::string session;
        std::string id;
        std::string description;
        std::string preferredTrigger;
        // Lets a test compare whole lists of bindings, field by field.
        bool operator==(const Binding&) const = default;
    };

    // The session description is parsed once here and used for each session opened later. It is
    // set up before the bus service, whose handlers need it.
    explicit FakeGlobalShortcutsPortal(const std::string& address, std::uint32_t version = 1)
        : version(version),
          sessionNode(g_dbus_node_info_new_for_xml(sessionXml, nullptr), g_dbus_node_info_unref),
          service(address) {
        service.serve(
            portalPath, portalXml,
            [this](const std::string& method, GVariant* parameters, GDBusMethodInvocation* invocation) {
                answer(method, parameters, invocation);
            },
            [this](const std::string& property) -> GVariant* {
                // The member has to be named through this, as the lambda would otherwise mean the
                // constructor's parameter. Other property names give null.
                return property == "version" ? g_variant_new_uint32(this->version) : nullptr;
            });
        // Taken after the portal object is served, so a client that waits for the name finds the
        // object there.
        service.own("org.freedesktop.portal.Desktop");
    }
    FakeGlobalShortcutsPortal(const FakeGlobalShortcutsPortal&) = delete;
    FakeGlobalShortcutsPortal& operator=(const FakeGlobalShortcutsPortal&) = delete;

    // The Response codes of the coming CreateSession and BindShortcuts requests.
    void answerSessionsWith(std::uint32_t response) {
        // The code stays in force for the requests that follow until it is set again; a request
        // already answered keeps its outcome.
        std::lock_guard lock(mutex);
        sessionResponse = response;
    }
    void answerBindingsWith(std::uint32_t response) {
        std::lock_guard lock(mutex);
        bindResponse = response;
    }

    // Every shortcut asked for, refused ones included, in order.
    std::vector<Binding> bindings() {
        std::lock_guard lock(mutex);
        return asked;
    }
    // Sessions opened and not yet closed by their owner.
    std::vector<std::string> openSessions() {
        std::lock_guard lock(mutex);
        std::vector<std::string> open;
        // The map is ordered by path, so the list is too, and not by the time of opening.
        for (const auto& [path, id] : sessions)
            open.push_back(path);
        return open;
    }
    std::vector<std::string> closedSessions() {
        std::lock_guard lock(mutex);
        return closed;
    }

    // Returns once the bus has routed every signal sent so far.
    void drain() { service.drain(); }

    // Neither the session nor the shortcut is checked against what was bound, so a test can also
    // send activations that the client should ignore.
    void activate(const std::string& session, const std::string& id) {
        GVariantBuilder options;
        g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
        service.emit(portalPath, "org.freedesktop.portal.GlobalShortcuts", "Activated",
                     g_variant_new("(ost@a{sv})", session.c_str(), id.c_str(), guint64(1234),
                                   g_variant_builder_end(&options)));
    }
    // The desktop ends a session on its own.
    void closeFromDesktop(const std::string& session) {
        // Only the signal is sent. The session object stays on the bus and openSessions() still
        // lists it, while closedSessions() records just the Close calls of the client.
        service.emit(session, "org.freedesktop.portal.Session", "Closed",
                     g_variant_new("(@a{sv})", g_variant_new_array(G_VARIANT_TYPE("{sv}"), nullptr, 0)));
    }

  private:
    // The types here must agree with the formats that answer() unpacks and respond() builds.
    static constexpr const char* portalXml =
        "<node><interface name='org.freedesktop.portal.GlobalShortcuts'>"
        "<method name='CreateSession'><arg type='a{sv}' direction='in'/><arg type='o' "
        "direction='out'/></method>"
        "<method name='BindShortcuts'><arg type='o' direction='in'/><arg type='a(sa{sv})' direction='in'/>"
        "<arg type='s' direction='in'/><arg type='a{sv}' direction='in'/><arg type='o' direction='out'/>"
        "</method>"
        "<signal name='Activated'><arg type='o'/><arg type='s'/><arg type='t'/><arg type='a{sv}'/></signal>"
        "<property name='version' type='u' access='read'/>"
        "</interface></node>";
    static constexpr const char* sessionXml = "<node><interface name='org.freedesktop.portal.Session'>"
                                              "<method name='Close'/><signal name='Closed'><arg "
                                              "type='a{sv}'/></signal>"
                                              "</interface></node>";

    // The portal's paths: the kind, the caller's unique name with underscores, the caller's token.
    static std::string pathFor(GDBusMethodInvocation* invocation, const char* kind, GVariant* options) {
        // Stays in use when the caller gave no token, because a failed lookup leaves the variable
        // alone.
        const gchar* token = "t";
        // The kind is compared as a string, not as a pointer. The token found points into the
        // options, so they must live until the path is put together.
        g_variant_lookup(options, kind == std::string("session") ? "session_handle_token" : "handle_token",
                         "&s", &token);
        // The leading ":" of the unique name is skipped, as neither it nor "." may stand in an
        // object path. A caller ":1.42" with token "abc" gets
        // "/org/freedesktop/portal/desktop/request/1_42/abc".
        std::string sender = g_dbus_method_invocation_get_sender(invocation) + 1;
        for (char& c : sender)
            if (c == '.') c = '_';
        return std::string(portalPath) + "/" + kind + "/" + sender + "/" + token;
    }

    static void respond(GDBusMethodInvocation* invocation, const std::string& request, std::uint32_t response,
                        GVariant* results) {
        // The connection and the caller's name are fetched before the reply, which gives up the
        // invocation.
        GDBusConnection* connection = g_dbus_method_invocation_get_connection(invocation);
        const std::string caller = g_dbus_method_invocation_get_sender(invocation);
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(o)", request.c_str()));
        // Sent after the reply on the same connection, so the caller gets the request path first
        // and the outcome second. It is addressed to that caller alone.
        g_dbus_connection_emit_signal(connection, caller.c_str(), request.c_str(),
                                      "org.freedesktop.portal.Request", "Response",
                                      g_variant_new("(u@a{sv})", response, results), nullptr);
    }

    // The lock covers the whole call, so the outcome tested and the outcome sent are the same even
    // if the test changes it meanwhile. Whatever is not CreateSession is handled as BindShortcuts,
    // the only other method declared.
    void answer(const std::string& method, GVariant* parameters, GDBusMethodInvocation* invocation) {
        std::lock_guard lock(mutex);
        if (method == "CreateSession") {
            GVariant* options = g_variant_get_child_value(parameters, 0);
            const auto request = pathFor(invocation, "request", options);
            const auto session = pathFor(invocation, "session", options);
            // Released only after both paths are built, since these read tokens out of the
            // options.
            g_variant_unref(options);
            GVariantBuilder results;
            g_variant_builder_init(&results, G_VARIANT_TYPE_VARDICT);
            // The session object is registered before the reply, so the client can call Close as
            // soon as it learns the path. When refused, nothing is registered and the results are
            // left empty.
            if (sessionResponse == granted) {
                static const GDBusInterfaceVTable table{onSessionCall, nullptr, nullptr, {}};
                // The registration number is kept because taking the object off the bus needs it.
                sessions[session] = g_dbus_connection_register_object(
                    g_dbus_method_invocation_get_connection(invocation), session.c_str(),
                    sessionNode->interfaces[0], &table, this, nullptr, nullptr);
                g_variant_builder_add(&results, "{sv}", "session_handle",
                                      g_variant_new_string(session.c_str()));
            }
            respond(invocation, request, sessionResponse, g_variant_builder_end(&results));
            return;
        }
        const gchar* session = nullptr;
        GVariantIter* shortcuts = nullptr;
        const gchar* parent = nullptr;
        GVariant* options = nullptr;
        // The session and parent strings are borrowed from the parameters, but the iterator and
        // the options are owned here and released below.
        g_variant_get(parameters, "(&oa(sa{sv})&s@a{sv})", &session, &shortcuts, &parent, &options);
        GVariantBuilder bound;
        g_variant_builder_init(&bound, G_VARIANT_TYPE("a(sa{sv})"));
        const gchar* id = nullptr;
        GVariant* properties = nullptr;
        // The loop call frees the previous properties on each round and the last at the end.
        // Leaving the loop early would mean releasing them by hand.
        while (g_variant_iter_loop(shortcuts, "(&s@a{sv})", &id, &properties)) {
            // The empty defaults remain when a shortcut comes without a description or a trigger.
            const gchar* description = "";
            const gchar* trigger = "";
            g_variant_lookup(properties, "description", "&s", &description);
            g_variant_lookup(properties, "preferred_trigger", "&s", &trigger);
            // Noted before the outcome is looked at, which is how refused shortcuts get into the
            // list too.
            asked.push_back({session, id, description, trigger});
            GVariantBuilder shown;
            g_variant_builder_init(&shown, G_VARIANT_TYPE_VARDICT);
            g_variant_builder_add(&shown, "{sv}", "description", g_variant_new_string(description));
            // The preferred trigger is handed back unchanged as the text to show, so a test can
            // predict it.
            g_variant_builder_add(&shown, "{sv}", "trigger_description", g_variant_new_string(trigger));
            g_variant_builder_add(&bound, "(s@a{sv})", id, g_variant_builder_end(&shown));
        }
        g_variant_iter_free(shortcuts);
        GVariantBuilder results;
        g_variant_builder_init(&results, G_VARIANT_TYPE_VARDICT);
        // A builder must be either ended or cleared. When the request is refused the bound list is
        // not sent, so what it gathered is freed instead.
        if (bindResponse == granted)
            g_variant_builder_add(&results, "{sv}", "shortcuts", g_variant_builder_end(&bound));
        else
            g_variant_builder_clear(&bound);
        respond(invocation, pathFor(invocation, "request", options), bindResponse,
                g_variant_builder_end(&results));
        // Comes after the response, as the request path above is built from a token inside these
        // options.
        g_variant_unref(options);
    }

    // Handles calls on the session objects; Close is the one method they declare, so the name is
    // not looked at.
    static void onSessionCall(GDBusConnection* connection, const gchar*, const gchar* path, const gchar*,
                              const gchar*, GVariant*, GDBusMethodInvocation* invocation, gpointer data) {
        auto& self = *static_cast<FakeGlobalShortcutsPortal*>(data);
        {
            // Locked only for the records and released before the reply. By the time the client
            // has its answer, the session is gone from openSessions() and its path is in
            // closedSessions().
            std::lock_guard lock(self.mutex);
            if (const auto found = self.sessions.find(path); found != self.sessions.end()) {
                g_dbus_connection_unregister_object(connection, found->second);
                self.sessions.erase(found);
            }
            self.closed.push_back(path);
        }
        g_dbus_method_invocation_return_value(invocation, nullptr);
    }

    std::uint32_t version;
    // Owns the parsed session description, freed by the GLib function given as deleter.
    std::unique_ptr<GDBusNodeInfo, void (*)(GDBusNodeInfo*)> sessionNode;
    std::mutex mutex;
    std::uint32_t sessionResponse = granted;
    std::uint32_t bindResponse = granted;
    std::vector<Binding> asked;
    // Session path to the number of its registration on the bus; an entry lasts until the client
    // calls Close.
    std::map<std::string, guint> sessions;
    std::vector<std::string> closed;
    // Last, so that its thread stops before the state its handlers use goes.
    BusService service;
};

} // namespace quorin::testing
