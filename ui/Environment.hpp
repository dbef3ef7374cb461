#pragma once
// Values a view tree hands down to every view below the point where they are set. Tests set
// them directly; the host fills them from the desktop's settings.
#include "ui/Alignment.hpp"
#include "ui/Color.hpp"
#include "ui/ColorScheme.hpp"
#include "ui/EnvironmentEntries.hpp"
#include "ui/EnvironmentValue.hpp"
#include "ui/Font.hpp"

#include <memory>
#include <optional>
#include <string>

namespace quorin::ui {

enum class Axis { horizontal, vertical };

class FontSource;
class HostContext;

struct Environment {
    ColorScheme colorScheme = ColorScheme::light;
    ColorSchemeContrast colorSchemeContrast = ColorSchemeContrast::standard;
    // Animations tied to value changes are skipped when set.
    bool reduceMotion = false;
    // Translucent materials draw as opaque surfaces when set. The desktop has no such setting:
    // it stays off unless the program sets it.
    bool reduceTransparency = false;
    // The user's text size as a factor of the standard one.
    double textScale = 1;
    // Device pixels per point.
    double displayScale = 1;
    // False while the window is not the active one: its controls draw as inactive.
    bool controlActive = true;
    // Offscreen stills: views draw what a live platform widget would show.
    bool webSnapshot = false;
    // The design system's native chrome record; empty: the web look.
    EnvironmentValue nativeChrome;
    // The design system's provider of built-in cover art; empty: its default.
    EnvironmentValue coverArt;
    // Multiplies the alpha of blurred shadows under a native chrome.
    double nativeShadowScale = 1;
    // Absent: as many lines as the text needs.
    std::optional<int> lineLimit;
    bool isEnabled = true;
    // The ink of text and template images.
    Color foreground{0, 0, 0, 1};
    // Set by a stack for its children: spacers stretch along it, or both ways when absent.
    std::optional<Axis> stackAxis;
    // Text: the font, letter spacing in points, and the line box. An absent line height sets
    // lines as tall as the face's rounded ascent and descent, lineSpacing apart.
    Font font;
    double tracking = 0;
    std::optional<double> lineHeight;
    double lineSpacing = 0;
    TruncationMode truncationMode = TruncationMode::tail;
    bool upperCase = false;
    // Where the lines of a text shorter than its widest sit.
    HorizontalAlignment multilineTextAlignment = HorizontalAlignment::leading;
    // The faces text is set in; absent: the process's own (FontSource::shared()).
    std::shared_ptr<FontSource> fontSource;
    // The ids of the stateful views above, which name their state.
    std::string statePath;
    // The host showing the tree, for state, motion and timers; absent in offscreen stills.
    std::shared_ptr<HostContext> host;
    // Entries higher layers declare, read with their defaults.
    EnvironmentEntries entries;

    bool operator==(const Environment&) const = default;
};

} // namespace quorin::ui
