/*
 * Makes a server's name fit for display by repairing, trimming and cutting it, in that order, so
 * surrounding space does not count towards the limit.
 */
#include "shell/servers/ServerName.hpp"

#include "platform/TrimmedText.hpp"

#include <glib.h>

namespace quorin {

std::string trimmedServerName(std::string_view text) {
    gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
    const std::string_view trimmed = trimmedSpace(valid);
    const char* start = trimmed.data();
    const char* end = start + trimmed.size();
    const glong length = g_utf8_strlen(start, end - start);
    if (length > static_cast<glong>(maxServerNameLength))
        end = g_utf8_offset_to_pointer(start, static_cast<glong>(maxServerNameLength));
    // Copied before valid is freed, since start and end may point into it.
    std::string name(start, end);
    g_free(valid);
    return name;
}

} // namespace quorin
