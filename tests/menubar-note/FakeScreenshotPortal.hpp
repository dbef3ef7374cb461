#pragma once
// The desktop portal's Screenshot interface on a private bus: it keeps each request with the
// caller's options and answers it by a Response signal to the caller when the test says, with
// a code (0 taken, 1 cancelled, 2 refused) and the file's address.
#include "tests/support/BusService.hpp"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace quorin::testing {

class FakeScreenshotPortal {
  public:
    static constexpr const char* portalPath = "/org/freedesktop/portal/desktop";
    static constexpr std::uint32_t taken = 0, cancelled = 1, refused = 2;

    struct Request {
        std::string parentWindow;
        bool interactive = false;
        std::string handle;
        std::string caller;
    };

    explicit FakeScreenshotPortal(const std::string& address) : service(address) {
        service.serve(portalPath, portalXml,
                      [this](const std::string&, GVariant* parameters, GDBusMethodInvocation* invocation) {
                          take(parameters, invocation);
                      });
        service.own("org.freedesktop.portal.Desktop");
    }

    std::vector<Request> requests() {
        std::lock_guard lock(mutex);
        return asked;
    }

    // Answers the request; `uri` goes in the results when it is not empty.
    void answer(std::size_t request, std::uint32_t response, const std::string& uri = {}) {
        Request asked = requests().at(request);
        GVariantBuilder results;
        g_variant_builder_init(&results, G_VARIANT_TYPE_VARDICT);
        if (!uri.empty()) g_variant_builder_add(&results, "{sv}", "uri", g_variant_new_string(uri.c_str()));
        GDBusConnection* connection = nullptr;
        {
            std::lock_guard lock(mutex);
            connection = replyConnection;
        }
        GError* error = nullptr;
        g_dbus_connection_emit_signal(
            connection, asked.caller.c_str(), asked.handle.c_str(), "org.freedesktop.portal.Request",
            "Response", g_variant_new("(u@a{sv})", response, g_variant_builder_end(&results)), &error);
        g_clear_error(&error);
        service.drain();
    }

  private:
    static constexpr const char* portalXml =
        "<node><interface name='org.freedesktop.portal.Screenshot'>"
        "<method name='Screenshot'><arg type='s' direction='in'/><arg type='a{sv}' direction='in'/>"
        "<arg type='o' direction='out'/></method>"
        "<property name='version' type='u' access='read'/>"
        "</interface></node>";

    void take(GVariant* parameters, GDBusMethodInvocation* invocation) {
        const gchar* parent = "";
        GVariant* options = nullptr;
        g_variant_get(parameters, "(&s@a{sv})", &parent, &options);
        gboolean interactive = FALSE;
        const gchar* token = "t";
        g_variant_lookup(options, "interactive", "b", &interactive);
        g_variant_lookup(options, "handle_token", "&s", &token);
        std::string sender = g_dbus_method_invocation_get_sender(invocation) + 1;
        for (char& c : sender)
            if (c == '.') c = '_';
        const std::string handle = std::string(portalPath) + "/request/" + sender + "/" + token;
        {
            std::lock_guard lock(mutex);
            asked.push_back(
                {parent, interactive == TRUE, handle, g_dbus_method_invocation_get_sender(invocation)});
            replyConnection = g_dbus_method_invocation_get_connection(invocation);
        }
        g_variant_unref(options);
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(o)", handle.c_str()));
    }

    std::mutex mutex;
    std::vector<Request> asked;
    GDBusConnection* replyConnection = nullptr;
    // Last, so that its thread stops before the state its handlers use goes.
    BusService service;
};

} // namespace quorin::testing
