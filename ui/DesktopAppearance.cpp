/*
 * Reads the desktop's appearance settings and carries them into an environment. The system source
 * asks the settings portal over D-Bus, GTK's settings and the installed GSettings schemas, and
 * answers with an absent value whatever it cannot read. readAppearance sets the order of
 * preference and the defaults, working only through the source interface, so another source can
 * stand in for the system. apply then copies the result into the environment.
 */
#include "ui/DesktopAppearance.hpp"

#include <gio/gio.h>
#include <gtk/gtk.h>

#include <cmath>
#include <filesystem>
#include <string>

namespace quorin::ui {

namespace {

// The resolution at which text has scale 1.
constexpr double standardDpi = 96;
// Applies to each call. The calls block, so trying both portal methods can take up to twice as
// long.
constexpr int portalTimeoutMs = 250;

// Releases one GObject reference, so a pointer with this deleter must own the reference it holds.
struct ObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
template <class T> using GObjectPtr = std::unique_ptr<T, ObjectUnref>;

struct VariantUnref {
    void operator()(GVariant* variant) const { g_variant_unref(variant); }
};
using VariantPtr = std::unique_ptr<GVariant, VariantUnref>;

// Only a bus that is already running: asking GIO for one would start a bus of its own.
bool sessionBusRuns() {
    if (g_getenv("DBUS_SESSION_BUS_ADDRESS")) return true;
    const char* runtime = g_getenv("XDG_RUNTIME_DIR");
    // With an error code to fill, exists does not throw; a path that cannot be checked counts as
    // no bus.
    std::error_code error;
    return runtime && std::filesystem::exists(std::filesystem::path(runtime) / "bus", error);
}

// The portal's answer, with the extra variant the older Read method wraps it in removed.
VariantPtr readPortalSetting(GDBusConnection* bus, const char* method) {
    // Blocks until the reply or the timeout. No error is collected: any failure shows only as a
    // null reply.
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
        "org.freedesktop.portal.Settings", method,
        g_variant_new("(ss)", "org.freedesktop.appearance", "color-scheme"), G_VARIANT_TYPE("(v)"),
        G_DBUS_CALL_FLAGS_NONE, portalTimeoutMs, nullptr, nullptr);
    if (!reply) return nullptr;
    GVariant* value = nullptr;
    // Yields a reference of its own to the value, so the reply can be released right after.
    g_variant_get(reply, "(v)", &value);
    g_variant_unref(reply);
    // Unwraps however many layers there are. The inner value is taken before the outer one is
    // released, and the caller ends up owning the last.
    while (value && g_variant_is_of_type(value, G_VARIANT_TYPE_VARIANT)) {
        GVariant* inner = g_variant_get_variant(value);
        g_variant_unref(value);
        value = inner;
    }
    return VariantPtr(value);
}

GtkSettings* gtkSettings() {
    return gdk_display_get_default() ? gtk_settings_get_default() : nullptr;
}

// T must have the size of the property's C type, because g_object_get writes straight into the
// value: gboolean, not bool, for a flag. The lookup first lets a property this GTK does not have
// read as absent.
template <class T> std::optional<T> gtkProperty(const char* name) {
    GtkSettings* settings = gtkSettings();
    if (!settings || !g_object_class_find_property(G_OBJECT_GET_CLASS(settings), name)) return std::nullopt;
    T value{};
    g_object_get(settings, name, &value, nullptr);
    return value;
}

// A key of an installed schema, read through the default backend.
GObjectPtr<GSettings> schemaWithKey(const char* schemaId, const char* key) {
    // GSettings aborts the program on an unknown schema or key, so both are looked up before
    // anything is read.
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    if (!source) return nullptr;
    GSettingsSchema* schema = g_settings_schema_source_lookup(source, schemaId, TRUE);
    if (!schema) return nullptr;
    GObjectPtr<GSettings> settings;
    if (g_settings_schema_has_key(schema, key)) settings.reset(g_settings_new_full(schema, nullptr, nullptr));
    // The settings object holds its own reference to the schema, so this one can go.
    g_settings_schema_unref(schema);
    return settings;
}

class SystemAppearanceSource final : public DesktopAppearanceSource {
  public:
    std::optional<std::uint32_t> portalColorScheme() const override {
        if (!sessionBusRuns()) return std::nullopt;
        GObjectPtr<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
        if (!bus) return std::nullopt;
        VariantPtr value = readPortalSetting(bus.get(), "ReadOne");
        // Older portals lack ReadOne, so a failed call is tried again with Read.
        if (!value) value = readPortalSetting(bus.get(), "Read");
        // The type is checked first because g_variant_get_uint32 accepts no other.
        if (!value || !g_variant_is_of_type(value.get(), G_VARIANT_TYPE_UINT32)) return std::nullopt;
        return g_variant_get_uint32(value.get());
    }

