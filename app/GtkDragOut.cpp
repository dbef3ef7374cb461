/*
 * Starts desktop drags from a web view and makes the dragged files only when a drop target reads
 * them. Controllers attached to each view record the press and its movement; begin() then hands
 * GDK a QuorinDragContent whose stage function makes the files on the first read. Later reads
 * reuse the finished list. Once the drag ends, dragEnded() sends the page the button release that
 * the drag kept from it. One Press is shared by all attached views, so the newest press replaces
 * the one before.
 */
#include "app/GtkDragOut.hpp"

#include "platform/Log.hpp"
#include "platform/WebKitWebView.hpp"

#include <gtk/gtk.h>

#include <cmath>
#include <functional>
#include <optional>
#include <vector>

namespace {

using Stage = std::function<void(std::function<void(std::vector<std::filesystem::path>)>)>;

// The content of one drag: its file list, made by the first read and kept for later ones.
struct ContentState {
    // Must call its callback exactly once: staged() gives up the reference that writeContent()
    // took for it, and the waiting reads finish only there.
    Stage stage;
    std::optional<std::string> uriList;
    bool staging = false;
    // Reads waiting for the files.
    std::vector<GTask*> reads;
};

} // namespace

G_DECLARE_FINAL_TYPE(QuorinDragContent, quorin_drag_content, QUORIN, DRAG_CONTENT, GdkContentProvider)

struct _QuorinDragContent {
    GdkContentProvider parent;
    // GObject allocates this struct without running C++ constructors, so the C++ members live
    // behind a pointer that init creates and finalize deletes.
    ContentState* state;
};

G_DEFINE_FINAL_TYPE(QuorinDragContent, quorin_drag_content, GDK_TYPE_CONTENT_PROVIDER)

namespace {

constexpr const char* uriListType = "text/uri-list";
// How far the pointer moves with the button held before a press becomes a drag.
constexpr double dragDistance = 8;

const quorin::Log dragLog("com.quorin.desktop", "drag-out");

void written(GObject* stream, GAsyncResult* result, gpointer data) {
    auto* task = static_cast<GTask*>(data);
    GError* error = nullptr;
    if (g_output_stream_write_all_finish(G_OUTPUT_STREAM(stream), result, nullptr, &error))
        g_task_return_boolean(task, TRUE);
    else
        g_task_return_error(task, error);
    g_object_unref(task);
}

// The stream writes from the list's own memory without copying it. That holds because the task
// keeps its provider alive, the provider owns the list, and a list once set is not changed.
void writeList(GTask* task, const std::string& list) {
    auto* stream = G_OUTPUT_STREAM(g_task_get_task_data(task));
    g_output_stream_write_all_async(stream, list.data(), list.size(), g_task_get_priority(task),
                                    g_task_get_cancellable(task), written, task);
}

// Each path becomes one URI line ended by CR LF, with a space written as %20. A path that gives no
// URI, such as a relative one, is left out.
std::string uriListOf(const std::vector<std::filesystem::path>& paths) {
    std::string list;
    for (const auto& path : paths) {
        gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
        if (!uri) continue;
        list += uri;
        list += "\r\n";
        g_free(uri);
    }
    return list;
}

void staged(QuorinDragContent* content, std::vector<std::filesystem::path> paths) {
    auto* state = content->state;
    state->staging = false;
    auto reads = std::exchange(state->reads, {});
    if (paths.empty()) {
        // Not kept: a later read asks again.
        for (auto* task : reads) {
            g_task_return_new_error(task, G_IO_ERROR, G_IO_ERROR_FAILED, "Quorin couldn't write the note.");
            g_object_unref(task);
        }
    } else {
        state->uriList = uriListOf(paths);
        for (auto* task : reads)
            writeList(task, *state->uriList);
    }
    // Balances the reference writeContent() took; it comes last because it may free the content
    // and its list.
    g_object_unref(content);
}

GdkContentFormats* contentFormats(GdkContentProvider*) {
    const char* types[] = {uriListType};
    return gdk_content_formats_new(types, 1);
}

void writeContent(GdkContentProvider* provider, const char* mimeType, GOutputStream* stream, int priority,
                  GCancellable* cancellable, GAsyncReadyCallback callback, gpointer data) {
    auto* content = QUORIN_DRAG_CONTENT(provider);
    auto* task = g_task_new(provider, cancellable, callback, data);
    g_task_set_priority(task, priority);
    g_task_set_source_tag(task, reinterpret_cast<gpointer>(writeContent));
    if (g_strcmp0(mimeType, uriListType) != 0) {
        g_task_return_new_error(task, G_IO_ERROR, G_IO_ERROR_NOT_SUPPORTED, "Only file lists are offered.");
        g_object_unref(task);
        return;
    }
    g_task_set_task_data(task, g_object_ref(stream), g_object_unref);
    auto* state = content->state;
    if (state->uriList) {
        writeList(task, *state->uriList);
        return;
    }
    // Queued before staging starts, because a stage function may call back at once, as the one in
    // textContent() does, and staged() must find the read here.
    state->reads.push_back(task);
    if (std::exchange(state->staging, true)) return;
    // The callback holds only a plain pointer, so this reference keeps the content alive until
    // staged() runs.
    g_object_ref(content);
    state->stage([content](std::vector<std::filesystem::path> paths) { staged(content, std::move(paths)); });
}

gboolean writeContentFinish(GdkContentProvider*, GAsyncResult* result, GError** error) {
    return g_task_propagate_boolean(G_TASK(result), error);
}

} // namespace

