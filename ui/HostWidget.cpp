/*
 * Wraps a declarative view tree in a single GTK widget. Input controllers on the widget translate
 * GTK events into calls on the ViewHost, and the host's draw() result becomes a render node in
 * snapshot. Text entries and editors are real GTK children laid over the drawing: size_allocate
 * sizes the host, reads its tree, creates, updates or drops these leaves, refreshes the accessible
 * properties and then allocates the leaves. The shared HostState belongs to the widget;
 * makeHostWidget sets it before connecting any handler, and dispose deletes it last. Focus runs
 * both ways between the tree and the leaves, and text passes through shared bindings.
 */
#include "ui/HostWidget.hpp"

#include "ui/Accessibility.hpp"
#include "ui/RenderNodes.hpp"
#include "ui/Scrollers.hpp"
#include "ui/TextEditor.hpp"
#include "ui/TextEntry.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <string>

namespace quorin::ui {

namespace {

// The GtkText laid over one text entry, keyed in HostState by the entry's identity. The widget
// pointer holds no reference of its own: the host widget keeps the child alive as its parent until
// gtk_widget_unparent.
struct TextLeaf {
    GtkWidget* widget = nullptr;
    // Shared with the "changed" handler, which is connected once. syncLeaves assigns a new Binding
    // into the same object, so the handler uses the latest one without being reconnected.
    std::shared_ptr<Binding<std::string>> binding;
    // The entry's submit action as last built; Return in the text widget runs it.
    std::shared_ptr<std::function<void()>> submit;
    // Copied from the placed entry by syncLeaves and used by size_allocate to position the child,
    // in the host widget's coordinates.
    Rect frame;
    // The view that holds the tree's focus for this entry.
    std::string focusIdentity;
};

// A text view in a scrolled window over a text editor of the tree.
struct EditorLeaf {
    // The direct child of the host widget, and so the one that is allocated, snapshotted and
    // unparented. The view lives inside it and goes with it.
    GtkWidget* scroller = nullptr;
    GtkWidget* view = nullptr;
    // Belongs to the tag table of the view's buffer, so it is not released separately. styleEditor
    // changes its properties and applyLook spreads it over the text.
    GtkTextTag* look = nullptr;
    // Created by the first styleEditor pass. This struct keeps its own reference, which dropEditor
    // releases.
    GtkCssProvider* caret = nullptr;
    std::shared_ptr<Binding<std::string>> binding;
    // Shared with the buffer's "insert-text" handler, so styleEditor can switch the quotes by
    // writing the value, with no reconnecting.
    std::shared_ptr<bool> smartQuotes = std::make_shared<bool>(false);
    Rect frame;
    std::string focusIdentity;
    // The focus request last acted on.
    int lastFocus = 0;
    // The CSS last loaded into the caret provider. Comparing against it spares a reload when the
    // ink has not changed; it starts empty, so the first pass loads.
    std::string caretCss;
};

// Everything the host widget needs beyond GTK's own instance data. Handlers reach it through
// stateOf from a plain widget pointer, so it has to outlive the leaves and the tick callback.
struct HostState {
    HostState(std::function<View()> body, std::shared_ptr<TimerClock> clock)
        : host(std::move(body), std::move(clock)) {}

    ViewHost host;
    // Both maps are keyed by the placed view's own identity, not by focusIdentity, which may name
    // a focusable view above. std::map keeps entries at fixed addresses, so a reference to one
    // survives insertions of others.
    std::map<std::string, TextLeaf> leaves;
    std::map<std::string, EditorLeaf> editors;
    // Keyvals pressed and not yet released, used to tell a repeat from a first press. Emptied when
    // the focus leaves the host.
    std::set<unsigned> keysDown;
    // The toplevel whose activity the host follows, while the widget is in one.
    GtkWindow* window = nullptr;
    // The "notify::is-active" connection on window, or 0 when there is none. It is set and cleared
    // together with window.
    gulong activeHandler = 0;
    // The frame clock's tick callback, while animations run.
    guint tick = 0;
};

} // namespace

} // namespace quorin::ui

G_BEGIN_DECLS
#define QUORIN_TYPE_HOST_WIDGET (quorin_host_widget_get_type())
G_DECLARE_FINAL_TYPE(QuorinHostWidget, quorin_host_widget, QUORIN, HOST_WIDGET, GtkWidget)
G_END_DECLS

struct _QuorinHostWidget {
    // GObject requires the parent instance to be the first member, since a pointer to this struct
    // is also used as a GtkWidget pointer.
    GtkWidget parent;
    // Owned by the widget. Null between g_object_new and the assignment in makeHostWidget, and
    // null again after dispose.
    quorin::ui::HostState* state;
};

G_DEFINE_TYPE(QuorinHostWidget, quorin_host_widget, GTK_TYPE_WIDGET)