    std::optional<bool> gtkApplicationPreferDarkTheme() const override {
        const auto value = gtkProperty<gboolean>("gtk-application-prefer-dark-theme");
        return value ? std::optional<bool>(*value != FALSE) : std::nullopt;
    }

    std::optional<bool> highContrast() const override {
        const auto settings = schemaWithKey("org.gnome.desktop.a11y.interface", "high-contrast");
        if (!settings) return std::nullopt;
        return g_settings_get_boolean(settings.get(), "high-contrast") != FALSE;
    }

    std::optional<bool> gtkEnableAnimations() const override {
        const auto value = gtkProperty<gboolean>("gtk-enable-animations");
        return value ? std::optional<bool>(*value != FALSE) : std::nullopt;
    }

    std::optional<int> gtkXftDpi() const override { return gtkProperty<int>("gtk-xft-dpi"); }

    std::optional<double> textScalingFactor() const override {
        const auto settings = schemaWithKey("org.gnome.desktop.interface", "text-scaling-factor");
        if (!settings) return std::nullopt;
        return g_settings_get_double(settings.get(), "text-scaling-factor");
    }
};

bool usableScale(double scale) {
    return std::isfinite(scale) && scale > 0;
}

} // namespace

DesktopAppearance readAppearance(const DesktopAppearanceSource& settings) {
    DesktopAppearance appearance;
    // 1 means dark and 2 light, and either overrules GTK. Any other answer, or none, leaves the
    // choice to GTK's dark preference, and light is the last resort.
    const auto portal = settings.portalColorScheme();
    bool dark = false;
    if (portal == 1u || portal == 2u)
        dark = portal == 1u;
    else
        dark = settings.gtkApplicationPreferDarkTheme().value_or(false);
    appearance.colorScheme = dark ? ColorScheme::dark : ColorScheme::light;
    if (settings.highContrast().value_or(false)) appearance.contrast = ColorSchemeContrast::increased;
    // Motion is reduced only when animations are known to be off; an unreadable setting leaves
    // them on.
    appearance.reduceMotion = !settings.gtkEnableAnimations().value_or(true);
    const auto dpi = settings.gtkXftDpi();
    const auto factor = settings.textScalingFactor();
    // GTK gives the resolution in 1024ths of a dot per inch: 122880 is 120 dpi, a scale of 1.25.
    // The scaling factor is used only when no positive resolution is known, and the two are never
    // multiplied. If neither is usable, the default scale stays.
    if (dpi && *dpi > 0)
        appearance.textScale = *dpi / 1024.0 / standardDpi;
    else if (factor && usableScale(*factor))
        appearance.textScale = *factor;
    return appearance;
}

// Overwrites these four fields and leaves the rest of the environment as it was.
void apply(const DesktopAppearance& appearance, Environment& environment) {
    environment.colorScheme = appearance.colorScheme;
    environment.colorSchemeContrast = appearance.contrast;
    environment.reduceMotion = appearance.reduceMotion;
    environment.textScale = appearance.textScale;
}

std::unique_ptr<DesktopAppearanceSource> systemAppearanceSource() {
    return std::make_unique<SystemAppearanceSource>();
}

} // namespace quorin::ui
