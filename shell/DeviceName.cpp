/*
 * Reads the machine-info file line by line for a readable computer name and falls back to the host
 * name when the file or a usable value is missing.
 */
#include "shell/DeviceName.hpp"

#include <glib.h>

namespace quorin {

std::string deviceDisplayName(const std::filesystem::path& machineInfo) {
    gchar* text = nullptr;
    if (g_file_get_contents(machineInfo.c_str(), &text, nullptr, nullptr)) {
        std::string name;
        gchar** lines = g_strsplit(text, "\n", -1);
        for (gchar** line = lines; *line; ++line) {
            if (!g_str_has_prefix(*line, "PRETTY_HOSTNAME=")) continue;
            gchar* value =
                g_shell_unquote(*line + std::char_traits<char>::length("PRETTY_HOSTNAME="), nullptr);
            // Null means the quoting was malformed. The loop goes on after a hit, so the last
            // usable line wins.
            if (value && *value && g_utf8_validate(value, -1, nullptr)) name = value;
            g_free(value);
        }
        g_strfreev(lines);
        g_free(text);
        if (!name.empty()) return name;
    }
    return g_get_host_name();
}

} // namespace quorin