namespace quorin::ui {

namespace {

// Requires a host widget whose state is set: it dereferences without a check. Callers outside the
// widget's own callbacks go through hostOf first, which returns null for the other cases.
HostState& stateOf(GtkWidget* widget) {
    return *QUORIN_HOST_WIDGET(widget)->state;
}

// The leaf sets its text as the entry's environment would: face, size, tracking and ink.
void styleLeaf(GtkWidget* leaf, const Environment& environment) {
    // The list takes ownership of each attribute inserted, and gtk_text_set_attributes keeps its
    // own reference to the list, so one unref at the end releases this function's share.
    PangoAttrList* attributes = pango_attr_list_new();
    const Font& font = environment.font;
    pango_attr_list_insert(attributes, pango_attr_family_new(font.family.c_str()));
    // An absolute size is in device units times PANGO_SCALE (1024), not in points: a font size of
    // 15 becomes 15360.
    pango_attr_list_insert(
        attributes, pango_attr_size_new_absolute(static_cast<int>(std::lround(font.size * PANGO_SCALE))));
    pango_attr_list_insert(attributes,
                           pango_attr_weight_new(static_cast<PangoWeight>(std::lround(font.weight))));
    pango_attr_list_insert(attributes,
                           pango_attr_style_new(font.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL));
    // Letter spacing is in Pango units as well, so a tracking of 0.5 becomes 512.
    pango_attr_list_insert(attributes, pango_attr_letter_spacing_new(static_cast<int>(
                                           std::lround(environment.tracking * PANGO_SCALE))));
    const Color& ink = environment.foreground;
    // Widens a 0 to 255 channel to Pango's 16 bits. The factor 257 maps the ends exactly: 255 *
    // 257 = 65535, and 128 becomes 32896. Clamping first keeps an out-of-range colour from
    // wrapping round in the cast.
    const auto channel = [](double value) {
        return static_cast<guint16>(std::lround(std::clamp(value, 0.0, 255.0) * 257));
    };
    pango_attr_list_insert(
        attributes, pango_attr_foreground_new(channel(ink.red), channel(ink.green), channel(ink.blue)));
    // Alpha runs from 0 to 1 rather than 0 to 255, hence the separate scale. Pango takes it as an
    // attribute of its own, because the foreground attribute carries no alpha.
    pango_attr_list_insert(attributes, pango_attr_foreground_alpha_new(static_cast<guint16>(
                                           std::lround(std::clamp(ink.alpha, 0.0, 1.0) * 65535))));
    gtk_text_set_attributes(GTK_TEXT(leaf), attributes);
    pango_attr_list_unref(attributes);
}

// Leaves draw no frame or background of their own: the tree draws the field around them.
void addLeafStyle(GtkWidget* leaf) {
    // Built on the first call and kept for the life of the process, so all leaves share one parsed
    // stylesheet.
    static GtkCssProvider* provider = [] {
        GtkCssProvider* made = gtk_css_provider_new();
        gtk_css_provider_load_from_data(made,
                                        "text.quorin-leaf { background: none; border: none; box-shadow: none;"
                                        " outline: none; }",
                                        -1);
        return made;
    }();
    GdkDisplay* display = gtk_widget_get_display(leaf);
    // The mark on the display records that the provider has been added there. Without it, each new
    // leaf would add the same provider again; a second display has no mark yet and gets its own
    // registration.
    if (!g_object_get_data(G_OBJECT(display), "quorin-leaf-style")) {
        gtk_style_context_add_provider_for_display(display, GTK_STYLE_PROVIDER(provider),
                                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
        g_object_set_data(G_OBJECT(display), "quorin-leaf-style", provider);
    }
    gtk_widget_add_css_class(leaf, "quorin-leaf");
}

// The view holding the tree's focus for the leaf widget, if it is one of the host's.
const std::string* focusOfLeaf(HostState& state, GtkWidget* leafWidget) {
    // A linear search by widget pointer, because the maps are keyed by identity. The result points
    // into the map entry, so it is valid until that leaf is erased.
    for (const auto& [identity, leaf] : state.leaves)
        if (leaf.widget == leafWidget) return &leaf.focusIdentity;
    for (const auto& [identity, editor] : state.editors)
        if (editor.view == leafWidget) return &editor.focusIdentity;
    return nullptr;
}

// A leaf taking the keyboard focus gives the tree's focus to its entry; losing it to anything
// but another view of the tree takes it away.
void followLeafFocus(GtkWidget* widget, GtkWidget* leafWidget) {
    GtkEventController* focus = gtk_event_controller_focus_new();
    // The handler looks the owner up when the signal fires instead of capturing an identity,
    // because focusIdentity can change with each sync while the controller stays connected.
    g_signal_connect(focus, "enter", G_CALLBACK(+[](GtkEventControllerFocus* controller, gpointer data) {
                         HostState& state = stateOf(GTK_WIDGET(data));
                         GtkWidget* self = gtk_event_controller_get_widget(GTK_EVENT_CONTROLLER(controller));
                         if (const std::string* owner = focusOfLeaf(state, self)) state.host.focus(*owner);
                     }),
                     widget);
    g_signal_connect(focus, "leave", G_CALLBACK(+[](GtkEventControllerFocus* controller, gpointer data) {
                         HostState& state = stateOf(GTK_WIDGET(data));
                         GtkWidget* self = gtk_event_controller_get_widget(GTK_EVENT_CONTROLLER(controller));
                         const std::string* owner = focusOfLeaf(state, self);
                         // Clears the tree's focus while it still names this leaf's owner. If the
                         // focus has already moved to another view, clearing here would undo that
                         // move.
                         if (owner && state.host.focusedIdentity() == *owner) state.host.focus(std::nullopt);
                     }),
                     widget);
    gtk_widget_add_controller(leafWidget, focus);
}

// Whether the keyboard is in one of the host's entries or editors.
bool leafHasFocus(GtkWidget* widget) {
    // A widget outside any toplevel has no root; the answer is then false.
    GtkRoot* root = gtk_widget_get_root(widget);
    GtkWidget* current = root ? gtk_root_get_focus(root) : nullptr;
    return current && focusOfLeaf(stateOf(widget), current);
}

// The toolkit's focus follows the tree's: onto an entry's leaf, or back to the host itself.
void moveKeyboardFocus(GtkWidget* widget, const std::optional<std::string>& identity) {
    HostState& state = stateOf(widget);
    if (identity)
        for (const auto& [key, leaf] : state.leaves)
            if (leaf.focusIdentity == *identity) {
                // The check skips a second grab when the leaf already has the keyboard, as when
                // the tree's focus changed because the user entered that leaf. Grabbing again can
                // make a GtkText select its whole contents.
                if (!gtk_widget_is_focus(leaf.widget)) gtk_widget_grab_focus(leaf.widget);
                return;
            }
    if (identity)
        for (const auto& [key, editor] : state.editors)
            if (editor.focusIdentity == *identity) {
                if (!gtk_widget_is_focus(editor.view)) gtk_widget_grab_focus(editor.view);
                return;
            }
    GtkRoot* root = gtk_widget_get_root(widget);
    GtkWidget* current = root ? gtk_root_get_focus(root) : nullptr;
    // Reached when no leaf belongs to the identity, or there is none. The keyboard is taken back
    // from a child of the host, but a focus elsewhere in the window is left alone, so a change in
    // the tree does not steal it.
    if (current && current != widget && gtk_widget_is_ancestor(current, widget))
        gtk_widget_grab_focus(widget);
}

// Returns the whole contents as a copy. The FALSE argument leaves out invisible text, and GTK's
// buffer is freed once it has been copied.
std::string bufferText(GtkTextBuffer* buffer) {
    GtkTextIter start;
    GtkTextIter end;
    gtk_text_buffer_get_bounds(buffer, &start, &end);
    char* text = gtk_text_buffer_get_text(buffer, &start, &end, FALSE);
    std::string copied = text;
    g_free(text);
    return copied;
}

// The whole text in the editor's face, size, weight, line height and ink: the view is plain
// text, so one tag over everything sets it.
void applyLook(GtkTextBuffer* buffer, GtkTextTag* look) {
    GtkTextIter start;
    GtkTextIter end;
    gtk_text_buffer_get_bounds(buffer, &start, &end);
    gtk_text_buffer_apply_tag(buffer, look, &start, &end);
}

// On the next turn of the main loop: the focus, and with `toEnd` the caret after the last
// character. Nothing once the view has gone or is in no window.
void focusSoon(GtkWidget* view, bool toEnd) {
    struct Request {
        // A weak reference, because the view may be dropped from the tree before the idle callback
        // runs. It is initialised in place on the heap, as a GWeakRef must not be copied or moved
        // afterwards.
        GWeakRef view;
        bool toEnd;
    };
    auto* request = new Request{{}, toEnd};
    g_weak_ref_init(&request->view, view);
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        +[](gpointer data) -> gboolean {
            auto* held = static_cast<Request*>(data);
            // g_weak_ref_get returns a strong reference or null. The strong one keeps the view
            // alive through the grab and is released below.
            if (auto* target = static_cast<GtkWidget*>(g_weak_ref_get(&held->view))) {
                GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(target));
                // The caret is placed before the focus is taken, and even when the view is in no
                // window; the grab alone needs a root.
                if (held->toEnd) {
                    GtkTextIter end;
                    gtk_text_buffer_get_end_iter(buffer, &end);
                    gtk_text_buffer_place_cursor(buffer, &end);
                }
                if (gtk_widget_get_root(target)) gtk_widget_grab_focus(target);
                g_object_unref(target);
            }
            return G_SOURCE_REMOVE;
        },
        request,
        +[](gpointer data) {
            // The destroy notify runs however the source ends, so the request is freed here and
            // not in the callback.
            auto* held = static_cast<Request*>(data);
            g_weak_ref_clear(&held->view);
            delete held;
        });
}

// Straight quotes typed become typographic ones while the editor asks for it.
void onInsertText(GtkTextBuffer* buffer, GtkTextIter* location, const char* text, int length, gpointer data) {
    if (!*static_cast<const std::shared_ptr<bool>*>(data)->get()) return;
    // GTK may pass -1 for text that ends in a null byte, so the length is worked out in that case.
    const std::string typed(text, length < 0 ? std::strlen(text) : static_cast<std::size_t>(length));
    // Acts on an insertion that is exactly one straight quote. A longer paste goes in as it is,
    // and so does the typographic quote inserted below, whose nested signal returns here instead
    // of recursing.
    if (typed != "\"" && typed != "'") return;
    // The text from the start of the line up to the insertion point is what smartQuoted gets to
    // choose the replacement from. A quote at the start of a line gets an empty string.
    GtkTextIter lineStart = *location;
    gtk_text_iter_set_line_offset(&lineStart, 0);
    char* before = gtk_text_buffer_get_text(buffer, &lineStart, location, FALSE);
    const std::string replaced = smartQuoted(before, typed);
    g_free(before);
    if (replaced == typed) return;
    // Stopping the emission keeps the buffer's default handler, which runs after this one, from
    // inserting the straight quote too. The insertion that follows moves location past the new
    // text, so the iterator stays valid for whoever started the first insertion.
    g_signal_stop_emission_by_name(buffer, "insert-text");
    gtk_text_buffer_insert(buffer, location, replaced.c_str(), -1);
}

// Builds the widgets and connects their handlers for one editor, once per identity. The returned
// leaf is not in the editors map yet; syncEditor stores it and fills in the frame, the focus
// identity and the look.
EditorLeaf makeEditor(GtkWidget* widget, const TextEditorNode& editor) {
    EditorLeaf leaf;
    leaf.scroller = gtk_scrolled_window_new();
    // No horizontal scrolling: the text wraps to the width, and the word-or-character mode set
    // below also breaks a word longer than a line. The vertical bar appears when needed.
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(leaf.scroller), GTK_POLICY_NEVER,
                                   GTK_POLICY_AUTOMATIC);
    gtk_scrolled_window_set_overlay_scrolling(GTK_SCROLLED_WINDOW(leaf.scroller), TRUE);
    applyScrollers(GTK_SCROLLED_WINDOW(leaf.scroller));
    leaf.view = gtk_text_view_new();
    gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(leaf.view), GTK_WRAP_WORD_CHAR);
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(leaf.view));
    gtk_text_buffer_set_enable_undo(buffer, TRUE);
    // An anonymous tag with no properties yet; styleEditor fills them in.
    leaf.look = gtk_text_buffer_create_tag(buffer, nullptr, nullptr);
    addLeafStyle(leaf.view);
    gtk_scrolled_window_set_child(GTK_SCROLLED_WINDOW(leaf.scroller), leaf.view);
    gtk_widget_set_parent(leaf.scroller, widget);
    followLeafFocus(widget, leaf.view);
    // Made before the handlers are connected, because the "changed" handler copies this pointer.
    // Later syncs assign into the object and must not replace the pointer itself, or the handler
    // would go on using the old binding.
    leaf.binding = std::make_shared<Binding<std::string>>(editor.binding());
    // The handler gets its own heap copy of the shared pointer, and the closure's notify deletes
    // it when the signal is disconnected or the buffer dies. The flag therefore stays valid even
    // if the EditorLeaf goes first.
    g_signal_connect_data(
        buffer, "insert-text", G_CALLBACK(onInsertText), new std::shared_ptr<bool>(leaf.smartQuotes),
        +[](gpointer data, GClosure*) { delete static_cast<std::shared_ptr<bool>*>(data); }, GConnectFlags{});
    struct Changed {
        std::shared_ptr<Binding<std::string>> binding;
        GtkTextTag* look;
    };
    g_signal_connect_data(
        buffer, "changed", G_CALLBACK(+[](GtkTextBuffer* changed, gpointer data) {
            const auto* held = static_cast<Changed*>(data);
            // Text typed at the end of a tagged range does not take on the tag, so the look is
            // spread over the whole buffer again after each change.
            applyLook(changed, held->look);
            const std::string typed = bufferText(changed);
            // Writes to the model when the text really differs. Loading text that came from the
            // binding therefore ends with nothing to write back.
            if (held->binding->get() != typed) held->binding->set(typed);
        }),
        new Changed{leaf.binding, leaf.look},
        +[](gpointer data, GClosure*) { delete static_cast<Changed*>(data); }, GConnectFlags{});
    // The request current when the editor is made moves nothing but the focus.
    leaf.lastFocus = editor.options().focusRequest;
    // Loading the first text counts as irreversible, so an undo cannot empty the editor back to
    // its state before the load.
    gtk_text_buffer_begin_irreversible_action(buffer);
    gtk_text_buffer_set_text(buffer, editor.binding().get().c_str(), -1);
    gtk_text_buffer_end_irreversible_action(buffer);
    // Deferred to the main loop because the view is not in the editors map yet. By the time the
    // idle callback runs, syncEditor has stored it with its focus identity, and the "enter"
    // handler can find the owner.
    focusSoon(leaf.view, false);
    return leaf;
}