static void quorin_drag_content_finalize(GObject* object) {
    delete QUORIN_DRAG_CONTENT(object)->state;
    G_OBJECT_CLASS(quorin_drag_content_parent_class)->finalize(object);
}

static void quorin_drag_content_class_init(QuorinDragContentClass* klass) {
    G_OBJECT_CLASS(klass)->finalize = quorin_drag_content_finalize;
    auto* provider = GDK_CONTENT_PROVIDER_CLASS(klass);
    provider->ref_formats = contentFormats;
    provider->write_mime_type_async = writeContent;
    provider->write_mime_type_finish = writeContentFinish;
}

static void quorin_drag_content_init(QuorinDragContent* content) {
    content->state = new ContentState();
}

namespace quorin {
namespace {

GdkContentProvider* makeContent(Stage stage) {
    auto* content = QUORIN_DRAG_CONTENT(g_object_new(quorin_drag_content_get_type(), nullptr));
    content->state->stage = std::move(stage);
    return GDK_CONTENT_PROVIDER(content);
}

GtkWidget* widgetOf(const QuorinWebView& view) {
    auto* web = dynamic_cast<WebKitWebView*>(&view.view());
    return web ? web->widget() : nullptr;
}

// A point of the native's surface in the widget's coordinates.
std::optional<graphene_point_t> inWidget(GtkWidget* widget, double x, double y) {
    auto* native = gtk_widget_get_native(widget);
    if (!native) return std::nullopt;
    // The native's content may start inside its surface, past the window's shadow. With an offset
    // of (14, 12) the surface point (214, 162) is (200, 150) in the native, and (200, 100) in a
    // widget placed at (0, 50).
    double nx = 0, ny = 0;
    gtk_native_get_surface_transform(native, &nx, &ny);
    double wx = 0, wy = 0;
    if (!gtk_widget_translate_coordinates(GTK_WIDGET(native), widget, x - nx, y - ny, &wx, &wy))
        return std::nullopt;
    return graphene_point_t{static_cast<float>(wx), static_cast<float>(wy)};
}

// The release the drag took from the page, at the point in the page where it ended.
constexpr const char* mouseUpScript = R"(
    const target = document.elementFromPoint(x, y) || document.body || document.documentElement;
    target.dispatchEvent(new MouseEvent("mouseup", {
        bubbles: true, cancelable: true, composed: true, view: window,
        clientX: x, clientY: y, button: 0, buttons: 0, detail: 1 }));)";

// Shared by both end signals of one drag. The weak view lets a page close during the drag; the
// surface and the device are held by reference.
struct Ending {
    std::weak_ptr<QuorinWebView> view;
    GdkSurface* surface;
    GdkDevice* device;
};

void dragEnded(GdkDrag* drag, gpointer data) {
    auto* ending = static_cast<Ending*>(data);
    // A cancelled drag may also report that it finished; disconnecting both handlers first keeps
    // the data from being used after it is freed.
    g_signal_handlers_disconnect_by_data(drag, data);
    if (const auto view = ending->view.lock()) {
        double x = 0, y = 0;
        auto* widget = widgetOf(*view);
        gdk_surface_get_device_position(ending->surface, ending->device, &x, &y, nullptr);
        if (const auto point = widget ? inWidget(widget, x, y) : std::nullopt) {
            // The page counts in CSS pixels, so the zoom is divided out: at zoom 2 the widget's x
            // of 300 is 150 in the page. A zoom of 0 or less counts as 1.
            const auto zoom = view->view().pageZoom() > 0 ? view->view().pageZoom() : 1.0;
            view->view().callFunction(mouseUpScript, {{"x", point->x / zoom}, {"y", point->y / zoom}});
        }
    }
    g_object_unref(ending->surface);
    g_object_unref(ending->device);
    delete ending;
    g_object_unref(drag);
}

void dragCancelled(GdkDrag* drag, GdkDragCancelReason, gpointer data) {
    dragEnded(drag, data);
}

// What one view's press watcher needs to reach its drag-out.
struct Watcher {
    // A plain pointer, valid only while `alive` can be locked, because the view and its
    // controllers may outlast the drag-out.
    GtkDragOut* self;
    std::weak_ptr<bool> alive;
    std::weak_ptr<QuorinWebView> view;
};

} // namespace

