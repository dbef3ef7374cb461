#pragma once
// Reading a dbusmenu layout (the reply of GetLayout) as a host that draws the menu does.
#include <gio/gio.h>

#include <string>
#include <vector>

namespace quorin::testing {

// The layout as text: one line per item with its depth, label or type, and its switches.
inline void describe(GVariant* node, int depth, std::vector<std::string>& lines) {
    gint32 id = 0;
    GVariant* props = nullptr;
    GVariantIter* children = nullptr;
    g_variant_get(node, "(i@a{sv}av)", &id, &props, &children);
    if (depth > 0) {
        std::string line(static_cast<std::size_t>(depth - 1) * 2, ' ');
        const char* text = nullptr;
        if (g_variant_lookup(props, "type", "&s", &text)) line += std::string("[") + text + "]";
        if (g_variant_lookup(props, "label", "&s", &text)) line += text;
        gboolean enabled = TRUE;
        if (g_variant_lookup(props, "enabled", "b", &enabled) && !enabled) line += " (disabled)";
        gint32 state = 0;
        if (g_variant_lookup(props, "toggle-state", "i", &state))
            line += state ? " (checked)" : " (unchecked)";
        if (g_variant_lookup(props, "icon-name", "&s", &text)) line += std::string(" icon=") + text;
        if (GVariant* keys = g_variant_lookup_value(props, "shortcut", G_VARIANT_TYPE("aas"))) {
            gchar* printed = g_variant_print(keys, false);
            line += std::string(" keys=") + printed;
            g_free(printed);
            g_variant_unref(keys);
        }
        lines.push_back(line);
    }
    GVariant* child = nullptr;
    while (g_variant_iter_next(children, "v", &child)) {
        describe(child, depth + 1, lines);
        g_variant_unref(child);
    }
    g_variant_iter_free(children);
    g_variant_unref(props);
}

inline std::vector<std::string> describe(GVariant* reply) {
    std::vector<std::string> lines;
    GVariant* root = g_variant_get_child_value(reply, 1);
    describe(root, 0, lines);
    g_variant_unref(root);
    return lines;
}

// The id of the item at a position of the top level.
inline gint32 topLevelId(GVariant* reply, std::size_t index) {
    GVariant* root = g_variant_get_child_value(reply, 1);
    GVariant* children = g_variant_get_child_value(root, 2);
    GVariant* boxed = g_variant_get_child_value(children, index);
    GVariant* child = g_variant_get_variant(boxed);
    gint32 id = 0;
    g_variant_get_child(child, 0, "i", &id);
    for (auto* each : {child, boxed, children, root})
        g_variant_unref(each);
    return id;
}

// The id of the first item, at any depth, with the label; -1 for none.
inline gint32 idOfLabel(GVariant* node, const std::string& label) {
    gint32 id = 0;
    GVariant* props = nullptr;
    GVariantIter* children = nullptr;
    g_variant_get(node, "(i@a{sv}av)", &id, &props, &children);
    const char* text = nullptr;
    gint32 found = g_variant_lookup(props, "label", "&s", &text) && label == text ? id : -1;
    GVariant* child = nullptr;
    while (found < 0 && g_variant_iter_next(children, "v", &child)) {
        found = idOfLabel(child, label);
        g_variant_unref(child);
    }
    g_variant_iter_free(children);
    g_variant_unref(props);
    return found;
}

inline gint32 idOfLabel(GVariant* reply, const char* label) {
    GVariant* root = g_variant_get_child_value(reply, 1);
    const gint32 id = idOfLabel(root, std::string(label));
    g_variant_unref(root);
    return id;
}

} // namespace quorin::testing