// Carries the environment and the editor's options over to the view. It runs on each sync, so it
// updates the one tag and the one provider in place and creates nothing per pass except the
// provider on the first.
void styleEditor(EditorLeaf& leaf, const TextEditorNode& editor, const Environment& environment) {
    const Font& font = environment.font;
    const Color& ink = environment.foreground;
    // GdkRGBA wants channels from 0 to 1. The environment's colours run to 255 while its alpha is
    // already a fraction, so alpha alone is not divided.
    GdkRGBA rgba{static_cast<float>(ink.red / 255), static_cast<float>(ink.green / 255),
                 static_cast<float>(ink.blue / 255), static_cast<float>(ink.alpha)};
    // Pango's line height is a factor of the face's own line height.
    double factor = 0;
    if (environment.lineHeight) {
        // Measures the face's natural line height with a single letter. For a wanted height of 24
        // and a measured logical height of 20480 Pango units (20 pixels), the factor is 24 * 1024
        // / 20480 = 1.2. It stays 0 if the environment gives no line height or the measurement
        // comes out empty.
        PangoLayout* layout = gtk_widget_create_pango_layout(leaf.view, "X");
        PangoFontDescription* description = pango_font_description_new();
        pango_font_description_set_family(description, font.family.c_str());
        pango_font_description_set_absolute_size(description, font.size * PANGO_SCALE);
        pango_font_description_set_weight(description, static_cast<PangoWeight>(std::lround(font.weight)));
        pango_layout_set_font_description(layout, description);
        PangoRectangle logical;
        pango_layout_get_extents(layout, nullptr, &logical);
        if (logical.height > 0) factor = *environment.lineHeight * PANGO_SCALE / logical.height;
        pango_font_description_free(description);
        g_object_unref(layout);
    }
    // The tag takes points where the environment counts pixels, so the size is converted at 96
    // pixels to 72 points: 16 becomes 12. Changing the tag restyles text already carrying it.
    g_object_set(leaf.look, "family", font.family.c_str(), "size-points", font.size * 72.0 / 96.0, "weight",
                 static_cast<int>(std::lround(font.weight)), "style",
                 font.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL, "foreground-rgba", &rgba,
                 "line-height", static_cast<float>(factor), nullptr);
    GtkTextView* view = GTK_TEXT_VIEW(leaf.view);
    const EdgeInsets& inset = editor.options().inset;
    // GTK margins are whole pixels, so fractional insets are rounded here. They lie inside the
    // view and scroll with the text.
    gtk_text_view_set_left_margin(view, static_cast<int>(std::lround(inset.leading)));
    gtk_text_view_set_right_margin(view, static_cast<int>(std::lround(inset.trailing)));
    gtk_text_view_set_top_margin(view, static_cast<int>(std::lround(inset.top)));
    gtk_text_view_set_bottom_margin(view, static_cast<int>(std::lround(inset.bottom)));
    *leaf.smartQuotes = editor.options().smartQuotes;
    // gdk_rgba_to_string allocates its result, which is freed as soon as the CSS text has been
    // built. The caret needs CSS because a text tag does not colour it.
    char* colour = gdk_rgba_to_string(&rgba);
    const std::string css = std::string("textview { caret-color: ") + colour + "; }";
    g_free(colour);
    if (css != leaf.caretCss) {
        if (!leaf.caret) {
            leaf.caret = gtk_css_provider_new();
            // Added to this view's own style context and not to the display, so editors can have
            // different caret colours. The priority is one above the leaf stylesheet's, so this
            // rule wins over it.
            gtk_style_context_add_provider(gtk_widget_get_style_context(leaf.view),
                                           GTK_STYLE_PROVIDER(leaf.caret),
                                           GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1);
        }
        gtk_css_provider_load_from_data(leaf.caret, css.c_str(), -1);
        leaf.caretCss = css;
    }
    applyLook(gtk_text_view_get_buffer(view), leaf.look);
}

