#pragma once
// A stand-in service on a bus, served from a thread of its own, so that a caller blocked on a
// call to it still gets its answer. It takes names, serves objects and sends signals; stand-ins
// of particular services (logind, a screensaver, a notification server) are built on it.
#include <gio/gio.h>

#include <functional>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace quorin::testing {

class BusService {
  public:
    // Runs on the service's thread and answers through the invocation.
    using MethodHandler = std::function<void(const std::string& method, GVariant* parameters,
                                             GDBusMethodInvocation* invocation)>;
    // Runs on the service's thread; answers a new value, or null for a property it does not have.
    using PropertyReader = std::function<GVariant*(const std::string& property)>;

    explicit BusService(std::string address) : address(std::move(address)) {
        std::promise<void> ready;
        auto started = ready.get_future();
        thread = std::thread([this, &ready] { run(ready); });
        try {
            started.get();
        } catch (...) {
            thread.join();
            throw;
        }
    }
    ~BusService() {
        onThread([this] { g_main_loop_quit(loop); });
        thread.join();
    }
    BusService(const BusService&) = delete;
    BusService& operator=(const BusService&) = delete;

    // Returns once the bus made this connection the name's owner.
    void own(const std::string& name) {
        GError* error = nullptr;
        GVariant* reply = g_dbus_connection_call_sync(
            connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
            "RequestName", g_variant_new("(su)", name.c_str(), 4u), G_VARIANT_TYPE("(u)"),
            G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
        if (!reply) throw failure("cannot own " + name, error);
        guint32 answer = 0;
        g_variant_get(reply, "(u)", &answer);
        g_variant_unref(reply);
        if (answer != 1) throw std::runtime_error(name + " is owned by another connection");
    }

    // Serves the one interface that interfaceXml describes ("<node><interface ...>") at path.
    void serve(const std::string& path, const std::string& interfaceXml, MethodHandler methods,
               PropertyReader properties = {}) {
        auto object = std::make_unique<Object>(Object{std::move(methods), std::move(properties)});
        std::string problem;
        onThread([&] {
            GError* error = nullptr;
            GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(interfaceXml.c_str(), &error);
            if (!node) {
                problem = error->message;
                g_error_free(error);
                return;
            }
            static const GDBusInterfaceVTable table{onCall, onGetProperty, nullptr, {}};
            if (!g_dbus_connection_register_object(connection, path.c_str(), node->interfaces[0], &table,
                                                   object.get(), nullptr, &error)) {
                problem = error->message;
                g_error_free(error);
            }
            g_dbus_node_info_unref(node);
        });
        if (!problem.empty()) throw std::runtime_error("cannot serve " + path + ": " + problem);
        objects.push_back(std::move(object));
    }

    // Returns once the bus has routed everything this service sent before.
    void drain();

    // Sends a signal to everybody from this connection; parameters may be floating.
    void emit(const std::string& path, const std::string& interface, const std::string& member,
              GVariant* parameters = nullptr) {
        GError* error = nullptr;
        if (!g_dbus_connection_emit_signal(connection, nullptr, path.c_str(), interface.c_str(),
                                           member.c_str(), parameters, &error))
            throw failure("cannot send " + member, error);
    }

  private:
    struct Object {
        MethodHandler methods;
        PropertyReader properties;
    };

    static std::runtime_error failure(const std::string& what, GError* error) {
        std::string message = what + ": " + error->message;
        g_error_free(error);
        return std::runtime_error(message);
    }

    static void onCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                       GVariant* parameters, GDBusMethodInvocation* invocation, gpointer object) {
        static_cast<Object*>(object)->methods(method, parameters, invocation);
    }

    static GVariant* onGetProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                   const gchar* property, GError** error, gpointer object) {
        auto& served = *static_cast<Object*>(object);
        GVariant* value = served.properties ? served.properties(property) : nullptr;
        if (!value)
            g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "no property %s", property);
        return value;
    }

    // Runs fn on the service's thread and waits for it.
    void onThread(std::function<void()> fn) {
        std::promise<void> done;
        auto finished = done.get_future();
        struct Call {
            std::function<void()>& fn;
            std::promise<void>& done;
        } call{fn, done};
        GSource* source = g_idle_source_new();
        g_source_set_callback(
            source,
            [](gpointer data) -> gboolean {
                auto& call = *static_cast<Call*>(data);
                call.fn();
                call.done.set_value();
                return G_SOURCE_REMOVE;
            },
            &call, nullptr);
        g_source_attach(source, context);
        g_source_unref(source);
        finished.get();
    }

    void run(std::promise<void>& ready) {
        context = g_main_context_new();
        g_main_context_push_thread_default(context);
        loop = g_main_loop_new(context, FALSE);
        auto flags = static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                       G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION);
        connection =
            g_dbus_connection_new_for_address_sync(address.c_str(), flags, nullptr, nullptr, nullptr);
        if (!connection) {
            ready.set_exception(std::make_exception_ptr(std::runtime_error("cannot connect to " + address)));
        } else {
            ready.set_value();
            g_main_loop_run(loop);
            g_dbus_connection_close_sync(connection, nullptr, nullptr);
            g_object_unref(connection);
        }
        // What closing the connection queued on this context is released here.
        while (g_main_context_iteration(context, FALSE)) {
        }
        g_main_loop_unref(loop);
        g_main_context_pop_thread_default(context);
        g_main_context_unref(context);
    }

    std::string address;
    GMainContext* context = nullptr;
    GMainLoop* loop = nullptr;
    GDBusConnection* connection = nullptr;
    std::vector<std::unique_ptr<Object>> objects;
    std::thread thread;
};

// Returns once the bus has handled everything this connection sent before, such as the match
// rules of the signal subscriptions made on it.
inline void flush(GDBusConnection* connection) {
    GVariant* reply = g_dbus_connection_call_sync(
        connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetId", nullptr,
        G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
    if (!reply) throw std::runtime_error("the bus did not answer");
    g_variant_unref(reply);
}

inline void BusService::drain() {
    flush(connection);
}

} // namespace quorin::testing
