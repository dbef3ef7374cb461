#pragma once
// A loopback server that answers every request with 204 and counts the requests that reach
// it, on the main context of the thread that makes it.
#include <glib.h>
#include <libsoup/soup.h>

#include <string>

namespace quorin::testing {

class CountingServer {
  public:
    CountingServer() {
        soup_server_add_handler(
            server, nullptr,
            [](SoupServer*, SoupServerMessage* message, const char*, GHashTable*, gpointer counter) {
                ++*static_cast<int*>(counter);
                soup_server_message_set_status(message, 204, nullptr);
            },
            &hits, nullptr);
        if (soup_server_listen_local(server, 0, SOUP_SERVER_LISTEN_IPV4_ONLY, nullptr)) {
            GSList* uris = soup_server_get_uris(server);
            port = std::to_string(g_uri_get_port(static_cast<GUri*>(uris->data)));
            g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
        }
    }
    ~CountingServer() { g_object_unref(server); }
    CountingServer(const CountingServer&) = delete;
    CountingServer& operator=(const CountingServer&) = delete;

    bool listening() const { return !port.empty(); }
    // "http://127.0.0.1:<port>/".
    std::string address() const { return "http://127.0.0.1:" + port + "/"; }

    int hits = 0;

  private:
    SoupServer* server = soup_server_new(nullptr, nullptr);
    std::string port;
};

} // namespace quorin::testing
