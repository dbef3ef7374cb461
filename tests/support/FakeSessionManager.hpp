/*
 * Plays the session manager for a client under test. Its manager object takes registrations and
 * inhibitors, and its client object sends the question about ending the session and counts the
 * answers. Both handlers and the reading methods share the lists and counters under one mutex, and
 * readers get copies. Releasing an inhibitor adds to a second list and removes nothing from the
 * first, so a test can check everything that was ever asked for.
 */
#pragma once
// The desktop's session manager (org.gnome.SessionManager) on a private bus: it registers one
// client, keeps the inhibitors it is asked for, and asks its client whether the session may end.
#include "tests/support/BusService.hpp"

#include <mutex>
#include <string>
#include <vector>

namespace quorin::testing {

class FakeSessionManager {
  public:
    // Every registration is answered with this one path, so two clients would share the same
    // object.
    static constexpr const char* clientPath = "/org/gnome/SessionManager/Client1";
    // The Inhibit flag that holds off logging out.
    static constexpr unsigned logoutFlag = 1;

    // One Inhibit call: who asked, with which flags, and the cookie it was answered with.
    struct Inhibitor {
        std::string appId;
        unsigned flags = 0;
        unsigned cookie = 0;
    };

    explicit FakeSessionManager(const std::string& address) : service(address) {
        service.serve(managerPath, managerXml,
                      [this](const std::string& method, GVariant* parameters,
                             GDBusMethodInvocation* invocation) { answer(method, parameters, invocation); });
        service.serve(clientPath, clientXml,
                      [this](const std::string& method, GVariant*, GDBusMethodInvocation* invocation) {
                          // Only the number of answers is kept; whether the client agreed, and its
                          // reason, are not read. The count goes up before the reply is sent, so a
                          // client that has its reply has already been counted.
                          if (method == "EndSessionResponse") {
                              std::lock_guard lock(mutex);
                              ++responses;
                          }
                          g_dbus_method_invocation_return_value(invocation, nullptr);
                      });
        // Taken once both objects are served, so a client that reacts to the name appearing can
        // call them at once.
        service.own("org.gnome.SessionManager");
    }

    // The application ids that registered as clients.
    std::vector<std::string> registered() {
        std::lock_guard lock(mutex);
        return clients;
    }
    // Every inhibitor asked for so far, including those released since; compare the cookies with
    // released() to find the ones still in force.
    std::vector<Inhibitor> inhibitors() {
        std::lock_guard lock(mutex);
        return held;
    }
    // The cookies given to Uninhibit, in order, whether or not they were ever handed out.
    std::vector<unsigned> released() {
        std::lock_guard lock(mutex);
        return uninhibited;
    }
    // How many times the client has answered, over all questions asked so far.
    int endSessionResponses() {
        std::lock_guard lock(mutex);
        return responses;
    }

    // The session is about to end: the client may hold it off with an inhibitor.
    void queryEndSession() {
        // Only sends the signal and does not wait; the client's answer shows up later in
        // endSessionResponses().
        service.emit(clientPath, clientInterface, "QueryEndSession", g_variant_new("(u)", 0u));
    }

  private:
    static constexpr const char* managerPath = "/org/gnome/SessionManager";
    static constexpr const char* clientInterface = "org.gnome.SessionManager.ClientPrivate";
    static constexpr const char* managerXml =
        "<node><interface name='org.gnome.SessionManager'>"
        "<method name='RegisterClient'><arg type='s' direction='in'/><arg type='s' direction='in'/>"
        "<arg type='o' direction='out'/></method>"
        "<method name='Inhibit'><arg type='s' direction='in'/><arg type='u' direction='in'/>"
        "<arg type='s' direction='in'/><arg type='u' direction='in'/><arg type='u' direction='out'/></method>"
        "<method name='Uninhibit'><arg type='u' direction='in'/></method>"
        "<method name='IsInhibited'><arg type='u' direction='in'/><arg type='b' direction='out'/></method>"
        "</interface></node>";
    // GDBus matches calls to these declared signatures, so a method or argument the client uses
    // has to be declared here before a handler can see it.
    static constexpr const char* clientXml = "<node><interface name='org.gnome.SessionManager.ClientPrivate'>"
                                             "<method name='EndSessionResponse'><arg type='b' "
                                             "direction='in'/><arg type='s' direction='in'/></method>"
                                             "<signal name='QueryEndSession'><arg type='u'/></signal>"
                                             "<signal name='EndSession'><arg type='u'/></signal>"
                                             "<signal name='CancelEndSession'/><signal name='Stop'/>"
                                             "</interface></node>";

    // Handles the manager's four methods, the last being IsInhibited.
    void answer(const std::string& method, GVariant* parameters, GDBusMethodInvocation* invocation) {
        // Held until the reply is handed over, so the record is complete by the time the client
        // can act on the answer, and the cookie cannot change between being stored and being sent.
        std::lock_guard lock(mutex);
        if (method == "RegisterClient") {
            const char* appId = nullptr;
            const char* startupId = nullptr;
            // The texts are borrowed from the parameters; storing them in the lists makes the
            // copies that outlive the call.
            g_variant_get(parameters, "(&s&s)", &appId, &startupId);
            clients.emplace_back(appId);
            g_dbus_method_invocation_return_value(invocation, g_variant_new("(o)", clientPath));
        } else if (method == "Inhibit") {
            const char* appId = nullptr;
            const char* reason = nullptr;
            guint32 window = 0;
            guint32 flags = 0;
            g_variant_get(parameters, "(&su&su)", &appId, &window, &reason, &flags);
            // Cookies count up from 1: the first two calls get 1 and 2. The window and the reason
            // are read only to step over them.
            held.push_back({appId, flags, ++lastCookie});
            g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", lastCookie));
        } else if (method == "Uninhibit") {
            guint32 cookie = 0;
            g_variant_get(parameters, "(u)", &cookie);
            // The inhibitor stays in held; only the cookie is noted.
            uninhibited.push_back(cookie);
            g_dbus_method_invocation_return_value(invocation, nullptr);
        } else {
            // Compares counts, not cookies, which holds as long as each cookie is released once:
            // two held and one released gives true, two and two gives false. The flags in the
            // question are not read, so an inhibitor of any kind counts.
            bool inhibited = held.size() > uninhibited.size();
            g_dbus_method_invocation_return_value(invocation, g_variant_new("(b)", inhibited));
        }
    }

    BusService service;
    std::mutex mutex;
    std::vector<std::string> clients;
    std::vector<Inhibitor> held;
    std::vector<unsigned> uninhibited;
    unsigned lastCookie = 0;
    int responses = 0;
};

} // namespace quorin::testing
