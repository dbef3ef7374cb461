/*
 * Shows notifications through the GApplication, at once or when the schedule says they are due,
 * and reports activations to subscribers. post replaces a scheduled notification of the same id,
 * then hands the new one to the schedule or to show. Scheduled ones come back through the
 * constructor's callback, which checks again that a service can be reached. Clicks and buttons all
 * arrive at one action, told apart only by their target text.
 */
#include "platform/GioNotifications.hpp"

namespace quorin {
namespace {

// Texts reach GLib as UTF-8 or not at all: it refuses anything else with a critical warning.
std::string utf8(const std::string& text) {
    // Bytes that are not valid UTF-8 are replaced by U+FFFD, so a damaged text is still shown,
    // with marks in place of the bad bytes.
    gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
    std::string made(valid);
    g_free(valid);
    return made;
}

// The value returned has a floating reference, which the GNotification call that receives it takes
// over; the caller must not unref it.
GVariant* targetValue(const std::string& target) {
    return g_variant_new_string(utf8(target).c_str());
}

// Calls a method of the bus itself that answers one boolean. It blocks for up to 1000 ms, and an
// error or a timeout counts as false.
bool answersTrue(GDBusConnection* bus, const char* method, GVariant* parameters) {
    GVariant* answer = g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", method, parameters,
        G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, 1000, nullptr, nullptr);
    if (!answer) return false;
    gboolean yes = FALSE;
    g_variant_get(answer, "(b)", &yes);
    g_variant_unref(answer);
    return yes;
}

bool serverTakesBodyMarkup(GDBusConnection* bus) {
    GVariant* answer =
        g_dbus_connection_call_sync(bus, "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                                    "org.freedesktop.Notifications", "GetCapabilities", nullptr,
                                    G_VARIANT_TYPE("(as)"), G_DBUS_CALL_FLAGS_NONE, 1000, nullptr, nullptr);
    if (!answer) return false;
    GVariantIter* capabilities = nullptr;
    g_variant_get(answer, "(as)", &capabilities);
    bool markup = false;
    const gchar* capability = nullptr;
    // The "&s" format lends strings that belong to the answer, so the answer is released only
    // after the loop.
    while (g_variant_iter_next(capabilities, "&s", &capability))
        markup = markup || g_str_equal(capability, "body-markup");
    g_variant_iter_free(capabilities);
    g_variant_unref(answer);
    return markup;
}

// GIO hands the body on as it is only through its freedesktop backend, the one it picks when
// told to or when neither a sandbox portal nor org.gtk.Notifications is there; a server of
// that interface may then read it as markup.
bool bodyReadAsMarkup(GDBusConnection* bus) {
    // The variable overrides the detection below: "freedesktop" leads on to the server's
    // capabilities, any other value means false.
    if (const char* chosen = g_getenv("GNOTIFICATION_BACKEND")) {
        if (!g_str_equal(chosen, "freedesktop")) return false;
    } else {
        // The local checks come before the bus call, which can block.
        if (g_file_test("/.flatpak-info", G_FILE_TEST_EXISTS) || g_getenv("GTK_USE_PORTAL")) return false;
        if (answersTrue(bus, "NameHasOwner", g_variant_new("(s)", "org.gtk.Notifications"))) return false;
    }
    return serverTakesBodyMarkup(bus);
}

// Turns "R&D" into "R&amp;D", which a server reading markup shows as "R&D" again.
std::string escaped(const std::string& text) {
    gchar* made = g_markup_escape_text(text.c_str(), static_cast<gssize>(text.size()));
    std::string copy(made);
    g_free(made);
    return copy;
}

// GNotification has no subtitle, so it becomes the first line of the body. The line break is added
// only when both texts are there; with both empty the result is empty and show sets no body.
std::string bodyOf(const Notification& notification) {
    if (notification.subtitle.empty()) return notification.body;
    if (notification.body.empty()) return notification.subtitle;
    return notification.subtitle + "\n" + notification.body;
}

} // namespace

