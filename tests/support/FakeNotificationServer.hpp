/*
 * Plays the desktop's notification service for a client under test. Each method call comes in
 * through the handler given to the bus service, which passes it to one of three private methods;
 * these record or look up state under the mutex and then reply. The test reads copies of the
 * records and sends signals of its own at any time. Replacing or closing a notification leaves the
 * earlier records in place, so the lists are a history of calls rather than the present screen.
 */
#pragma once
// A desktop notification server (org.freedesktop.Notifications) on a private bus: it keeps what
// it was asked to show and to close, and sends ActionInvoked as if the user clicked.
#include "tests/support/BusService.hpp"

#include <mutex>
#include <string>
#include <vector>

namespace quorin::testing {

class FakeNotificationServer {
  public:
    // One Notify call as it was received, with the id it was answered with.
    struct Shown {
        guint32 id = 0;
        // The id the caller asked to replace, or 0 for a new notification.
        guint32 replaces = 0;
        std::string summary;
        std::string body;
        // Each action's key and label, in turn.
        std::vector<std::string> actions;
        // The "desktop-entry" hint, empty when the caller gave none or gave it as something other
        // than a string.
        std::string desktopEntry;
    };

    explicit FakeNotificationServer(const std::string& address) : service(address) {
        service.serve(path, xml,
                      [this](const std::string& method, GVariant* parameters, GDBusMethodInvocation* call) {
                          // The interface declares three methods, so what is left after the first
                          // two tests is CloseNotification.
                          if (method == "Notify")
                              notify(parameters, call);
                          else if (method == "GetCapabilities")
                              answerCapabilities(call);
                          else
                              close(parameters, call);
                      });
        // Taken after the object is served, so a client that reacts to the name appearing finds
        // the object there.
        service.own(name);
    }

    // A copy in the order of the calls. A replacement is an entry of its own, with the same id as
    // the one it replaces.
    std::vector<Shown> shown() {
        std::lock_guard lock(mutex);
        return notified;
    }
    std::vector<guint32> closed() {
        std::lock_guard lock(mutex);
        return closedIds;
    }

    // The id and the action are not checked against what was shown, so a test can also send a
    // click the client does not expect.
    void invoke(guint32 id, const std::string& action) {
        service.emit(path, name, "ActionInvoked", g_variant_new("(us)", id, action.c_str()));
    }
    // What GetCapabilities answers; "actions" and "body" until told otherwise.
    void setCapabilities(std::vector<std::string> told) {
        std::lock_guard lock(mutex);
        capabilities = std::move(told);
    }
    // Returns once the bus has routed every signal sent so far.
    void drain() { service.drain(); }
    // Forgets what it was asked so far; the ids it gives keep counting.
    void forget() {
        // lastId stays as it is, so a late signal about an old notification cannot be mistaken for
        // one about a new one.
        std::lock_guard lock(mutex);
        notified.clear();
        closedIds.clear();
    }

  private:
    static constexpr const char* name = "org.freedesktop.Notifications";
    static constexpr const char* path = "/org/freedesktop/Notifications";
    static constexpr const char* xml =
        "<node><interface name='org.freedesktop.Notifications'>"
        "<method name='Notify'><arg type='s' direction='in'/><arg type='u' direction='in'/>"
        "<arg type='s' direction='in'/><arg type='s' direction='in'/><arg type='s' direction='in'/>"
        "<arg type='as' direction='in'/><arg type='a{sv}' direction='in'/><arg type='i' direction='in'/>"
        "<arg type='u' direction='out'/></method>"
        "<method name='CloseNotification'><arg type='u' direction='in'/></method>"
        "<method name='GetCapabilities'><arg type='as' direction='out'/></method>"
        "<signal name='ActionInvoked'><arg type='u'/><arg type='s'/></signal>"
        "<signal name='NotificationClosed'><arg type='u'/><arg type='u'/></signal>"
        "</interface></node>";

    // Unpacks the call into a Shown, gives it an id, keeps it and answers with that id.
    void notify(GVariant* parameters, GDBusMethodInvocation* call) {
        Shown made;
        const gchar *summary = nullptr, *body = nullptr;
        GVariantIter* actions = nullptr;
        GVariant* hints = nullptr;
        // The application name, icon and timeout are skipped. The "&s" texts point into the
        // parameters and are copied below, while the iterator and the hints are ours to free.
        g_variant_get(parameters, "(&su&s&s&sas@a{sv}i)", nullptr, &made.replaces, nullptr, &summary, &body,
                      &actions, &hints, nullptr);
        made.summary = summary;
        made.body = body;
        const gchar* action = nullptr;
        while (g_variant_iter_next(actions, "&s", &action))
            made.actions.emplace_back(action);
        g_variant_iter_free(actions);
        const gchar* entry = nullptr;
        // The text found belongs to the hints, so it has to be copied before they are released.
        if (g_variant_lookup(hints, "desktop-entry", "&s", &entry)) made.desktopEntry = entry;
        g_variant_unref(hints);
        {
            std::lock_guard lock(mutex);
            // A replacement keeps its id and does not advance the counter: calls replacing 0, 1
            // and 0 are answered 1, 1 and 2.
            made.id = made.replaces ? made.replaces : ++lastId;
            notified.push_back(made);
        }
        g_dbus_method_invocation_return_value(call, g_variant_new("(u)", made.id));
    }

    void answerCapabilities(GDBusMethodInvocation* call) {
        GVariantBuilder list;
        // Giving the type up front lets an empty list of capabilities still make a valid array.
        g_variant_builder_init(&list, G_VARIANT_TYPE("as"));
        {
            std::lock_guard lock(mutex);
            for (const auto& each : capabilities)
                g_variant_builder_add(&list, "s", each.c_str());
        }
        g_dbus_method_invocation_return_value(call, g_variant_new("(as)", &list));
    }

    // Any id is accepted, shown or not. The reply goes out before the signal, and the entry in the
    // list of shown notifications stays.
    void close(GVariant* parameters, GDBusMethodInvocation* call) {
        guint32 id = 0;
        g_variant_get(parameters, "(u)", &id);
        {
            std::lock_guard lock(mutex);
            closedIds.push_back(id);
        }
        g_dbus_method_invocation_return_value(call, nullptr);
        service.emit(path, name, "NotificationClosed", g_variant_new("(uu)", id, 3u));
    }

    BusService service;
    std::mutex mutex;
    guint32 lastId = 0;
    std::vector<Shown> notified;
    std::vector<guint32> closedIds;
    std::vector<std::string> capabilities{"actions", "body"};
};

} // namespace quorin::testing
