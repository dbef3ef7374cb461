#pragma once
// The desktop look's fixed values: layout measures, spacing, text, colours and the native
// chrome record, the environment entries screens read, and the modifiers that switch a
// subtree to the native look and give a shape its glass.
#include "design/NativeChrome.hpp"
#include "design/TokenTypes.hpp"
#include "ui/Animation.hpp"
#include "ui/ColorScheme.hpp"
#include "ui/ControlSize.hpp"
#include "ui/EnvironmentEntries.hpp"
#include "ui/Font.hpp"
#include "ui/Geometry.hpp"
#include "ui/Shape.hpp"
#include "ui/View.hpp"

#include <optional>

namespace quorin::MacLook {

inline constexpr double titleBarHeight = 52;
inline constexpr double trafficLightsX = 18;
// Kept free for the window buttons; GTK's own buttons follow the desktop's button layout.
inline constexpr double trafficLightsRoom = 78;
inline constexpr double sidebarWidth = 288;
inline constexpr double containerMargin = 12;
inline constexpr double containerRadius = 12;
inline constexpr double sidebarTop = 2;
inline constexpr double sidebarInset = 12;
inline constexpr ui::Size minWindowSize{820, 520};
inline constexpr double tabHeight = 28;
inline constexpr double tabMinWidth = 90;
inline constexpr double tabMaxWidth = 180;
inline constexpr double barPaddingTop = 12;
inline constexpr double barPaddingSides = 12;
inline constexpr double barPaddingBottom = 12;
inline constexpr double barControlHeight = 36;
inline constexpr double barSpacing = 8;
inline constexpr double titleInset = 22;
inline constexpr double notePageTop = 12;
inline constexpr double barHeight = barPaddingTop + barControlHeight + barPaddingBottom;
inline constexpr double capsuleInset = 3;
inline constexpr double webShadowScale = 0.5;
inline constexpr double segmentHeight = barControlHeight - 2;
inline constexpr double rowHeight = 32;
inline constexpr double rowGap = 2;
inline constexpr double rowPitch = rowHeight + rowGap;
inline constexpr double rowRadius = 8;
inline constexpr double rowPadding = 10;
inline constexpr double rowSymbolSize = 15;
inline constexpr double rowIconSlot = 20;
inline constexpr double rowIconGap = 8;
inline constexpr double rowIndent = 16;
inline constexpr double sectionGap = 22;
inline constexpr double headingGap = 6;
inline constexpr double headingHeight = 28;
inline constexpr double panelRadius = 18;
inline constexpr double panelGutter = 10;
inline constexpr double inspectorWidth = 288;
inline constexpr double inspectorMinContent = 440;
inline constexpr double edgeFadeWidth = 24;
inline constexpr ui::ControlSize controlSize = ui::ControlSize::large;
inline constexpr double controlHeight = 28;
inline constexpr double compactControlHeight = 24;
inline constexpr double stripButtonWidth = 32;
inline constexpr double iconButton = 28;
inline constexpr double iconButtonSymbol = 15;

namespace Space {
inline constexpr double xs = 4;
inline constexpr double s = 8;
inline constexpr double m = 12;
inline constexpr double l = 16;
inline constexpr double xl = 24;
inline constexpr double xxl = 32;
} // namespace Space

namespace Text {
namespace Size {
inline constexpr double small = 11;
inline constexpr double body = 13;
inline constexpr double title3 = 15;
inline constexpr double title = 22;
} // namespace Size

// The system face in the desktop's text styles.
ui::Font small();
ui::Font smallStrong();
ui::Font body();
ui::Font headline();
ui::Font title3();
ui::Font title3Strong();
ui::Font title();
ui::Font titleStrong();
ui::Font tab();
// A text style's face at another weight (400 regular, 500 medium, 600 semibold).
ui::Font weighted(double size, double weight);
} // namespace Text

// Linux has no system colour source: a fixed light and dark table stands for it.
namespace Colors {
extern const ColorPair window;
extern const ColorPair container;
extern const ColorPair separator;
extern const ColorPair label;
extern const ColorPair secondary;
extern const ColorPair tertiary;
extern const ColorPair hover;
extern const ColorPair selection;
extern const ColorPair track;
extern const ColorPair panel;
extern const ColorPair green;
extern const ColorPair orange;
extern const ColorPair red;
extern const ColorPair raised;
extern const ColorPair accent;
extern const ColorPair onAccent;
// The flat fill standing in for the sidebar material, in an active and an inactive window.
extern const ColorPair sidebarMaterial;
extern const ColorPair sidebarMaterialInactive;
} // namespace Colors

ui::Color color(const ColorPair& pair, ui::ColorScheme scheme);

// The chrome record for the scheme the subtree draws in.
NativeChrome chrome(ui::ColorScheme scheme);

// None under reduce motion, otherwise the kit's spring.
std::optional<ui::Animation> animation(bool reduceMotion);

} // namespace quorin::MacLook

namespace quorin {

// Whether desktop views use the native look instead of the web look.
inline constexpr ui::EnvironmentEntry<bool> macNativeLook{"macNativeLook", true};
// The room a screen keeps free at its top for the window's top bar.
inline constexpr ui::EnvironmentEntry<double> macBarRoom{"macBarRoom", MacLook::barHeight};
inline constexpr ui::EnvironmentEntry<bool> screenUnderPhoneBar{"screenUnderPhoneBar", false};

// Under the native look: the chrome record, half-strength web shadows and large controls;
// otherwise none, full shadows and regular controls.
ui::View macNativeChrome(const ui::View& content);

// Glass drawn as a translucent fill with a hairline in the shape behind the content. Without a
// blur the interactive kind looks the same; it only marks that the glass takes clicks.
ui::View macGlass(const ui::View& content, bool interactive, const ui::Shape& shape);

// The backmost layer of a window: a flat sidebar colour, dimmer while the window is inactive.
ui::View windowMaterial();

} // namespace quorin
