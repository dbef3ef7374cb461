#include "ui/HostWidget.hpp"

#include "ui/Accessibility.hpp"
#include "ui/RenderNodes.hpp"
#include "ui/TextEntry.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>

namespace quorin::ui {

namespace {

struct TextLeaf {
    GtkWidget* widget = nullptr;
    std::shared_ptr<Binding<std::string>> binding;
    Rect frame;
    // The view that holds the tree's focus for this entry.
    std::string focusIdentity;
};

struct HostState {
    HostState(std::function<View()> body, std::shared_ptr<TimerClock> clock)
        : host(std::move(body), std::move(clock)) {}

    ViewHost host;
    std::map<std::string, TextLeaf> leaves;
    std::set<unsigned> keysDown;
    // The toplevel whose activity the host follows, while the widget is in one.
    GtkWindow* window = nullptr;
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
    GtkWidget parent;
    quorin::ui::HostState* state;
};

G_DEFINE_TYPE(QuorinHostWidget, quorin_host_widget, GTK_TYPE_WIDGET)

namespace quorin::ui {

namespace {

HostState& stateOf(GtkWidget* widget) {
    return *QUORIN_HOST_WIDGET(widget)->state;
}

// The leaf sets its text as the entry's environment would: face, size, tracking and ink.
void styleLeaf(GtkWidget* leaf, const Environment& environment) {
    PangoAttrList* attributes = pango_attr_list_new();
    const Font& font = environment.font;
    pango_attr_list_insert(attributes, pango_attr_family_new(font.family.c_str()));
    pango_attr_list_insert(
        attributes, pango_attr_size_new_absolute(static_cast<int>(std::lround(font.size * PANGO_SCALE))));
    pango_attr_list_insert(attributes,
                           pango_attr_weight_new(static_cast<PangoWeight>(std::lround(font.weight))));
    pango_attr_list_insert(attributes,
                           pango_attr_style_new(font.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL));
    pango_attr_list_insert(attributes, pango_attr_letter_spacing_new(static_cast<int>(
                                           std::lround(environment.tracking * PANGO_SCALE))));
    const Color& ink = environment.foreground;
    const auto channel = [](double value) {
        return static_cast<guint16>(std::lround(std::clamp(value, 0.0, 255.0) * 257));
    };
    pango_attr_list_insert(
        attributes, pango_attr_foreground_new(channel(ink.red), channel(ink.green), channel(ink.blue)));
    pango_attr_list_insert(attributes, pango_attr_foreground_alpha_new(static_cast<guint16>(
                                           std::lround(std::clamp(ink.alpha, 0.0, 1.0) * 65535))));
    gtk_text_set_attributes(GTK_TEXT(leaf), attributes);
    pango_attr_list_unref(attributes);
}

// Leaves draw no frame or background of their own: the tree draws the field around them.
void addLeafStyle(GtkWidget* leaf) {
    static GtkCssProvider* provider = [] {
        GtkCssProvider* made = gtk_css_provider_new();
        gtk_css_provider_load_from_data(made,
                                        "text.quorin-leaf { background: none; border: none; box-shadow: none;"
                                        " outline: none; }",
                                        -1);
        return made;
    }();
    GdkDisplay* display = gtk_widget_get_display(leaf);
    if (!g_object_get_data(G_OBJECT(display), "quorin-leaf-style")) {
        gtk_style_context_add_provider_for_display(display, GTK_STYLE_PROVIDER(provider),
                                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
        g_object_set_data(G_OBJECT(display), "quorin-leaf-style", provider);
    }
    gtk_widget_add_css_class(leaf, "quorin-leaf");
}

const TextLeaf* leafOfWidget(HostState& state, GtkWidget* leafWidget) {
    for (const auto& [identity, leaf] : state.leaves)
        if (leaf.widget == leafWidget) return &leaf;
    return nullptr;
}

// A leaf taking the keyboard focus gives the tree's focus to its entry; losing it to anything
// but another view of the tree takes it away.
void followLeafFocus(GtkWidget* widget, GtkWidget* leafWidget) {
    GtkEventController* focus = gtk_event_controller_focus_new();
    g_signal_connect(focus, "enter", G_CALLBACK(+[](GtkEventControllerFocus* controller, gpointer data) {
                         HostState& state = stateOf(GTK_WIDGET(data));
                         GtkWidget* self = gtk_event_controller_get_widget(GTK_EVENT_CONTROLLER(controller));
                         if (const TextLeaf* leaf = leafOfWidget(state, self))
                             state.host.focus(leaf->focusIdentity);
                     }),
                     widget);
    g_signal_connect(focus, "leave", G_CALLBACK(+[](GtkEventControllerFocus* controller, gpointer data) {
                         HostState& state = stateOf(GTK_WIDGET(data));
                         GtkWidget* self = gtk_event_controller_get_widget(GTK_EVENT_CONTROLLER(controller));
                         const TextLeaf* leaf = leafOfWidget(state, self);
                         if (leaf && state.host.focusedIdentity() == leaf->focusIdentity)
                             state.host.focus(std::nullopt);
                     }),
                     widget);
    gtk_widget_add_controller(leafWidget, focus);
}

// The toolkit's focus follows the tree's: onto an entry's leaf, or back to the host itself.
void moveKeyboardFocus(GtkWidget* widget, const std::optional<std::string>& identity) {
    HostState& state = stateOf(widget);
    if (identity)
        for (const auto& [key, leaf] : state.leaves)
            if (leaf.focusIdentity == *identity) {
                if (!gtk_widget_is_focus(leaf.widget)) gtk_widget_grab_focus(leaf.widget);
                return;
            }
    GtkRoot* root = gtk_widget_get_root(widget);
    GtkWidget* current = root ? gtk_root_get_focus(root) : nullptr;
    if (current && current != widget && gtk_widget_is_ancestor(current, widget))
        gtk_widget_grab_focus(widget);
}

// Puts a GtkText over every entry of the tree, keeps its text and the binding in step, and
// takes away those whose entry went.
void syncLeaves(GtkWidget* widget) {
    HostState& state = stateOf(widget);
    std::set<std::string> present;
    // `owner` is the nearest focusable view above, which holds the focus for an entry inside it.
    std::function<void(const Placed&, const Placed*)> visit = [&](const Placed& placed, const Placed* owner) {
        if (const TextEntryNode* entry = textEntryOf(placed)) {
            present.insert(placed.identity);
            auto [found, added] = state.leaves.try_emplace(placed.identity);
            TextLeaf& leaf = found->second;
            if (added) {
                leaf.widget = gtk_text_new();
                addLeafStyle(leaf.widget);
                leaf.binding = std::make_shared<Binding<std::string>>(entry->binding());
                gtk_widget_set_parent(leaf.widget, widget);
                followLeafFocus(widget, leaf.widget);
                g_signal_connect_data(
                    leaf.widget, "changed", G_CALLBACK(+[](GtkEditable* editable, gpointer data) {
                        const auto* binding = static_cast<std::shared_ptr<Binding<std::string>>*>(data);
                        const std::string typed = gtk_editable_get_text(editable);
                        if ((*binding)->get() != typed) (*binding)->set(typed);
                    }),
                    new std::shared_ptr<Binding<std::string>>(leaf.binding),
                    +[](gpointer data, GClosure*) {
                        delete static_cast<std::shared_ptr<Binding<std::string>>*>(data);
                    },
                    GConnectFlags{});
            }
            *leaf.binding = entry->binding();
            styleLeaf(leaf.widget, placed.environment);
            gtk_text_set_placeholder_text(GTK_TEXT(leaf.widget), entry->placeholderText().c_str());
            const std::string wanted = leaf.binding->get();
            if (wanted != gtk_editable_get_text(GTK_EDITABLE(leaf.widget)))
                gtk_editable_set_text(GTK_EDITABLE(leaf.widget), wanted.c_str());
            leaf.frame = placed.frame;
            leaf.focusIdentity = owner ? owner->identity : placed.identity;
        }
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
        gtk_widget_unparent(it->second.widget);
        it = state.leaves.erase(it);
    }
}

// GTK 4.8 lets a widget expose only itself: the host reads as the element in focus, or its
// only one, and other elements and the adjust actions stay in the tree.
void syncAccessible(GtkWidget* widget) {
    HostState& state = stateOf(widget);
    GtkAccessible* accessible = GTK_ACCESSIBLE(widget);
    const auto element = exposedElement(state.host.tree(), state.host.focusedIdentity());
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

Point pointOf(double x, double y) {
    return {x, y};
}

} // namespace

} // namespace quorin::ui

using quorin::ui::stateOf;

static void quorin_host_widget_measure(GtkWidget* widget, GtkOrientation orientation, int, int* minimum,
                                       int* natural, int* minimumBaseline, int* naturalBaseline) {
    const quorin::ui::Size ideal = stateOf(widget).host.idealSize();
    *minimum = 0;
    *natural =
        static_cast<int>(std::ceil(orientation == GTK_ORIENTATION_HORIZONTAL ? ideal.width : ideal.height));
    *minimumBaseline = -1;
    *naturalBaseline = -1;
}

static void quorin_host_widget_size_allocate(GtkWidget* widget, int width, int height, int) {
    auto& state = stateOf(widget);
    state.host.setSize({static_cast<double>(width), static_cast<double>(height)});
    quorin::ui::syncLeaves(widget);
    quorin::ui::syncAccessible(widget);
    for (const auto& [identity, leaf] : state.leaves) {
        int minimumHeight = 0;
        gtk_widget_measure(leaf.widget, GTK_ORIENTATION_VERTICAL, -1, &minimumHeight, nullptr, nullptr,
                           nullptr);
        // Placed by a transform, so that a fractional offset moves the leaf with the drawing.
        graphene_point_t origin;
        graphene_point_init(&origin, static_cast<float>(leaf.frame.minX()),
                            static_cast<float>(leaf.frame.minY()));
        gtk_widget_allocate(leaf.widget, static_cast<int>(std::lround(leaf.frame.width())),
                            std::max(static_cast<int>(std::lround(leaf.frame.height())), minimumHeight), -1,
                            gsk_transform_translate(nullptr, &origin));
    }
}

static void quorin_host_widget_snapshot(GtkWidget* widget, GtkSnapshot* snapshot) {
    auto& state = stateOf(widget);
    if (state.host.needsUpdate()) gtk_widget_queue_allocate(widget);
    if (const auto node = quorin::ui::toRenderNode(state.host.draw()))
        gtk_snapshot_append_node(snapshot, node.get());
    for (const auto& [identity, leaf] : state.leaves)
        gtk_widget_snapshot_child(widget, leaf.widget, snapshot);
}

static void quorin_host_widget_follow_window(GtkWindow* window, GParamSpec*, gpointer data) {
    stateOf(GTK_WIDGET(data)).host.setActive(gtk_window_is_active(window));
}

static void quorin_host_widget_root(GtkWidget* widget) {
    GTK_WIDGET_CLASS(quorin_host_widget_parent_class)->root(widget);
    auto& state = stateOf(widget);
    GtkRoot* root = gtk_widget_get_root(widget);
    if (!GTK_IS_WINDOW(root)) return;
    state.window = GTK_WINDOW(root);
    state.activeHandler = g_signal_connect(state.window, "notify::is-active",
                                           G_CALLBACK(quorin_host_widget_follow_window), widget);
    quorin_host_widget_follow_window(state.window, nullptr, widget);
}

static void quorin_host_widget_unroot(GtkWidget* widget) {
    auto& state = stateOf(widget);
    if (state.window) g_signal_handler_disconnect(state.window, state.activeHandler);
    state.window = nullptr;
    state.activeHandler = 0;
    GTK_WIDGET_CLASS(quorin_host_widget_parent_class)->unroot(widget);
}

static void quorin_host_widget_dispose(GObject* object) {
    auto* self = QUORIN_HOST_WIDGET(object);
    if (self->state) {
        self->state->host.setFocusHandler({});
        self->state->host.setFrameRequester({});
        if (self->state->tick) gtk_widget_remove_tick_callback(GTK_WIDGET(object), self->state->tick);
        for (auto& [identity, leaf] : self->state->leaves)
            gtk_widget_unparent(leaf.widget);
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
    gtk_event_controller_set_propagation_phase(watch, GTK_PHASE_CAPTURE);
    g_signal_connect(watch, "event",
                     G_CALLBACK(+[](GtkEventControllerLegacy*, GdkEvent* event, gpointer data) -> gboolean {
                         ViewHost& host = stateOf(GTK_WIDGET(data)).host;
                         switch (gdk_event_get_event_type(event)) {
                         case GDK_BUTTON_PRESS:
                             host.eventArriving(HostEvent::press);
                             break;
                         case GDK_BUTTON_RELEASE: {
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

void attachControllers(GtkWidget* widget) {
    watchArrivingEvents(widget);
    GtkEventController* motion = gtk_event_controller_motion_new();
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
                         gtk_widget_grab_focus(GTK_WIDGET(data));
                         stateOf(GTK_WIDGET(data)).host.pointerPressed(pointOf(x, y));
                     }),
                     widget);
    g_signal_connect(press, "drag-update",
                     G_CALLBACK(+[](GtkGestureDrag* gesture, double dx, double dy, gpointer data) {
                         double x = 0;
                         double y = 0;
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
                         return stateOf(self).host.scrolled(pointOf(x, y), dx, dy);
                     }),
                     widget);
    gtk_widget_add_controller(widget, scroll);

    GtkEventController* keys = gtk_event_controller_key_new();
    g_signal_connect(keys, "key-pressed",
                     G_CALLBACK(+[](GtkEventControllerKey*, guint keyval, guint, GdkModifierType mods,
                                    gpointer data) -> gboolean {
                         HostState& state = stateOf(GTK_WIDGET(data));
                         // The toolkit does not mark repeats: a key already down is repeating.
                         const bool repeat = !state.keysDown.insert(keyval).second;
                         KeyPress key;
                         key.key = keyval;
                         if (const gunichar typed = gdk_keyval_to_unicode(keyval); typed >= 0x20) {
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
    g_signal_connect(focus, "enter", G_CALLBACK(+[](GtkEventControllerFocus*, gpointer data) {
                         stateOf(GTK_WIDGET(data)).host.focusChanged(true);
                     }),
                     widget);
    g_signal_connect(focus, "leave", G_CALLBACK(+[](GtkEventControllerFocus*, gpointer data) {
                         HostState& state = stateOf(GTK_WIDGET(data));
                         state.keysDown.clear();
                         state.host.focusChanged(false);
                     }),
                     widget);
    gtk_widget_add_controller(widget, focus);
}

} // namespace

GtkWidget* makeHostWidget(std::function<View()> body, std::shared_ptr<TimerClock> clock) {
    registerRenderNodeTypes();
    GtkWidget* widget = GTK_WIDGET(g_object_new(QUORIN_TYPE_HOST_WIDGET, nullptr));
    auto* state = new HostState(std::move(body), std::move(clock));
    QUORIN_HOST_WIDGET(widget)->state = state;
    state->host.context()->placesLeaves = true;
    state->host.setFocusHandler([widget](const std::optional<std::string>& identity) {
        moveKeyboardFocus(widget, identity);
        gtk_widget_queue_allocate(widget);
    });
    state->host.setFrameRequester([widget] {
        HostState& held = stateOf(widget);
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
        gtk_widget_queue_allocate(widget);
        gtk_widget_queue_draw(widget);
    });
    gtk_widget_set_focusable(widget, TRUE);
    gtk_widget_set_overflow(widget, GTK_OVERFLOW_HIDDEN);
    attachControllers(widget);
    return widget;
}

ViewHost* hostOf(GtkWidget* widget) {
    if (!widget || !G_TYPE_CHECK_INSTANCE_TYPE(widget, QUORIN_TYPE_HOST_WIDGET)) return nullptr;
    HostState* state = QUORIN_HOST_WIDGET(widget)->state;
    return state ? &state->host : nullptr;
}

GtkWidget* textLeafOf(GtkWidget* widget, const std::string& identity) {
    if (!hostOf(widget)) return nullptr;
    const auto& leaves = stateOf(widget).leaves;
    const auto found = leaves.find(identity);
    return found == leaves.end() ? nullptr : found->second.widget;
}

} // namespace quorin::ui
