/*
 * Walks a query with GLib's parameter iterator, which splits at "&" and decodes as it goes, and
 * stops at the first match.
 */
#include "shell/QueryItems.hpp"

#include <glib.h>

#include <memory>

namespace quorin {

std::optional<std::string> firstQueryItem(std::string_view encodedQuery, std::string_view name) {
    if (encodedQuery.empty()) return std::nullopt;
    GUriParamsIter items;
    g_uri_params_iter_init(&items, encodedQuery.data(), static_cast<gssize>(encodedQuery.size()), "&",
                           G_URI_PARAMS_NONE);
    gchar* key = nullptr;
    gchar* value = nullptr;
    // An unreadable item ends the reading: the iterator cannot step past it.
    while (g_uri_params_iter_next(&items, &key, &value, nullptr)) {
        // The iterator hands over both strings; these owners free them on each pass, and the
        // returned copy is made before that.
        const std::unique_ptr<gchar, decltype(&g_free)> ownedKey(key, g_free), ownedValue(value, g_free);
        if (name == key) return std::string(value);
    }
    return std::nullopt;
}

} // namespace quorin
