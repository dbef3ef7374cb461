#pragma once
// The desktop's appearance settings that views follow: dark appearance, high contrast, Reduce
// Motion and the text size. Only ever read; nothing here writes a setting.
#include "ui/Environment.hpp"

#include <cstdint>
#include <memory>
#include <optional>

namespace quorin::ui {

struct DesktopAppearance {
    ColorScheme colorScheme = ColorScheme::light;
    ColorSchemeContrast contrast = ColorSchemeContrast::standard;
    bool reduceMotion = false;
    // The user's text size as a factor of the standard one.
    double textScale = 1;

    bool operator==(const DesktopAppearance&) const = default;
};

// The raw appearance settings, each absent when the desktop does not offer it.
class DesktopAppearanceSource {
  public:
    virtual ~DesktopAppearanceSource() = default;

    // The settings portal's org.freedesktop.appearance color-scheme: 0 no preference,
    // 1 prefer dark, 2 prefer light.
    virtual std::optional<std::uint32_t> portalColorScheme() const = 0;
    virtual std::optional<bool> gtkApplicationPreferDarkTheme() const = 0;
    // GNOME's accessibility high-contrast key, where its schema is installed.
    virtual std::optional<bool> highContrast() const = 0;
    virtual std::optional<bool> gtkEnableAnimations() const = 0;
    // gtk-xft-dpi: 1024ths of a dot per inch; -1 means the default.
    virtual std::optional<int> gtkXftDpi() const = 0;
    // GNOME's text-scaling-factor key.
    virtual std::optional<double> textScalingFactor() const = 0;
};

// Dark from the portal, else from GTK's dark-theme preference; Reduce Motion where GTK's
// animations are off; the text scale from the Xft resolution over 96 dpi, else the scaling
// factor, else 1.
DesktopAppearance readAppearance(const DesktopAppearanceSource& settings);

void apply(const DesktopAppearance& appearance, Environment& environment);

// Settings a test sets by hand; all absent at first, which reads as the defaults.
struct ScriptedAppearanceSource final : DesktopAppearanceSource {
    std::optional<std::uint32_t> colorScheme;
    std::optional<bool> preferDarkTheme;
    std::optional<bool> contrast;
    std::optional<bool> enableAnimations;
    std::optional<int> xftDpi;
    std::optional<double> scalingFactor;

    std::optional<std::uint32_t> portalColorScheme() const override { return colorScheme; }
    std::optional<bool> gtkApplicationPreferDarkTheme() const override { return preferDarkTheme; }
    std::optional<bool> highContrast() const override { return contrast; }
    std::optional<bool> gtkEnableAnimations() const override { return enableAnimations; }
    std::optional<int> gtkXftDpi() const override { return xftDpi; }
    std::optional<double> textScalingFactor() const override { return scalingFactor; }
};

// This desktop's settings: the settings portal on the session bus (when one runs), GTK's
// settings (once a display is open) and the GNOME schemas that are installed.
std::unique_ptr<DesktopAppearanceSource> systemAppearanceSource();

} // namespace quorin::ui