struct GtkDragOut::Press {
    std::weak_ptr<QuorinWebView> view;
    GdkDevice* device = nullptr;
    // The view's press watcher, which lives as long as the view.
    GtkGesture* gesture = nullptr;
    // Where the press was, in the view's coordinates.
    double x = 0;
    double y = 0;
    // A release does not clear this by itself; begin() does, when a drag starts or the button
    // turns out to be up. Hence the checks of the real button state.
    bool held = false;
    bool moved = false;
};

GtkDragOut::GtkDragOut(drag::DragOut& out) : out(out), press(std::make_unique<Press>()) {}

GtkDragOut::~GtkDragOut() {
    *alive = false;
    if (press->device) g_object_unref(press->device);
}

void GtkDragOut::attach(const std::shared_ptr<QuorinWebView>& view) {
    auto* widget = widgetOf(*view);
    if (!widget) return;
    // Both watch without claiming: the page sees every press, move and release as before. The
    // page's own handling takes the press's sequence from the gesture at once, so the moves
    // come from a motion controller, which nothing takes.
    auto* presses = gtk_gesture_drag_new();
    gtk_gesture_single_set_button(GTK_GESTURE_SINGLE(presses), GDK_BUTTON_PRIMARY);
    gtk_event_controller_set_propagation_phase(GTK_EVENT_CONTROLLER(presses), GTK_PHASE_CAPTURE);
    // The watcher belongs to the connection and is deleted with it. Its view pointer is weak
    // because a strong one would make the view keep itself alive through its own controller.
    g_signal_connect_data(
        presses, "drag-begin", G_CALLBACK(onPress), new Watcher{this, alive, view},
        [](gpointer data, GClosure*) { delete static_cast<Watcher*>(data); }, GConnectFlags{});
    gtk_widget_add_controller(widget, GTK_EVENT_CONTROLLER(presses));
    auto* motion = gtk_event_controller_motion_new();
    gtk_event_controller_set_propagation_phase(motion, GTK_PHASE_CAPTURE);
    g_signal_connect_data(
        motion, "motion", G_CALLBACK(onMotion), new Watcher{this, alive, view},
        [](gpointer data, GClosure*) { delete static_cast<Watcher*>(data); }, GConnectFlags{});
    gtk_widget_add_controller(widget, motion);
}

// Fills in `view` with a strong reference that lasts through the handler; null means the view or
// the drag-out is gone and the event is to be ignored.
GtkDragOut* GtkDragOut::watching(gpointer data, std::shared_ptr<QuorinWebView>& view) {
    const auto* watcher = static_cast<Watcher*>(data);
    view = watcher->view.lock();
    return view && watcher->alive.lock() ? watcher->self : nullptr;
}

void GtkDragOut::onPress(GtkGestureDrag* gesture, double x, double y, gpointer data) {
    std::shared_ptr<QuorinWebView> view;
    auto* self = watching(data, view);
    if (!self) return;
    auto& press = *self->press;
    if (press.device) g_object_unref(press.device);
    auto* device = gtk_gesture_get_device(GTK_GESTURE(gesture));
    press.device = device ? GDK_DEVICE(g_object_ref(device)) : nullptr;
    press.view = view;
    press.gesture = GTK_GESTURE(gesture);
    press.x = x;
    press.y = y;
    press.held = true;
    press.moved = false;
    self->out.notePress(view->window());
}

void GtkDragOut::onMotion(GtkEventControllerMotion* motion, double x, double y, gpointer data) {
    std::shared_ptr<QuorinWebView> view;
    auto* self = watching(data, view);
    if (!self) return;
    auto& press = *self->press;
    if (!press.held || press.view.lock() != view) return;
    // Moves without the button are no drags; whether it is still down when one begins is asked
    // of the pointer itself.
    if (!(gtk_event_controller_get_current_event_state(GTK_EVENT_CONTROLLER(motion)) & GDK_BUTTON1_MASK))
        return;
    // From a press at (100, 100), a move to (105, 105) is about 7.1 away and waits, while (106,
    // 106) is about 8.5 and counts. Once passed, the distance is not asked again for this press,
    // even if the pointer comes back.
    if (!press.moved && std::hypot(x - press.x, y - press.y) < dragDistance) return;
    press.moved = true;
    self->notesAnnounced(view);
}

