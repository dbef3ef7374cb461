/*
 * Finds services on the local network by talking to the Avahi daemon over D-Bus. A browse asks for
 * a browser object, listens to its signals, resolves each new item for its TXT record and hands
 * the caller the whole current list, not the differences. An item stays unlisted until its TXT
 * reply arrives. Signals that come before the browser's path is known are kept and replayed
 * afterwards. A single resolve asks for one service's address and port. What the GLib callbacks
 * need travels as heap-allocated user data, which the callback or the unsubscription frees.
 */
#include "platform/AvahiServiceBrowser.hpp"

#include "platform/Log.hpp"

#include <glib.h>

#include <algorithm>
#include <tuple>
#include <utility>
#include <vector>

namespace quorin {
namespace {

constexpr const char* avahiName = "org.freedesktop.Avahi";
constexpr const char* serverInterface = "org.freedesktop.Avahi.Server";
constexpr const char* browserInterface = "org.freedesktop.Avahi.ServiceBrowser";
// Avahi takes -1 as unspecified, for the interface and for the protocol alike.
constexpr gint32 anyInterface = -1;
constexpr gint32 anyProtocol = -1;
// Resolving an item for its TXT record may take the daemon a while; past this it has none.
constexpr int txtLimitMs = 5000;

const Log& discoveryLog() {
    static const Log log("com.quorin.platform", "discovery");
    return log;
}

// Keys compare without case in DNS-SD; the first of a repeated key counts. Values that are not
// text are left out.
std::map<std::string, std::string> txtRecord(GVariant* entries) {
    std::map<std::string, std::string> txt;
    GVariantIter iter;
    g_variant_iter_init(&iter, entries);
    while (GVariant* entry = g_variant_iter_next_value(&iter)) {
        gsize size = 0;
        const auto* bytes = static_cast<const char*>(g_variant_get_fixed_array(entry, &size, 1));
        // The bytes belong to the entry, so they are copied before it is released. An empty entry
        // may give a null pointer, hence the fallback.
        const std::string text(bytes ? bytes : "", bytes ? size : 0);
        g_variant_unref(entry);
        const auto equals = text.find('=');
        // "Path=/a" gives the key "path" with "/a". Without an equals sign the whole entry is the
        // key and the value is empty; "=x" has an empty key and is skipped.
        std::string key = text.substr(0, equals);
        const std::string value = equals == std::string::npos ? "" : text.substr(equals + 1);
        if (key.empty() || !g_utf8_validate(value.data(), static_cast<gssize>(value.size()), nullptr))
            continue;
        std::transform(key.begin(), key.end(), key.begin(),
                       [](unsigned char c) { return g_ascii_tolower(c); });
        // emplace leaves an existing key alone, so "A=1" followed by "a=2" keeps "1"; an
        // assignment would let the last one win.
        txt.emplace(std::move(key), value);
    }
    return txt;
}

GVariant* resolveArguments(const FoundService& service) {
    // The new variant is floating: the D-Bus call it is passed to takes it over, so callers must
    // not release it.
    return g_variant_new("(iisssiu)", service.interfaceIndex, service.protocol, service.name.c_str(),
                         service.type.c_str(), service.domain.c_str(), anyProtocol, 0u);
}

// One browse: the daemon's browser object, its items in the order they came, and the TXT
// resolutions under way. Replies and signals reach it through weak references, so that one
// arriving after the browse ended does nothing.
class AvahiBrowse final : public ServiceBrowser::Browse, public std::enable_shared_from_this<AvahiBrowse> {
  public:
    AvahiBrowse(GDBusConnection* bus, ServiceBrowser::ResultsHandler results,
                ServiceBrowser::FailureHandler failed)
        : bus(G_DBUS_CONNECTION(g_object_ref(bus))), cancellable(g_cancellable_new()),
          results(std::move(results)), failed(std::move(failed)) {}

