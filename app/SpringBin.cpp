/*
 * A GTK widget that draws its one child scaled about the middle of its top edge. springBinGrow
 * sets the first scale and installs a tick callback; on each frame springStep works out the next
 * scale and asks for a redraw, and the snapshot applies it. Only the drawing is scaled: the bin
 * layout still gives the child its full size.
 */
#include "app/SpringBin.hpp"

#include <optional>

namespace quorin {
namespace {

// The parent instance must stay the first field, since the casts between widget and bin rely on
// it. GObject allocates this memory without running C++ constructors, so the optional lives on the
// heap, made in init and deleted in dispose.
struct SpringBin {
    GtkWidget parent;
    GtkWidget* child;
    double from;
    double scale;
    // Frame time of the first tick in microseconds; 0 until that tick has come.
    gint64 start;
    guint tick;
    std::optional<ui::Animation>* animation;
};

struct SpringBinClass {
    GtkWidgetClass parent;
};

G_DEFINE_TYPE(SpringBin, spring_bin, GTK_TYPE_WIDGET)

void springBinSnapshot(GtkWidget* widget, GtkSnapshot* snapshot) {
    auto* bin = reinterpret_cast<SpringBin*>(widget);
    if (!bin->child) return;
    if (bin->scale == 1) {
        gtk_widget_snapshot_child(widget, bin->child, snapshot);
        return;
    }
    const auto middle = static_cast<float>(gtk_widget_get_width(widget)) / 2;
    const graphene_point_t toPivot{middle, 0};
    const graphene_point_t back{-middle, 0};
    gtk_snapshot_save(snapshot);
    // The last transform reaches the child first: move the pivot to the origin, scale, move back.
    // With width 300 and scale 0.5, the edges at 0 and 300 are drawn at 75 and 225, while the top
    // stays at 0.
    gtk_snapshot_translate(snapshot, &toPivot);
    gtk_snapshot_scale(snapshot, static_cast<float>(bin->scale), static_cast<float>(bin->scale));
    gtk_snapshot_translate(snapshot, &back);
    gtk_widget_snapshot_child(widget, bin->child, snapshot);
    gtk_snapshot_restore(snapshot);
}

void stopTick(SpringBin* bin) {
    if (bin->tick) gtk_widget_remove_tick_callback(&bin->parent, bin->tick);
    bin->tick = 0;
}

// Dispose can run more than once, so each resource is cleared once released.
void springBinDispose(GObject* object) {
    auto* bin = reinterpret_cast<SpringBin*>(object);
    stopTick(bin);
    if (bin->child) gtk_widget_unparent(bin->child);
    bin->child = nullptr;
    delete bin->animation;
    bin->animation = nullptr;
    G_OBJECT_CLASS(spring_bin_parent_class)->dispose(object);
}

void spring_bin_class_init(SpringBinClass* type) {
    G_OBJECT_CLASS(type)->dispose = springBinDispose;
    GTK_WIDGET_CLASS(type)->snapshot = springBinSnapshot;
    gtk_widget_class_set_layout_manager_type(GTK_WIDGET_CLASS(type), GTK_TYPE_BIN_LAYOUT);
}

void spring_bin_init(SpringBin* bin) {
    bin->child = nullptr;
    bin->from = 1;
    bin->scale = 1;
    bin->start = 0;
    bin->tick = 0;
    bin->animation = new std::optional<ui::Animation>();
}

gboolean springStep(GtkWidget* widget, GdkFrameClock* clock, gpointer) {
    auto* bin = reinterpret_cast<SpringBin*>(widget);
    if (!*bin->animation) return G_SOURCE_REMOVE;
    const auto& animation = **bin->animation;
    // Time counts from the first frame, so a delay before it does not skip part of the growth.
    if (!bin->start) bin->start = gdk_frame_clock_get_frame_time(clock);
    const double seconds = double(gdk_frame_clock_get_frame_time(clock) - bin->start) / G_USEC_PER_SEC;
    const bool finished = animation.isFinished(seconds);
    // From 0.8, a progress of 0.5 gives 0.9. The end is set to exactly 1, which the snapshot
    // compares against to draw without a transform.
    bin->scale = finished ? 1.0 : bin->from + (1 - bin->from) * animation.progress(seconds);
    gtk_widget_queue_draw(widget);
    if (!finished) return G_SOURCE_CONTINUE;
    // GTK drops the callback on the return below; a kept id would make stopTick remove it a second
    // time.
    bin->tick = 0;
    return G_SOURCE_REMOVE;
}

} // namespace

GtkWidget* springBinNew(GtkWidget* child) {
    auto* bin = reinterpret_cast<SpringBin*>(g_object_new(spring_bin_get_type(), nullptr));
    bin->child = child;
    gtk_widget_set_parent(child, &bin->parent);
    return &bin->parent;
}

void springBinGrow(GtkWidget* widget, double from, ui::Animation animation) {
    auto* bin = reinterpret_cast<SpringBin*>(widget);
    // A growth still running is stopped first, so two callbacks never drive the same bin.
    stopTick(bin);
    *bin->animation = std::move(animation);
    bin->from = from;
    bin->scale = from;
    bin->start = 0;
    bin->tick = gtk_widget_add_tick_callback(widget, springStep, nullptr, nullptr);
    gtk_widget_queue_draw(widget);
}

double springBinScale(GtkWidget* widget) {
    return reinterpret_cast<SpringBin*>(widget)->scale;
}

} // namespace quorin