// Further motion calls this again, so an expectation that turns up after the pointer has moved far
// enough still starts the drag.
void GtkDragOut::notesAnnounced(const std::shared_ptr<QuorinWebView>& view) {
    if (!press->held || !press->moved || press->view.lock() != view) return;
    auto drag = out.takeExpectation(*view);
    if (!drag) return;
    begin(view, noteContent(std::move(*drag)));
}

void GtkDragOut::beginTextDrag(const std::shared_ptr<QuorinWebView>& view, std::string name,
                               std::string text) {
    if (!press->held || press->view.lock() != view) return;
    begin(view, textContent(std::move(name), std::move(text)));
}

// Takes over the caller's reference to `content` and drops it on every path; GDK keeps its own
// once the drag exists. Both callers have checked that the press belongs to this view, which
// matters because its coordinates and its gesture are used here.
bool GtkDragOut::begin(const std::shared_ptr<QuorinWebView>& view, GdkContentProvider* content) {
    auto* widget = widgetOf(*view);
    auto* native = widget ? gtk_widget_get_native(widget) : nullptr;
    auto* surface = native ? gtk_native_get_surface(native) : nullptr;
    if (!surface || !press->device) {
        g_object_unref(content);
        return false;
    }
    // The press in the surface's coordinates, and the pointer's offset from it now.
    double startX = 0, startY = 0;
    gtk_widget_translate_coordinates(widget, GTK_WIDGET(native), press->x, press->y, &startX, &startY);
    double shadowX = 0, shadowY = 0;
    gtk_native_get_surface_transform(native, &shadowX, &shadowY);
    // A press at (50, 40) in a view placed at (0, 60), with a surface offset of (14, 12), starts
    // at (64, 112); a pointer now at (74, 115) gives the drag an offset of (10, 3).
    startX += shadowX;
    startY += shadowY;
    double x = startX, y = startY;
    GdkModifierType buttons{};
    gdk_surface_get_device_position(surface, press->device, &x, &y, &buttons);
    if (!(buttons & GDK_BUTTON1_MASK)) {
        // Let go meanwhile: nothing is dragging any more.
        press->held = false;
        g_object_unref(content);
        return false;
    }
    auto* drag = gdk_drag_begin(surface, press->device, content, GDK_ACTION_COPY, x - startX, y - startY);
    g_object_unref(content);
    if (!drag) {
        dragLog.info({"the window system refused the drag"});
        return false;
    }
    press->held = false;
    // The drag takes the release, so the watcher would wait for it and miss the next press.
    gtk_event_controller_reset(GTK_EVENT_CONTROLLER(press->gesture));
    auto* icon = gtk_image_new_from_icon_name("text-x-generic");
    gtk_image_set_pixel_size(GTK_IMAGE(icon), 32);
    gtk_drag_icon_set_child(GTK_DRAG_ICON(gtk_drag_icon_get_for_drag(drag)), icon);
    auto* ending =
        new Ending{view, GDK_SURFACE(g_object_ref(surface)), GDK_DEVICE(g_object_ref(press->device))};
    g_signal_connect(drag, "dnd-finished", G_CALLBACK(dragEnded), ending);
    g_signal_connect(drag, "cancel", G_CALLBACK(dragCancelled), ending);
    return true;
}

GdkContentProvider* GtkDragOut::noteContent(drag::NoteDrag drag) const {
    // A drop target may read after this object is gone, so `alive` is tested before `out` is
    // touched; the empty answer makes the read fail. The drag is kept, not moved on, so a failed
    // staging can be repeated.
    return makeContent([&out = out, alive = std::weak_ptr<bool>(alive), drag = std::move(drag)](auto done) {
        if (!alive.lock()) return done({});
        out.stageNotes(drag, std::move(done));
    });
}

GdkContentProvider* GtkDragOut::textContent(std::string name, std::string text) const {
    return makeContent([&out = out, alive = std::weak_ptr<bool>(alive), name = std::move(name),
                        text = std::move(text)](auto done) {
        if (!alive.lock()) return done({});
        // An exception must not pass into GTK's C code, and the callback must still run, or the
        // waiting reads would never finish.
        try {
            done({out.stageText(name, text)});
        } catch (const std::exception&) {
            logEscaped(dragLog, "staging a dragged text", std::current_exception());
            done({});
        }
    });
}

} // namespace quorin
