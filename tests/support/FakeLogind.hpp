#pragma once
// logind on a private bus: the Manager finds the one session it has by its id, by a process
// id or as "auto", as it is told, and sends PrepareForSleep; the Session sends Lock and Unlock
// and announces changes of its Active property.
#include "tests/support/BusService.hpp"

#include <mutex>
#include <string>
#include <sys/types.h>
#include <vector>

namespace quorin::testing {

class FakeLogind {
  public:
    static constexpr const char* sessionPath = "/org/freedesktop/login1/session/c2";

    // How the Manager finds the session (an empty id or a pid of 0 finds nothing); every other
    // question is answered with logind's errors.
    struct Finds {
        std::string id = "c2";
        pid_t pid = 0;
        bool asAuto = true;
    };

    FakeLogind(const std::string& address, Finds finds) : service(address), finds(std::move(finds)) {
        service.serve(managerPath, managerXml,
                      [this](const std::string& method, GVariant* parameters,
                             GDBusMethodInvocation* invocation) { answer(method, parameters, invocation); });
        service.serve(sessionPath, sessionXml, {}, [this](const std::string& property) -> GVariant* {
            std::lock_guard lock(mutex);
            return property == "Active" ? g_variant_new_boolean(active) : nullptr;
        });
        service.own("org.freedesktop.login1");
    }

    // The Manager's calls so far, as "GetSession c2" or "GetSessionByPID 42".
    std::vector<std::string> calls() {
        std::lock_guard lock(mutex);
        return received;
    }

    // Returns once the bus has routed every signal sent so far.
    void drain() { service.drain(); }

    void prepareForSleep(bool sleeping) {
        service.emit(managerPath, managerInterface, "PrepareForSleep", g_variant_new("(b)", sleeping));
    }
    void lock() { service.emit(sessionPath, sessionInterface, "Lock"); }
    void unlock() { service.emit(sessionPath, sessionInterface, "Unlock"); }
    void setActive(bool value) {
        {
            std::lock_guard lock(mutex);
            active = value;
        }
        GVariantBuilder changed;
        g_variant_builder_init(&changed, G_VARIANT_TYPE("a{sv}"));
        g_variant_builder_add(&changed, "{sv}", "Active", g_variant_new_boolean(value));
        service.emit(sessionPath, "org.freedesktop.DBus.Properties", "PropertiesChanged",
                     g_variant_new("(sa{sv}as)", sessionInterface, &changed, nullptr));
    }
    // Sends a signal of the session as it is given, right or wrong.
    void sendFromSession(const std::string& interface, const std::string& member, GVariant* parameters) {
        service.emit(sessionPath, interface, member, parameters);
    }

  private:
    static constexpr const char* managerPath = "/org/freedesktop/login1";
    static constexpr const char* managerInterface = "org.freedesktop.login1.Manager";
    static constexpr const char* sessionInterface = "org.freedesktop.login1.Session";
    static constexpr const char* managerXml =
        "<node><interface name='org.freedesktop.login1.Manager'>"
        "<method name='GetSession'><arg type='s' direction='in'/><arg type='o' direction='out'/></method>"
        "<method name='GetSessionByPID'><arg type='u' direction='in'/><arg type='o' "
        "direction='out'/></method>"
        "<signal name='PrepareForSleep'><arg type='b'/></signal>"
        "</interface></node>";
    static constexpr const char* sessionXml = "<node><interface name='org.freedesktop.login1.Session'>"
                                              "<signal name='Lock'/><signal name='Unlock'/>"
                                              "<property name='Active' type='b' access='read'/>"
                                              "</interface></node>";

    void answer(const std::string& method, GVariant* parameters, GDBusMethodInvocation* invocation) {
        bool found = false;
        std::string call = method;
        if (method == "GetSession") {
            const gchar* id = nullptr;
            g_variant_get(parameters, "(&s)", &id);
            call += std::string(" ") + id;
            found = (!finds.id.empty() && finds.id == id) || (finds.asAuto && std::string(id) == "auto");
        } else {
            guint32 pid = 0;
            g_variant_get(parameters, "(u)", &pid);
            call += " " + std::to_string(pid);
            found = finds.pid != 0 && static_cast<guint32>(finds.pid) == pid;
        }
        {
            std::lock_guard lock(mutex);
            received.push_back(call);
        }
        if (found)
            g_dbus_method_invocation_return_value(invocation, g_variant_new("(o)", sessionPath));
        else if (method == "GetSession")
            g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.login1.NoSuchSession",
                                                       "No such session");
        else
            g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.login1.NoSessionForPID",
                                                       "PID does not belong to any known session");
    }

    BusService service;
    const Finds finds;
    std::mutex mutex;
    std::vector<std::string> received;
    bool active = true;
};

} // namespace quorin::testing