// Unparenting destroys the scroller with the view and its buffer, whose closures free their copies
// of the binding and the flag. The pointers in the leaf are dead afterwards, so the caller erases
// the entry or deletes the whole state next.
void dropEditor(EditorLeaf& leaf) {
    gtk_widget_unparent(leaf.scroller);
    if (leaf.caret) g_object_unref(leaf.caret);
}

// Brings an editor up to date with its view: the text when the binding's differs, the look,
// and a new focus request.
void syncEditor(GtkWidget* widget, const Placed& placed, const TextEditorNode& editor, const Placed* owner) {
    HostState& state = stateOf(widget);
    auto found = state.editors.find(placed.identity);
    // On first sight the leaf is made and stored, then goes through the same update below as an
    // existing one, which gives it its style, frame and focus identity.
    if (found == state.editors.end())
        found = state.editors.emplace(placed.identity, makeEditor(widget, editor)).first;
    // A reference to the stored entry, not a copy, so that the assignments below persist until the
    // next sync.
    EditorLeaf& leaf = found->second;
    *leaf.binding = editor.binding();
    styleEditor(leaf, editor, placed.environment);
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(leaf.view));
    // The buffer is rewritten when it differs from the model and left alone otherwise. Setting the
    // text on each sync would lose the caret and the selection while the user types.
    const std::string wanted = leaf.binding->get();
    if (wanted != bufferText(buffer)) {
        // The model's own change is not the user's edit: undo does not bring the old text back.
        gtk_text_buffer_begin_irreversible_action(buffer);
        gtk_text_buffer_set_text(buffer, wanted.c_str(), -1);
        gtk_text_buffer_end_irreversible_action(buffer);
    }
    leaf.frame = placed.frame;
    // With a focusable view above, that view holds the tree's focus for the editor; otherwise the
    // editor's own identity does. moveKeyboardFocus and focusOfLeaf both rely on this value.
    leaf.focusIdentity = owner ? owner->identity : placed.identity;
    // A request is a change in the number, not its value: going from 1 to 2 focuses the editor
    // once, and later syncs with 2 do nothing. The caret then goes to the end of the text.
    if (editor.options().focusRequest != leaf.lastFocus) {
        leaf.lastFocus = editor.options().focusRequest;
        focusSoon(leaf.view, true);
    }
}