GioNotifications::GioNotifications(GApplication* application, RunLoop& loop, const Clock& clock)
    : application(G_APPLICATION(g_object_ref(application))),
      action(g_simple_action_new(actionName, G_VARIANT_TYPE_STRING)), clock(clock),
      schedule(loop, clock, [this](Notification due) {
          // The service may have gone since the notification was scheduled; it is then dropped
          // with a log line, as there is no caller left to throw to.
          if (canShow())
              show(due);
          else
              log.debug({"a notification came due with no notification service to show it"});
      }) {
    g_signal_connect(action, "activate", G_CALLBACK(onActivated), this);
    g_action_map_add_action(G_ACTION_MAP(application), G_ACTION(action));
}

GioNotifications::~GioNotifications() {
    g_action_map_remove_action(G_ACTION_MAP(application), actionName);
    // Others may still hold the action, so the handler with its bare pointer to this object is
    // removed explicitly.
    g_signal_handlers_disconnect_by_data(action, this);
    g_object_unref(action);
    g_object_unref(application);
}

NotificationPermission GioNotifications::permission() const {
    return NotificationPermission::granted;
}

Task<NotificationPermission> GioNotifications::requestPermission() {
    co_return NotificationPermission::granted;
}

void GioNotifications::post(Notification notification) {
    if (notification.id.empty()) throw std::invalid_argument("a notification needs an id");
    // Both checks come before the schedule is touched, so a refused post leaves an earlier
    // notification with the same id pending.
    if (!canShow()) throw NotificationError("no desktop notification service can be reached");
    schedule.remove(notification.id);
    // A time equal to now or already past is shown at once: due 12:00:00 at 12:00:00 does not go
    // through the schedule.
    if (notification.deliverAt && *notification.deliverAt > clock.wallNow())
        schedule.add(std::move(notification));
    else
        show(notification);
}

std::vector<std::string> GioNotifications::pending() const {
    return schedule.ids();
}

void GioNotifications::cancelPending(const std::vector<std::string>& ids) {
    for (const auto& id : ids)
        schedule.remove(id);
}

void GioNotifications::withdraw(const std::string& id) {
    // The id may be waiting or already shown, so both places are cleared. The scheduled one goes
    // even when no service can be reached.
    schedule.remove(id);
    if (canShow()) g_application_withdraw_notification(application, utf8(id).c_str());
}

Subscription GioNotifications::onActivate(ActivationHandler handler) {
    return activations.subscribe(std::move(handler));
}

void GioNotifications::onActivated(GSimpleAction*, GVariant* target, gpointer self) {
    static_cast<GioNotifications*>(self)->activations.setAlways(g_variant_get_string(target, nullptr));
}

// A remote instance forwards to the primary one, and without a bus there is nobody to tell.
bool GioNotifications::canShow() const {
    // Registration is asked first because GLib allows the other two questions only on a registered
    // application.
    return g_application_get_is_registered(application) && !g_application_get_is_remote(application) &&
           g_application_get_dbus_connection(application);
}

void GioNotifications::show(const Notification& notification) {
    GNotification* made = g_notification_new(utf8(notification.title).c_str());
    // The text is made valid UTF-8 before it is escaped, since the escaping expects valid input.
    if (auto body = utf8(bodyOf(notification)); !body.empty())
        g_notification_set_body(made, (bodyIsMarkup() ? escaped(body) : body).c_str());
    // GNotification accepts only application actions, named with the "app." prefix.
    const std::string detailed = std::string("app.") + actionName;
    g_notification_set_default_action_and_target_value(made, detailed.c_str(),
                                                       targetValue(notification.target));
    for (const auto& button : notification.buttons)
        g_notification_add_button_with_target_value(made, utf8(button.label).c_str(), detailed.c_str(),
                                                    targetValue(button.target));
    // The id goes through utf8 here and in withdraw, so both name the same notification. Sending a
    // second one with an id already shown replaces the first.
    g_application_send_notification(application, utf8(notification.id).c_str(), made);
    g_object_unref(made);
}

bool GioNotifications::bodyIsMarkup() {
    // The lookup can block on the bus, so it waits for the first body that is not empty and its
    // result is kept for the life of this object.
    if (!markup) markup = bodyReadAsMarkup(g_application_get_dbus_connection(application));
    return *markup;
}

} // namespace quorin
