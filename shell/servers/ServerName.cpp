#include "shell/servers/ServerName.hpp"

#include <glib.h>

namespace quorin {

std::string trimmedServerName(std::string_view text) {
    gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
    const char* start = valid;
    while (*start && g_unichar_isspace(g_utf8_get_char(start)))
        start = g_utf8_next_char(start);
    const char* end = start + std::char_traits<char>::length(start);
    while (end > start) {
        const char* previous = g_utf8_prev_char(end);
        if (!g_unichar_isspace(g_utf8_get_char(previous))) break;
        end = previous;
    }
    const glong length = g_utf8_strlen(start, end - start);
    if (length > static_cast<glong>(maxServerNameLength))
        end = g_utf8_offset_to_pointer(start, static_cast<glong>(maxServerNameLength));
    std::string name(start, end);
    g_free(valid);
    return name;
}

} // namespace quorin