// Puts a GtkText over every entry of the tree, keeps its text and the binding in step, and
// takes away those whose entry went.
void syncLeaves(GtkWidget* widget) {
    HostState& state = stateOf(widget);
    // Identities met during this walk. Whatever is in the maps but not in these sets has left the
    // tree and is removed after the walk.
    std::set<std::string> present;
    std::set<std::string> presentEditors;
    // `owner` is the nearest focusable view above, which holds the focus for an entry inside it.
    std::function<void(const Placed&, const Placed*)> visit = [&](const Placed& placed, const Placed* owner) {
        if (const TextEntryNode* entry = textEntryOf(placed)) {
            present.insert(placed.identity);
            // try_emplace finds or creates the leaf in one step. The widget and its signal
            // handlers are made when it was added; everything that can change between syncs is set
            // after that block.
            auto [found, added] = state.leaves.try_emplace(placed.identity);
            TextLeaf& leaf = found->second;
            if (added) {
                leaf.widget = gtk_text_new();
                addLeafStyle(leaf.widget);
                leaf.binding = std::make_shared<Binding<std::string>>(entry->binding());
                gtk_widget_set_parent(leaf.widget, widget);
                followLeafFocus(widget, leaf.widget);
                // The handler owns a heap-allocated copy of the shared pointer, deleted with the
                // closure, and so does "activate" below. They see later bindings and actions
                // because the sync assigns into the shared objects.
                g_signal_connect_data(
                    leaf.widget, "changed", G_CALLBACK(+[](GtkEditable* editable, gpointer data) {
                        const auto* binding = static_cast<std::shared_ptr<Binding<std::string>>*>(data);
                        const std::string typed = gtk_editable_get_text(editable);
                        // Skips the write when the binding already holds this text, as it does
                        // after the sync has put the model's value into the widget.
                        if ((*binding)->get() != typed) (*binding)->set(typed);
                    }),
                    new std::shared_ptr<Binding<std::string>>(leaf.binding),
                    +[](gpointer data, GClosure*) {
                        delete static_cast<std::shared_ptr<Binding<std::string>>*>(data);
                    },
                    GConnectFlags{});
                leaf.submit = std::make_shared<std::function<void()>>();
                g_signal_connect_data(
                    leaf.widget, "activate", G_CALLBACK(+[](GtkText*, gpointer data) {
                        // Copies the action before running it. Submitting may change the model and
                        // lead to a sync that assigns a new function into the shared object, which
                        // must not happen to a function still running.
                        const auto submit = **static_cast<std::shared_ptr<std::function<void()>>*>(data);
                        if (submit) submit();
                    }),
                    new std::shared_ptr<std::function<void()>>(leaf.submit),
                    +[](gpointer data, GClosure*) {
                        delete static_cast<std::shared_ptr<std::function<void()>>*>(data);
                    },
                    GConnectFlags{});
            }
            *leaf.binding = entry->binding();
            *leaf.submit = entry->submit();
            styleLeaf(leaf.widget, placed.environment);
            gtk_text_set_placeholder_text(GTK_TEXT(leaf.widget), entry->placeholderText().c_str());
            // As with editors, the text is set when it differs, because setting it again would
            // disturb the caret and the selection of someone typing.
            const std::string wanted = leaf.binding->get();
            if (wanted != gtk_editable_get_text(GTK_EDITABLE(leaf.widget)))
                gtk_editable_set_text(GTK_EDITABLE(leaf.widget), wanted.c_str());
            leaf.frame = placed.frame;
            leaf.focusIdentity = owner ? owner->identity : placed.identity;
        }
        if (const TextEditorNode* editor = textEditorOf(placed)) {
            presentEditors.insert(placed.identity);
            syncEditor(widget, placed, *editor, owner);
        }
        // For children, a focusable view becomes the owner and replaces one further up; a view
        // that is not focusable passes its own owner down. An entry two levels below a focusable
        // field thus gets the field's identity.
        const Handlers* handlers = handlersOf(placed);
        for (const Placed& child : placed.children)
            visit(child, handlers && handlers->focusable ? &placed : owner);
    };
    visit(state.host.tree(), nullptr);
    for (auto it = state.leaves.begin(); it != state.leaves.end();) {
        if (present.contains(it->first)) {
            ++it;
            continue;
        }
        // Unparent first, erase second: losing a focused child can fire its "leave" handler, which
        // looks the leaf up in this map. Erasing by iterator returns the next one, so the loop
        // does not advance by itself.
        gtk_widget_unparent(it->second.widget);
        it = state.leaves.erase(it);
    }
    for (auto it = state.editors.begin(); it != state.editors.end();) {
        if (presentEditors.contains(it->first)) {
            ++it;
            continue;
        }
        dropEditor(it->second);
        it = state.editors.erase(it);
    }
}

// GTK 4.8 lets a widget expose only itself: the host reads as the element in focus, or its
// only one, and other elements and the adjust actions stay in the tree.
void syncAccessible(GtkWidget* widget) {
    HostState& state = stateOf(widget);
    GtkAccessible* accessible = GTK_ACCESSIBLE(widget);
    const auto element = exposedElement(state.host.tree(), state.host.focusedIdentity());
    // With no element to expose, all four attributes are reset, or assistive technology would go
    // on reading the previous element.
    if (!element) {
        gtk_accessible_reset_property(accessible, GTK_ACCESSIBLE_PROPERTY_LABEL);
        gtk_accessible_reset_property(accessible, GTK_ACCESSIBLE_PROPERTY_VALUE_TEXT);
        gtk_accessible_reset_state(accessible, GTK_ACCESSIBLE_STATE_CHECKED);
        gtk_accessible_reset_state(accessible, GTK_ACCESSIBLE_STATE_SELECTED);
        return;
    }
    gtk_accessible_update_property(accessible, GTK_ACCESSIBLE_PROPERTY_LABEL, element->label.c_str(),
                                   GTK_ACCESSIBLE_PROPERTY_VALUE_TEXT, element->value.c_str(), -1);
    const AccessibilityTraits& traits = element->traits;
    // The same trait is reported in two ways. A selected toggle is checked and has no selected
    // state; a selected view that is no toggle is selected and has no checked state. The branch
    // not taken resets its state, so nothing is left over from the element exposed before.
    if (traits.toggle)
        gtk_accessible_update_state(
            accessible, GTK_ACCESSIBLE_STATE_CHECKED,
            traits.selected ? GTK_ACCESSIBLE_TRISTATE_TRUE : GTK_ACCESSIBLE_TRISTATE_FALSE, -1);
    else
        gtk_accessible_reset_state(accessible, GTK_ACCESSIBLE_STATE_CHECKED);
    if (traits.selected && !traits.toggle)
        gtk_accessible_update_state(accessible, GTK_ACCESSIBLE_STATE_SELECTED, TRUE, -1);
    else
        gtk_accessible_reset_state(accessible, GTK_ACCESSIBLE_STATE_SELECTED);
}

// Pictures the tree draws of itself (the cards') are made at the screen's pixel density.
void followScale(GtkWidget* widget) {
    ViewHost& host = stateOf(widget).host;
    const double scale = gtk_widget_get_scale_factor(widget);
    // Returning early matters because this runs on each allocation: the environment is set again
    // after a real change of scale and not on each layout pass.
    if (host.environment().displayScale == scale) return;
    Environment environment = host.environment();
    environment.displayScale = scale;
    host.setEnvironment(std::move(environment));
}

Point pointOf(double x, double y) {
    return {x, y};
}

} // namespace

} // namespace quorin::ui

using quorin::ui::stateOf;

// Reports the tree's ideal size as the natural size and ignores the size offered for the other
// orientation. A minimum of 0 lets a container make the host smaller than its content. Fractions
// round up, so an ideal width of 100.2 asks for 101 and nothing is cut off.
static void quorin_host_widget_measure(GtkWidget* widget, GtkOrientation orientation, int, int* minimum,
                                       int* natural, int* minimumBaseline, int* naturalBaseline) {
    const quorin::ui::Size ideal = stateOf(widget).host.idealSize();
    *minimum = 0;
    *natural =
        static_cast<int>(std::ceil(orientation == GTK_ORIENTATION_HORIZONTAL ? ideal.width : ideal.height));
    *minimumBaseline = -1;
    *naturalBaseline = -1;
}