    ~AvahiBrowse() override {
        // Cancelled TXT calls still run their callbacks, with an error, and those free their
        // requests.
        g_cancellable_cancel(cancellable);
        if (subscription) g_dbus_connection_signal_unsubscribe(bus, subscription);
        for (auto& [path, member, parameters] : early)
            g_variant_unref(parameters);
        // An empty path means the daemon has not named a browser. If the creation reply is still
        // under way, onCreated frees the browser when it comes. The flag keeps this call from
        // starting a daemon that is not running.
        if (!path.empty())
            g_dbus_connection_call(bus, avahiName, path.c_str(), browserInterface, "Free", nullptr, nullptr,
                                   G_DBUS_CALL_FLAGS_NO_AUTO_START, -1, nullptr, nullptr, nullptr);
        g_object_unref(cancellable);
        g_object_unref(bus);
    }

    // The signals are listened to before the browser exists: the daemon may send the first
    // items before its reply to the browser's creation arrives. That reply is always awaited,
    // so that a browser made for a browse that has ended meanwhile is freed.
    void start(const std::string& type) {
        // The path is not known yet, so the subscription takes signals from every service browser
        // and onSignal compares paths. weak_from_this needs an owning shared_ptr, which is why
        // this is not done in the constructor.
        subscription =
            g_dbus_connection_signal_subscribe(bus, avahiName, browserInterface, nullptr, nullptr, nullptr,
                                               G_DBUS_SIGNAL_FLAGS_NONE, onSignal, weakSelf(), dropWeak);
        g_dbus_connection_call(bus, avahiName, "/", serverInterface, "ServiceBrowserNew",
                               g_variant_new("(iissu)", anyInterface, anyProtocol, type.c_str(), "", 0u),
                               G_VARIANT_TYPE("(o)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, onCreated,
                               weakSelf());
    }

  private:
    struct Item {
        FoundService service;
        // Set once, when the TXT reply is stored; report() passes over items without it.
        bool txtKnown = false;
    };

    using Weak = std::weak_ptr<AvahiBrowse>;
    // Each call allocates a reference of its own, because the subscription and the creation reply
    // free theirs at different times.
    gpointer weakSelf() { return new Weak(weak_from_this()); }
    static void dropWeak(gpointer weak) { delete static_cast<Weak*>(weak); }
    // The browse behind a weak reference handed to a reply, which owns it.
    static std::shared_ptr<AvahiBrowse> takeWeak(gpointer weak) {
        auto self = static_cast<Weak*>(weak)->lock();
        dropWeak(weak);
        return self;
    }

    static void onCreated(GObject* source, GAsyncResult* result, gpointer weak) {
        GError* error = nullptr;
        GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
        // Taken before the branches, so that the weak reference is freed on the error path too.
        auto self = takeWeak(weak);
        if (!reply) {
            if (self && !g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
                discoveryLog().debug({"no service browser: ", Log::Public(error->message)});
                self->fail();
            }
            g_error_free(error);
            return;
        }
        const gchar* path = nullptr;
        // The path is borrowed from the reply, which therefore has to be released last.
        g_variant_get(reply, "(&o)", &path);
        if (self)
            self->created(path);
        else
            // The browse ended before the daemon named its browser: nobody else will free it.
            g_dbus_connection_call(G_DBUS_CONNECTION(source), avahiName, path, browserInterface, "Free",
                                   nullptr, nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START, -1, nullptr, nullptr,
                                   nullptr);
        g_variant_unref(reply);
    }

    void created(const std::string& browserPath) {
        path = browserPath;
        // The kept signals are moved out before the replay, so the loop does not walk a member
        // that handlers could reach. Those of other browsers' paths are dropped, and once a
        // Failure has ended the browse the rest are too, but each one's reference is still
        // released.
        auto waiting = std::move(early);
        early.clear();
        for (auto& [signalPath, member, parameters] : waiting) {
            if (signalPath == path && !ended) heard(member, parameters);
            g_variant_unref(parameters);
        }
    }

    static void onSignal(GDBusConnection*, const gchar*, const gchar* signalPath, const gchar*,
                         const gchar* member, GVariant* parameters, gpointer weak) {
        // Locked but not deleted: the subscription keeps this reference for the next signal. The
        // shared pointer also keeps the browse alive until the end of the call, should a handler
        // destroy its owner.
        auto self = static_cast<Weak*>(weak)->lock();
        if (!self || self->ended) return;
        if (self->path.empty())
            self->early.emplace_back(signalPath, member, g_variant_ref(parameters));
        else if (self->path == signalPath)
            self->heard(member, parameters);
    }

    void heard(const std::string& member, GVariant* parameters) {
        if (member == "Failure") {
            fail();
        } else if ((member == "ItemNew" || member == "ItemRemove") &&
                   g_variant_is_of_type(parameters, G_VARIANT_TYPE("(iisssu)"))) {
            FoundService service;
            const gchar *name = nullptr, *type = nullptr, *domain = nullptr;
            guint32 flags = 0;
            // The strings are borrowed from the parameters and copied into the service below. The
            // type check above guarantees that this format fits.
            g_variant_get(parameters, "(ii&s&s&su)", &service.interfaceIndex, &service.protocol, &name, &type,
                          &domain, &flags);
            service.name = name;
            service.type = type;
            service.domain = domain;
            if (member == "ItemNew")
                added(std::move(service));
            else
                removed(service);
        }
    }

    void added(FoundService service) {
        // The reply comes through the main loop, so it cannot overtake the push_back below. The
        // request copies the service before it is moved into the list.
        g_dbus_connection_call(bus, avahiName, "/", serverInterface, "ResolveService",
                               resolveArguments(service), G_VARIANT_TYPE("(iissssisqaayu)"),
                               G_DBUS_CALL_FLAGS_NONE, txtLimitMs, cancellable, onTxt,
                               new TxtAsked{weak_from_this(), service});
        items.push_back({std::move(service), false});
    }

    static bool sameItem(const FoundService& a, const FoundService& b) {
        return std::tie(a.interfaceIndex, a.protocol, a.name, a.type, a.domain) ==
               std::tie(b.interfaceIndex, b.protocol, b.name, b.type, b.domain);
    }

    void removed(const FoundService& service) {
        const auto item = std::find_if(items.begin(), items.end(),
                                       [&](const Item& each) { return sameItem(each.service, service); });
        if (item == items.end()) return;
        // Removing an item that was never listed leaves the caller's list as it was, so nothing is
        // reported. A TXT reply that comes later finds no such item and is ignored.
        const bool listed = item->txtKnown;
        items.erase(item);
        if (listed) report();
    }

    // The item is known by what was asked, not by the reply, which may name another protocol.
    struct TxtAsked {
        Weak browse;
        FoundService service;
    };

    static void onTxt(GObject* source, GAsyncResult* result, gpointer data) {
        // Owns the request from here on, so every return frees it.
        std::unique_ptr<TxtAsked> asked(static_cast<TxtAsked*>(data));
        GError* error = nullptr;
        GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
        if (!reply) {
            g_error_free(error);
            return;
        }
        const auto self = asked->browse.lock();
        if (self && !self->ended) {
            GVariant* txt = nullptr;
            // The null arguments skip fields. "@aay" hands over a new reference to the TXT
            // entries, which is why they are released separately from the reply.
            g_variant_get(reply, "(iissssisq@aayu)", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                          nullptr, nullptr, nullptr, &txt, nullptr);
            self->txtFound(asked->service, txt);
            g_variant_unref(txt);
        }
        g_variant_unref(reply);
    }

    void txtFound(const FoundService& service, GVariant* txt) {
        for (auto& item : items)
            if (!item.txtKnown && sameItem(item.service, service)) {
                item.service.txt = txtRecord(txt);
                item.txtKnown = true;
                report();
                return;
            }
    }

    // The same service seen on several interfaces or protocols is listed once, as first seen.
    void report() {
        // The list is built anew each time. With "Printer" seen on interfaces 2 and then 3, the
        // item from 2 is listed; once that one is removed, the next report shows the one from 3.
        std::vector<FoundService> found;
        for (const auto& item : items) {
            if (!item.txtKnown) continue;
            const bool seen = std::any_of(found.begin(), found.end(), [&](const FoundService& each) {
                return each.name == item.service.name && each.type == item.service.type &&
                       each.domain == item.service.domain;
            });
            if (!seen) found.push_back(item.service);
        }
        if (results) results(std::move(found));
    }

    void fail() {
        // The failure handler runs at most once. The flag is set before the call, and from then on
        // signals and TXT replies are ignored, so no results follow a failure.
        if (ended) return;
        ended = true;
        items.clear();
        if (failed) failed();
    }

    GDBusConnection* bus;
    GCancellable* cancellable;
    ServiceBrowser::ResultsHandler results;
    ServiceBrowser::FailureHandler failed;
    guint subscription = 0;
    std::string path;
    // Path, member and parameters of signals heard before the path was known; each entry owns a
    // reference to its parameters.
    std::vector<std::tuple<std::string, std::string, GVariant*>> early;
    std::vector<Item> items;
    bool ended = false;
};

// Nothing is ever found.
class SilentBrowse final : public ServiceBrowser::Browse {};

// Carries the caller's handler through the C callback, which takes ownership and deletes it.
struct Resolution {
    ServiceBrowser::ResolveHandler done;
};

} // namespace

std::unique_ptr<AvahiServiceBrowser> AvahiServiceBrowser::forSystemBus() {
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SYSTEM, nullptr, &error);
    if (!bus) {
        discoveryLog().debug({"no system bus: ", Log::Public(error->message)});
        g_error_free(error);
    }
    // Without a bus the browser is still made: its browses find nothing and its resolutions answer
    // none. The constructor takes its own reference to the bus, so the one from g_bus_get_sync is
    // dropped below.
    auto browser = std::make_unique<AvahiServiceBrowser>(bus);
    if (bus) g_object_unref(bus);
    return browser;
}

AvahiServiceBrowser::AvahiServiceBrowser(GDBusConnection* bus)
    : bus(bus ? G_DBUS_CONNECTION(g_object_ref(bus)) : nullptr), cancellable(g_cancellable_new()) {}

AvahiServiceBrowser::~AvahiServiceBrowser() {
    // Resolutions still under way end as cancelled, and their handlers are not called.
    g_cancellable_cancel(cancellable);
    g_object_unref(cancellable);
    if (bus) g_object_unref(bus);
}

std::unique_ptr<ServiceBrowser::Browse>
AvahiServiceBrowser::browse(const std::string& type, ResultsHandler results, FailureHandler failed) {
    if (!bus) return std::make_unique<SilentBrowse>();
    auto browse = std::make_shared<AvahiBrowse>(bus, std::move(results), std::move(failed));
    browse->start(type);
    // The browse is handed out alone; the weak references of its replies see it go.
    struct Owner final : Browse {
        // The only lasting strong reference. Dropping the owner destroys the browse, or, when a
        // callback is just running on it, lets it go as that callback returns.
        std::shared_ptr<AvahiBrowse> browse;
    };
    auto owner = std::make_unique<Owner>();
    owner->browse = std::move(browse);
    return owner;
}

void AvahiServiceBrowser::resolve(const FoundService& service, std::chrono::milliseconds limit,
                                  ResolveHandler done) {
    if (!bus) {
        // Here the handler runs before resolve returns; with a bus it runs later, from the main
        // loop.
        done(std::nullopt);
        return;
    }
    // The limit is the D-Bus timeout in milliseconds. When it runs out the call ends with an
    // error, and the handler gets none.
    g_dbus_connection_call(
        bus, avahiName, "/", serverInterface, "ResolveService", resolveArguments(service),
        G_VARIANT_TYPE("(iissssisqaayu)"), G_DBUS_CALL_FLAGS_NONE, static_cast<int>(limit.count()),
        cancellable,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            std::unique_ptr<Resolution> resolution(static_cast<Resolution*>(data));
            GError* error = nullptr;
            GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
            if (!reply) {
                const bool cancelled = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
                g_error_free(error);
                // A cancelled resolution belongs to a browser that is gone.
                if (!cancelled) resolution->done(std::nullopt);
                return;
            }
            const gchar* address = nullptr;
            guint16 port = 0;
            g_variant_get(reply, "(iissssi&sqaayu)", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                          nullptr, &address, &port, nullptr, nullptr);
            // The address text points into the reply, so the result is built before the reply is
            // released.
            ServiceAddress found{address, port};
            g_variant_unref(reply);
            resolution->done(std::move(found));
        },
        new Resolution{std::move(done)});
}

} // namespace quorin
