#pragma once
// Reading a view host's live text leaves in a real window: the entry or editor under a placed
// view, the text a GtkTextView shows, where its caret is; and running the main loop until a
// condition holds.
#include "ui/TextEditor.hpp"
#include "ui/TextEntry.hpp"
#include "ui/ViewNode.hpp"

#include <gtk/gtk.h>

#include <string>

namespace quorin::testing {

// Runs the main loop, waiting for its events, until the condition holds or the seconds are up.
template <class Condition> bool spinFor(double seconds, Condition condition) {
    const gint64 end = g_get_monotonic_time() + static_cast<gint64>(seconds * G_USEC_PER_SEC);
    const guint wake = g_timeout_add(
        10, +[](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
    while (!condition() && g_get_monotonic_time() < end)
        g_main_context_iteration(nullptr, TRUE);
    g_source_remove(wake);
    return condition();
}

inline const ui::Placed* entryUnder(const ui::Placed& placed) {
    if (ui::textEntryOf(placed)) return &placed;
    for (const ui::Placed& child : placed.children)
        if (const ui::Placed* found = entryUnder(child)) return found;
    return nullptr;
}

inline const ui::Placed* editorUnder(const ui::Placed& placed) {
    if (ui::textEditorOf(placed)) return &placed;
    for (const ui::Placed& child : placed.children)
        if (const ui::Placed* found = editorUnder(child)) return found;
    return nullptr;
}

inline std::string shownText(GtkWidget* view) {
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(view));
    GtkTextIter start;
    GtkTextIter end;
    gtk_text_buffer_get_bounds(buffer, &start, &end);
    char* text = gtk_text_buffer_get_text(buffer, &start, &end, FALSE);
    std::string copied = text;
    g_free(text);
    return copied;
}

inline int caretOffset(GtkWidget* view) {
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(view));
    GtkTextIter caret;
    gtk_text_buffer_get_iter_at_mark(buffer, &caret, gtk_text_buffer_get_insert(buffer));
    return gtk_text_iter_get_offset(&caret);
}

} // namespace quorin::testing