// The order matters: scale and size go into the host first, because syncLeaves reads frames from
// the tree they lay out. Leaves are allocated last, from the frames that sync has just stored.
static void quorin_host_widget_size_allocate(GtkWidget* widget, int width, int height, int) {
    auto& state = stateOf(widget);
    quorin::ui::followScale(widget);
    state.host.setSize({static_cast<double>(width), static_cast<double>(height)});
    quorin::ui::syncLeaves(widget);
    quorin::ui::syncAccessible(widget);
    for (const auto& [identity, leaf] : state.leaves) {
        int minimumHeight = 0;
        // GTK does not accept an allocation below a widget's minimum. If the frame is 14 high and
        // the GtkText needs 19, it gets 19 and reaches below the frame, since its origin stays at
        // the frame's top.
        gtk_widget_measure(leaf.widget, GTK_ORIENTATION_VERTICAL, -1, &minimumHeight, nullptr, nullptr,
                           nullptr);
        // Placed by a transform, so that a fractional offset moves the leaf with the drawing.
        graphene_point_t origin;
        graphene_point_init(&origin, static_cast<float>(leaf.frame.minX()),
                            static_cast<float>(leaf.frame.minY()));
        // gtk_widget_allocate takes ownership of the transform, so it is not released here. The
        // size is rounded to whole pixels while the position keeps its fraction.
        gtk_widget_allocate(leaf.widget, static_cast<int>(std::lround(leaf.frame.width())),
                            std::max(static_cast<int>(std::lround(leaf.frame.height())), minimumHeight), -1,
                            gsk_transform_translate(nullptr, &origin));
    }
    for (const auto& [identity, editor] : state.editors) {
        graphene_point_t origin;
        graphene_point_init(&origin, static_cast<float>(editor.frame.minX()),
                            static_cast<float>(editor.frame.minY()));
        gtk_widget_allocate(editor.scroller, static_cast<int>(std::lround(editor.frame.width())),
                            static_cast<int>(std::lround(editor.frame.height())), -1,
                            gsk_transform_translate(nullptr, &origin));
    }
}

// Draws the tree first and the leaves over it, so entries and editors appear on top of the field
// drawn around them. A widget with its own snapshot has to snapshot its children itself.
static void quorin_host_widget_snapshot(GtkWidget* widget, GtkSnapshot* snapshot) {
    auto& state = stateOf(widget);
    // Leaves are placed in size_allocate and not here, so a tree with a pending update also asks
    // for an allocation that brings them back in step with the drawing.
    if (state.host.needsUpdate()) gtk_widget_queue_allocate(widget);
    if (const auto node = quorin::ui::toRenderNode(state.host.draw()))
        gtk_snapshot_append_node(snapshot, node.get());
    for (const auto& [identity, leaf] : state.leaves)
        gtk_widget_snapshot_child(widget, leaf.widget, snapshot);
    for (const auto& [identity, editor] : state.editors)
        gtk_widget_snapshot_child(widget, editor.scroller, snapshot);
}

static void quorin_host_widget_follow_window(GtkWindow* window, GParamSpec*, gpointer data) {
    stateOf(GTK_WIDGET(data)).host.setActive(gtk_window_is_active(window));
}

static void quorin_host_widget_root(GtkWidget* widget) {
    // Chains up first so that the parent class finishes its own rooting before the window is used.
    GTK_WIDGET_CLASS(quorin_host_widget_parent_class)->root(widget);
    auto& state = stateOf(widget);
    GtkRoot* root = gtk_widget_get_root(widget);
    // A root need not be a GtkWindow; then there is no activity to follow, and window stays null
    // for unroot to see.
    if (!GTK_IS_WINDOW(root)) return;
    state.window = GTK_WINDOW(root);
    state.activeHandler = g_signal_connect(state.window, "notify::is-active",
                                           G_CALLBACK(quorin_host_widget_follow_window), widget);
    // Called once by hand because the signal reports changes, not the value the window has when
    // the widget joins it.
    quorin_host_widget_follow_window(state.window, nullptr, widget);
}

static void quorin_host_widget_unroot(GtkWidget* widget) {
    auto& state = stateOf(widget);
    // Without the disconnect, the old window would go on calling back into a widget that has moved
    // elsewhere or been destroyed. The null check covers a root that was no window.
    if (state.window) g_signal_handler_disconnect(state.window, state.activeHandler);
    state.window = nullptr;
    state.activeHandler = 0;
    GTK_WIDGET_CLASS(quorin_host_widget_parent_class)->unroot(widget);
}

static void quorin_host_widget_dispose(GObject* object) {
    auto* self = QUORIN_HOST_WIDGET(object);
    // GObject may run dispose more than once, and a widget can be disposed before makeHostWidget
    // gave it a state; both cases go straight to the parent class.
    if (self->state) {
        // Both callbacks are removed before the teardown, so that nothing done below can move the
        // keyboard focus or start a new tick callback on a widget being destroyed.
        self->state->host.setFocusHandler({});
        self->state->host.setFrameRequester({});
        if (self->state->tick) gtk_widget_remove_tick_callback(GTK_WIDGET(object), self->state->tick);
        // GTK expects a widget to unparent its children by the time it is disposed. This happens
        // while the state still exists, because focus leaving a child can run handlers that call
        // stateOf.
        for (auto& [identity, leaf] : self->state->leaves)
            gtk_widget_unparent(leaf.widget);
        for (auto& [identity, editor] : self->state->editors)
            quorin::ui::dropEditor(editor);
        delete self->state;
        self->state = nullptr;
    }
    G_OBJECT_CLASS(quorin_host_widget_parent_class)->dispose(object);
}

static void quorin_host_widget_class_init(QuorinHostWidgetClass* klass) {
    GTK_WIDGET_CLASS(klass)->measure = quorin_host_widget_measure;
    GTK_WIDGET_CLASS(klass)->size_allocate = quorin_host_widget_size_allocate;
    GTK_WIDGET_CLASS(klass)->snapshot = quorin_host_widget_snapshot;
    GTK_WIDGET_CLASS(klass)->root = quorin_host_widget_root;
    GTK_WIDGET_CLASS(klass)->unroot = quorin_host_widget_unroot;
    G_OBJECT_CLASS(klass)->dispose = quorin_host_widget_dispose;
}

static void quorin_host_widget_init(QuorinHostWidget* self) {
    self->state = nullptr;
}

