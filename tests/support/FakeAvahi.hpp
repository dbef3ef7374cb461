/*
 * Plays the daemon for a client under test: D-Bus calls come in on the service's own thread, while
 * the test thread reads what was recorded and sends signals. The server object and a fixed set of
 * browser objects are put on the bus first, and the bus name is taken last. Calls reach answer(),
 * which records a new browser or a resolution and replies from the list of services. One plain
 * mutex guards that shared state. Because the signal helpers lock it briefly themselves to find
 * the newest browser, they must be called without it held.
 */
#pragma once
// The Avahi daemon on a private bus: its Server makes service browsers, which announce the
// services the test gives (before the reply that names the browser, as a busy daemon may) and
// whatever the test sends later; it resolves the services it knows, answers a timeout error for
// others, and keeps a resolution of a "silent" service unanswered until it goes.
#include "tests/support/BusService.hpp"

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace quorin::testing {

class FakeAvahi {
  public:
    struct Service {
        std::string name;
        int interfaceIndex = 2;
        int protocol = 0;
        std::vector<std::string> txt; // "key=value" entries, as bytes
        std::string address;
        std::uint16_t port = 0;
        bool silent = false; // its resolutions never answer
    };

    // The parameter hides the member of the same name, so the move takes from the parameter. The
    // vectors and the mutex are built before the bus service, since its handlers use them.
    FakeAvahi(const std::string& address, std::vector<Service> services)
        : services(std::move(services)), service(address) {
        service.serve("/", serverXml,
                      [this](const std::string& method, GVariant* parameters,
                             GDBusMethodInvocation* invocation) { answer(method, parameters, invocation); });
        // Browser objects are served up front instead of on request, so only numbers 1 to 3 have
        // an object that answers Free. A test that makes more browsers needs browserPaths raised.
        for (int i = 1; i <= browserPaths; ++i)
            service.serve(browserPath(i), browserXml,
                          [this, i](const std::string&, GVariant*, GDBusMethodInvocation* invocation) {
                              {
                                  // The path is recorded and the lock dropped before the reply, so
                                  // a client that has its answer to Free can count on
                                  // freedBrowsers() listing the path.
                                  std::lock_guard lock(mutex);
                                  freed.push_back(browserPath(i));
                              }
                              g_dbus_method_invocation_return_value(invocation, nullptr);
                          });
        // The name comes after the objects, so a client that waits for the name to appear finds
        // them in place.
        service.own("org.freedesktop.Avahi");
    }
    // Silent resolutions are answered here with the error that unknown names get. Each reply uses
    // up its invocation, which is why they are kept until now and not touched again. The bus
    // service is a member and so still exists while this body runs.
    ~FakeAvahi() {
        std::lock_guard lock(mutex);
        for (auto* invocation : held)
            g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.Avahi.TimeoutError",
                                                       "Timeout reached");
    }

    // Numbers start at 1, so the path of a browser follows from its place in the list: the second
    // one made is "/Client1/ServiceBrowser2".
    static std::string browserPath(int number) { return "/Client1/ServiceBrowser" + std::to_string(number); }

    // The browsers made so far, as "type domain".
    std::vector<std::string> browsers() {
        std::lock_guard lock(mutex);
        return made;
    }
    std::vector<std::string> freedBrowsers() {
        std::lock_guard lock(mutex);
        return freed;
    }
    // Names are listed in the order asked, including those of unknown and silent services, because
    // a request is noted before the lookup. A name asked for twice appears twice.
    std::vector<std::string> resolved() {
        std::lock_guard lock(mutex);
        return resolutions;
    }

    // Signals of the newest browser.
    void itemNew(const Service& item) { item_("ItemNew", item); }
    void itemRemove(const Service& item) { item_("ItemRemove", item); }
    // The signal goes out on the newest browser's path, so a browser must have been made first.
    void failure() {
        service.emit(newestBrowser(), browserInterface, "Failure", g_variant_new("(s)", "Daemon failure"));
    }
    // This makes the service resolvable and has later browsers announce it, but sends nothing to
    // browsers that exist already. Call itemNew() as well for those.
    void add(Service item) {
        std::lock_guard lock(mutex);
        services.push_back(std::move(item));
    }
    void drain() { service.drain(); }

  private:
    static constexpr int browserPaths = 3;
    static constexpr const char* browserInterface = "org.freedesktop.Avahi.ServiceBrowser";
    // The argument types here and the format strings in answer() must change together: "iissu" and
    // "iisssiu" come in, "o" and "iissssisqaayu" go out.
    static constexpr const char* serverXml =
        "<node><interface name='org.freedesktop.Avahi.Server'>"
        "<method name='ServiceBrowserNew'><arg type='i' direction='in'/><arg type='i' direction='in'/>"
        "<arg type='s' direction='in'/><arg type='s' direction='in'/><arg type='u' direction='in'/>"
        "<arg type='o' direction='out'/></method>"
        "<method name='ResolveService'><arg type='i' direction='in'/><arg type='i' direction='in'/>"
        "<arg type='s' direction='in'/><arg type='s' direction='in'/><arg type='s' direction='in'/>"
        "<arg type='i' direction='in'/><arg type='u' direction='in'/>"
        "<arg type='i' direction='out'/><arg type='i' direction='out'/><arg type='s' direction='out'/>"
        "<arg type='s' direction='out'/><arg type='s' direction='out'/><arg type='s' direction='out'/>"
        "<arg type='i' direction='out'/><arg type='s' direction='out'/><arg type='q' direction='out'/>"
        "<arg type='aay' direction='out'/><arg type='u' direction='out'/></method>"
        "</interface></node>";
    static constexpr const char* browserXml =
        "<node><interface name='org.freedesktop.Avahi.ServiceBrowser'>"
        "<method name='Free'/>"
        "<signal name='ItemNew'><arg type='i'/><arg type='i'/><arg type='s'/><arg type='s'/><arg type='s'/>"
        "<arg type='u'/></signal>"
        "<signal name='ItemRemove'><arg type='i'/><arg type='i'/><arg type='s'/><arg type='s'/><arg "
        "type='s'/>"
        "<arg type='u'/></signal>"
        "<signal name='Failure'><arg type='s'/></signal>"
        "</interface></node>";

    // Takes the mutex, which is not recursive, so a caller that holds it would deadlock. With two
    // browsers made the size is 2, which is the number of the last one.
    std::string newestBrowser() {
        std::lock_guard lock(mutex);
        return browserPath(static_cast<int>(made.size()));
    }

    // The type and domain sent are fixed, whatever the browser was asked to look for. A test of
    // another type would have to change them here and in the resolve reply.
    void item_(const char* member, const Service& item) {
        service.emit(newestBrowser(), browserInterface, member,
                     g_variant_new("(iisssu)", item.interfaceIndex, item.protocol, item.name.c_str(),
                                   "_quorin._tcp", "local", 0u));
    }

    // serverXml declares two methods, so whatever is not ServiceBrowserNew is handled as
    // ResolveService.
    void answer(const std::string& method, GVariant* parameters, GDBusMethodInvocation* invocation) {
        if (method == "ServiceBrowserNew") {
            const gchar *type = nullptr, *domain = nullptr;
            // The "&s" strings point into the parameters and are not to be freed. They are copied
            // into the list before the invocation is answered.
            g_variant_get(parameters, "(ii&s&su)", nullptr, nullptr, &type, &domain, nullptr);
            std::vector<Service> announced;
            {
                std::lock_guard lock(mutex);
                // The browser is added before anything is announced, because newestBrowser()
                // counts this list. On the first call the size becomes 1, so both the signals and
                // the reply name ServiceBrowser1.
                made.push_back(std::string(type) + " " + domain);
                // The services are copied so that the lock can go before the loop below, where
                // itemNew() takes it again.
                announced = services;
            }
            for (const auto& item : announced)
                itemNew(item);
            g_dbus_method_invocation_return_value(invocation, g_variant_new("(o)", newestBrowser().c_str()));
            return;
        }
        const gchar* name = nullptr;
        g_variant_get(parameters, "(ii&s&s&siu)", nullptr, nullptr, &name, nullptr, nullptr, nullptr,
                      nullptr);
        // Held to the end of the method, so the service found cannot move when add() grows the
        // list. Nothing below may call a helper that locks.
        std::lock_guard lock(mutex);
        resolutions.push_back(name);
        for (const auto& item : services) {
            // The first service of that name answers; a later duplicate is never reached, and the
            // interface, type and domain asked for play no part.
            if (item.name != name) continue;
            // No reply is sent, so the client's call stays pending until the destructor answers it
            // or the client gives up.
            if (item.silent) {
                held.push_back(invocation);
                return;
            }
            // Each entry becomes a byte array of exactly its own size, without a closing zero
            // byte, so it may hold bytes that are not text. The builder is handed to g_variant_new
            // below, which ends it, so it needs no clearing.
            GVariantBuilder txt;
            g_variant_builder_init(&txt, G_VARIANT_TYPE("aay"));
            for (const auto& entry : item.txt)
                g_variant_builder_add_value(
                    &txt, g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, entry.data(), entry.size(), 1));
            // The protocol appears twice, once for the service and once for its address. The host
            // name is made from the service name: "desk" gives "desk.local".
            g_dbus_method_invocation_return_value(
                invocation,
                g_variant_new("(iissssisqaayu)", item.interfaceIndex, item.protocol, item.name.c_str(),
                              "_quorin._tcp", "local", (item.name + ".local").c_str(), item.protocol,
                              item.address.c_str(), item.port, &txt, 0u));
            return;
        }
        g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.Avahi.TimeoutError",
                                                   "Timeout reached");
    }

    std::mutex mutex;
    std::vector<Service> services;
    std::vector<std::string> made;
    std::vector<std::string> freed;
    std::vector<std::string> resolutions;
    // Invocations still owed a reply. Each must be answered exactly once, as the reply releases
    // it.
    std::vector<GDBusMethodInvocation*> held;
    // Last, so that its thread stops before the state its handlers use goes.
    BusService service;
};

} // namespace quorin::testing
