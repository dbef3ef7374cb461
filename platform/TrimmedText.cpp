/*
 * Narrows a view from both ends, one whole UTF-8 character at a time, without copying, so the
 * result lives only as long as the caller's text.
 */
#include "platform/TrimmedText.hpp"

#include <glib.h>

namespace quorin {

std::string_view trimmedSpace(std::string_view text) {
    const char* start = text.data();
    const char* end = start + text.size();
    while (start < end && g_unichar_isspace(g_utf8_get_char(start)))
        start = g_utf8_next_char(start);
    // Stops at start, so text of white space alone gives an empty view.
    while (end > start) {
        const char* previous = g_utf8_prev_char(end);
        if (!g_unichar_isspace(g_utf8_get_char(previous))) break;
        end = previous;
    }
    return {start, static_cast<std::size_t>(end - start)};
}

} // namespace quorin