namespace quorin::ui {

namespace {

// Sees every press, key and scroll on its way to the host or one of its leaves, and lets it pass.
void watchArrivingEvents(GtkWidget* widget) {
    GtkEventController* watch = gtk_event_controller_legacy_new();
    // The capture phase runs from the toplevel down, so the host sees an event before a leaf below
    // it handles it. In the bubble phase, events used by a leaf would not arrive here.
    gtk_event_controller_set_propagation_phase(watch, GTK_PHASE_CAPTURE);
    g_signal_connect(watch, "event",
                     G_CALLBACK(+[](GtkEventControllerLegacy*, GdkEvent* event, gpointer data) -> gboolean {
                         ViewHost& host = stateOf(GTK_WIDGET(data)).host;
                         switch (gdk_event_get_event_type(event)) {
                         case GDK_BUTTON_PRESS:
                             host.eventArriving(HostEvent::press);
                             break;
                         case GDK_BUTTON_RELEASE: {
                             // Calls buttonsReleased when the last held button goes up. With
                             // buttons 1 and 3 down, releasing 1 leaves button 3's mask after
                             // removing button 1's, so nothing happens; releasing 3 then leaves 0.
                             // Button n maps to the first mask shifted by n - 1, and buttons past
                             // 5 have no mask to remove.
                             constexpr int buttons = GDK_BUTTON1_MASK | GDK_BUTTON2_MASK | GDK_BUTTON3_MASK |
                                                     GDK_BUTTON4_MASK | GDK_BUTTON5_MASK;
                             const guint button = gdk_button_event_get_button(event);
                             const int released =
                                 button >= 1 && button <= 5 ? GDK_BUTTON1_MASK << (button - 1) : 0;
                             // The state still holds the button going up.
                             if ((gdk_event_get_modifier_state(event) & buttons & ~released) == 0)
                                 host.buttonsReleased();
                             break;
                         }
                         case GDK_KEY_PRESS:
                             host.eventArriving(HostEvent::key);
                             break;
                         case GDK_SCROLL:
                             host.eventArriving(HostEvent::scroll);
                             break;
                         default:
                             break;
                         }
                         return GDK_EVENT_PROPAGATE;
                     }),
                     widget);
    gtk_widget_add_controller(widget, watch);
}

// Connects the input controllers to a widget whose state is already set, as their handlers call
// stateOf at once. The widget owns the controllers, so the plain widget pointer given as data
// stays valid while they can fire.
void attachControllers(GtkWidget* widget) {
    watchArrivingEvents(widget);
    GtkEventController* motion = gtk_event_controller_motion_new();
    // Entering counts as a move, since it brings the first position and a pointer that then rests
    // sends no further motion.
    g_signal_connect(motion, "enter",
                     G_CALLBACK(+[](GtkEventControllerMotion*, double x, double y, gpointer data) {
                         stateOf(GTK_WIDGET(data)).host.pointerMoved(pointOf(x, y));
                     }),
                     widget);
    g_signal_connect(motion, "motion",
                     G_CALLBACK(+[](GtkEventControllerMotion*, double x, double y, gpointer data) {
                         stateOf(GTK_WIDGET(data)).host.pointerMoved(pointOf(x, y));
                     }),
                     widget);
    g_signal_connect(motion, "leave", G_CALLBACK(+[](GtkEventControllerMotion*, gpointer data) {
                         stateOf(GTK_WIDGET(data)).host.pointerLeft();
                     }),
                     widget);
    gtk_widget_add_controller(widget, motion);

    // One gesture for press, drag and release: a separate click gesture would be cancelled once
    // the pointer moves, and its release never seen.
    GtkGesture* press = gtk_gesture_drag_new();
    g_signal_connect(press, "drag-begin", G_CALLBACK(+[](GtkGestureDrag*, double x, double y, gpointer data) {
                         // An entry's text widget keeps the keyboard through presses on views
                         // that take no focus; the tree moves it when a press focuses a view.
                         if (!leafHasFocus(GTK_WIDGET(data))) gtk_widget_grab_focus(GTK_WIDGET(data));
                         stateOf(GTK_WIDGET(data)).host.pointerPressed(pointOf(x, y));
                     }),
                     widget);
    g_signal_connect(press, "drag-update",
                     G_CALLBACK(+[](GtkGestureDrag* gesture, double dx, double dy, gpointer data) {
                         double x = 0;
                         double y = 0;
                         // The gesture reports offsets from where the press began, so the start
                         // point is added back: a start of (10, 20) with an offset of (5, -3)
                         // gives (15, 17). The release below does the same.
                         gtk_gesture_drag_get_start_point(gesture, &x, &y);
                         stateOf(GTK_WIDGET(data)).host.pointerMoved(pointOf(x + dx, y + dy));
                     }),
                     widget);
    g_signal_connect(press, "drag-end",
                     G_CALLBACK(+[](GtkGestureDrag* gesture, double dx, double dy, gpointer data) {
                         double x = 0;
                         double y = 0;
                         gtk_gesture_drag_get_start_point(gesture, &x, &y);
                         stateOf(GTK_WIDGET(data)).host.pointerReleased(pointOf(x + dx, y + dy));
                     }),
                     widget);
    gtk_widget_add_controller(widget, GTK_EVENT_CONTROLLER(press));

    // Only the release counts; a used one is claimed so that text widgets below paste nothing.
    GtkGesture* middle = gtk_gesture_click_new();
    // Restricts the gesture to the middle button, keeping it apart from the drag gesture above.
    gtk_gesture_single_set_button(GTK_GESTURE_SINGLE(middle), GDK_BUTTON_MIDDLE);
    g_signal_connect(middle, "released",
                     G_CALLBACK(+[](GtkGestureClick* gesture, int, double x, double y, gpointer data) {
                         if (stateOf(GTK_WIDGET(data)).host.middleReleased(pointOf(x, y)))
                             gtk_gesture_set_state(GTK_GESTURE(gesture), GTK_EVENT_SEQUENCE_CLAIMED);
                     }),
                     widget);
    gtk_widget_add_controller(widget, GTK_EVENT_CONTROLLER(middle));

    GtkEventController* scroll = gtk_event_controller_scroll_new(GTK_EVENT_CONTROLLER_SCROLL_BOTH_AXES);
    g_signal_connect(scroll, "scroll",
                     G_CALLBACK(+[](GtkEventControllerScroll* controller, double dx, double dy,
                                    gpointer data) -> gboolean {
                         double x = 0;
                         double y = 0;
                         GdkEvent* event =
                             gtk_event_controller_get_current_event(GTK_EVENT_CONTROLLER(controller));
                         if (event) gdk_event_get_position(event, &x, &y);
                         graphene_point_t local;
                         graphene_point_t surface;
                         graphene_point_init(&surface, static_cast<float>(x), static_cast<float>(y));
                         GtkWidget* self = GTK_WIDGET(data);
                         GtkNative* native = gtk_widget_get_native(self);
                         if (native && gtk_widget_compute_point(GTK_WIDGET(native), self, &surface, &local)) {
                             x = local.x;
                             y = local.y;
                         }
                         // The host's answer is the signal's result: true stops the scroll here,
                         // false lets it go on to a scrolling container around the host.
                         return stateOf(self).host.scrolled(pointOf(x, y), dx, dy);
                     }),
                     widget);
    gtk_widget_add_controller(widget, scroll);

    // In the default bubble phase, a leaf with the keyboard gets a key first, and the host
    // receives what the leaf did not use.
    GtkEventController* keys = gtk_event_controller_key_new();
    g_signal_connect(keys, "key-pressed",
                     G_CALLBACK(+[](GtkEventControllerKey*, guint keyval, guint, GdkModifierType mods,
                                    gpointer data) -> gboolean {
                         HostState& state = stateOf(GTK_WIDGET(data));
                         // The toolkit does not mark repeats: a key already down is repeating.
                         const bool repeat = !state.keysDown.insert(keyval).second;
                         KeyPress key;
                         key.key = keyval;
                         // Keys without a character give 0, and control characters lie below 0x20;
                         // in both cases the text stays empty and the host has the keyval to go
                         // by.
                         if (const gunichar typed = gdk_keyval_to_unicode(keyval); typed >= 0x20) {
                             // g_unichar_to_utf8 needs up to six bytes and writes no terminator,
                             // so the length it returns decides how much is taken: two bytes for
                             // é.
                             char buffer[8] = {};
                             key.text.assign(buffer,
                                             static_cast<std::size_t>(g_unichar_to_utf8(typed, buffer)));
                         }
                         key.modifiers.shift = (mods & GDK_SHIFT_MASK) != 0;
                         key.modifiers.control = (mods & GDK_CONTROL_MASK) != 0;
                         key.modifiers.alt = (mods & GDK_ALT_MASK) != 0;
                         key.modifiers.super = (mods & GDK_SUPER_MASK) != 0;
                         key.repeat = repeat;
                         return state.host.keyPressed(key);
                     }),
                     widget);
    g_signal_connect(keys, "key-released",
                     G_CALLBACK(+[](GtkEventControllerKey*, guint keyval, guint, GdkModifierType,
                                    gpointer data) { stateOf(GTK_WIDGET(data)).keysDown.erase(keyval); }),
                     widget);
    gtk_widget_add_controller(widget, keys);

    GtkEventController* focus = gtk_event_controller_focus_new();
    // A focus controller also covers the widget's descendants, so moving between the host and one
    // of its leaves does not count as leaving. focusChanged reports the host with its leaves as
    // one.
    g_signal_connect(focus, "enter", G_CALLBACK(+[](GtkEventControllerFocus*, gpointer data) {
                         stateOf(GTK_WIDGET(data)).host.focusChanged(true);
                     }),
                     widget);
    g_signal_connect(focus, "leave", G_CALLBACK(+[](GtkEventControllerFocus*, gpointer data) {
                         HostState& state = stateOf(GTK_WIDGET(data));
                         // Releases that happen while the focus is elsewhere are not delivered
                         // here. Keys left in the set would make their next real press look like a
                         // repeat.
                         state.keysDown.clear();
                         state.host.focusChanged(false);
                     }),
                     widget);
    gtk_widget_add_controller(widget, focus);
}

} // namespace

// Creates the widget and ties it to a new ViewHost. The result carries GTK's usual floating
// reference, which the container it is added to takes over.
GtkWidget* makeHostWidget(std::function<View()> body, std::shared_ptr<TimerClock> clock) {
    registerRenderNodeTypes();
    GtkWidget* widget = GTK_WIDGET(g_object_new(QUORIN_TYPE_HOST_WIDGET, nullptr));
    auto* state = new HostState(std::move(body), std::move(clock));
    // Set before any handler is connected or installed, because they all reach the host through
    // stateOf, which does not check for null.
    QUORIN_HOST_WIDGET(widget)->state = state;
    state->host.context()->placesLeaves = true;
    // The handlers capture the widget without taking a reference; one would form a cycle, since
    // the widget owns the state that owns them. The allocation is queued because size_allocate is
    // where the accessible element is chosen from the focus.
    state->host.setFocusHandler([widget](const std::optional<std::string>& identity) {
        moveKeyboardFocus(widget, identity);
        gtk_widget_queue_allocate(widget);
    });
    state->host.setFrameRequester([widget] {
        HostState& held = stateOf(widget);
        // One tick callback at a time: further requests while it runs are covered by it. When
        // frameTick returns false the id is reset to 0, so a later request can start a new one and
        // dispose does not remove a callback already gone.
        if (held.tick) return;
        held.tick = gtk_widget_add_tick_callback(
            widget,
            +[](GtkWidget* self, GdkFrameClock*, gpointer) -> gboolean {
                HostState& ticking = stateOf(self);
                if (ticking.host.frameTick()) return G_SOURCE_CONTINUE;
                ticking.tick = 0;
                return G_SOURCE_REMOVE;
            },
            nullptr, nullptr);
    });
    state->host.setRedrawHandler([widget] {
        // Redrawing alone would leave the text leaves and accessible properties behind, as both
        // are synced during allocation.
        gtk_widget_queue_allocate(widget);
        gtk_widget_queue_draw(widget);
    });
    g_signal_connect(widget, "notify::scale-factor",
                     G_CALLBACK(+[](GtkWidget* self, GParamSpec*, gpointer) { followScale(self); }), nullptr);
    gtk_widget_set_focusable(widget, TRUE);
    // Clips drawing and leaves to the host's bounds. This is needed because the minimum size of 0
    // lets the host be smaller than its content.
    gtk_widget_set_overflow(widget, GTK_OVERFLOW_HIDDEN);
    attachControllers(widget);
    return widget;
}

// The checked way in for callers with an arbitrary widget: null for a null pointer, a widget of
// another type, or a host whose state has not been set or is already gone. The returned host
// belongs to the widget and must not be kept past its dispose.
ViewHost* hostOf(GtkWidget* widget) {
    if (!widget || !G_TYPE_CHECK_INSTANCE_TYPE(widget, QUORIN_TYPE_HOST_WIDGET)) return nullptr;
    HostState* state = QUORIN_HOST_WIDGET(widget)->state;
    return state ? &state->host : nullptr;
}

// Looks up by the entry's or editor's own identity, not that of the focusable view holding its
// focus. For an editor it gives the text view and not the scrolled window around it. Null means no
// host or no such leaf, including one whose first allocation has yet to come.
GtkWidget* textLeafOf(GtkWidget* widget, const std::string& identity) {
    if (!hostOf(widget)) return nullptr;
    const auto& leaves = stateOf(widget).leaves;
    const auto found = leaves.find(identity);
    if (found != leaves.end()) return found->second.widget;
    const auto& editors = stateOf(widget).editors;
    const auto editor = editors.find(identity);
    return editor == editors.end() ? nullptr : editor->second.view;
}

} // namespace quorin::ui
