/*
 * Turns a received libsoup message into plain C++ values, its headers and its body each by a
 * separate function.
 */
#pragma once
// What the loopback fakes read of a request their SoupServer received.
#include "platform/HttpHeaders.hpp"

#include <libsoup/soup.h>

#include <string>

namespace quorin::testing {

inline HttpHeaders requestHeaders(SoupServerMessage* message) {
    HttpHeaders headers;
    // libsoup takes a plain C callback, so the lambda captures nothing and reaches the local
    // through the user-data pointer.
    soup_message_headers_foreach(
        soup_server_message_get_request_headers(message),
        [](const char* name, const char* value, gpointer into) {
            static_cast<HttpHeaders*>(into)->add(name, value);
        },
        &headers);
    return headers;
}

inline std::string requestBody(SoupServerMessage* message) {
    GBytes* body = soup_message_body_flatten(soup_server_message_get_request_body(message));
    gsize size = 0;
    const auto* bytes = static_cast<const char*>(g_bytes_get_data(body, &size));
    // An empty body can give a null pointer; the explicit size keeps embedded zero bytes.
    std::string text(bytes ? bytes : "", size);
    g_bytes_unref(body);
    return text;
}

} // namespace quorin::testing
