/*
 * Compile-time constants, grouped by namespace, that callers read directly; nothing here computes
 * or holds state. Where the numbers differ by platform, sibling namespaces such as Desktop and Ios
 * or Desktop and Touch repeat the same member names, so a caller switches platform by switching
 * namespace, and a name added to one sibling belongs in the other too. Many values coincide or add
 * up across groups, yet each is written as its own literal. Changing one therefore moves no other,
 * and related values have to be edited together.
 */
#pragma once
// The numeric scales of the design: spacing, radii, type, controls, layout and motion.
// Lengths in points, durations in seconds, letter spacing in em, line heights as
// multiples of the font size, font weights on the CSS 100-900 scale.
#include "design/CubicBezier.hpp"
#include "design/TokenTypes.hpp"

#include <string_view>

namespace quorin::QuorinTokens {

inline constexpr double inputMinSize = 16;

namespace Space {
// The number in a name times 4 gives the points: s6 is 6 * 4 = 24. The scale has gaps, for
// instance no s13 or s15, so a computed step number may have no constant.
inline constexpr double s0 = 0;
inline constexpr double s1 = 4;
inline constexpr double s2 = 8;
inline constexpr double s3 = 12;
inline constexpr double s4 = 16;
inline constexpr double s5 = 20;
inline constexpr double s6 = 24;
inline constexpr double s7 = 28;
inline constexpr double s8 = 32;
inline constexpr double s9 = 36;
inline constexpr double s10 = 40;
inline constexpr double s11 = 44;
inline constexpr double s12 = 48;
inline constexpr double s14 = 56;
inline constexpr double s16 = 64;
inline constexpr double s20 = 80;
inline constexpr double s24 = 96;
// The underscore stands for a decimal point and the same rule of 4 holds: s2_5 is 2.5 * 4 = 10.
// Half steps end at s3_5.
inline constexpr double s0_5 = 2;
inline constexpr double s1_5 = 6;
inline constexpr double s2_5 = 10;
inline constexpr double s3_5 = 14;
} // namespace Space

namespace Radius {
inline constexpr double none = 0;
inline constexpr double tiny = 4;
inline constexpr double chip = 6;
inline constexpr double small = 8;
inline constexpr double control = 10;
inline constexpr double panel = 14;
// Out of size order in this list: 9 falls between small (8) and control (10).
inline constexpr double folder = 9;
inline constexpr double container = 18;
inline constexpr double sheet = 28;
// For floating panels ("float" is a keyword).
inline constexpr double floating = 40;
// Large enough to round any control into a capsule.
inline constexpr double capsule = 999;
} // namespace Radius

namespace TypeScale {
namespace Desktop {
// Each pair is size, then leading, both in points, unlike the LineHeight multiples below: body
// sets 14-point text on 20-point lines, a ratio of about 1.43. Callout and subheadline are equal
// here, as are footnote and caption1, so swapping one for the other changes nothing on the desktop
// but does on Ios.
inline constexpr TypeMetrics largeTitle{32, 38};
inline constexpr TypeMetrics title1{24, 30};
inline constexpr TypeMetrics title2{20, 26};
inline constexpr TypeMetrics title3{17, 22};
inline constexpr TypeMetrics headline{15, 20};
inline constexpr TypeMetrics body{14, 20};
inline constexpr TypeMetrics callout{13, 18};
inline constexpr TypeMetrics subheadline{13, 18};
inline constexpr TypeMetrics footnote{12, 16};
inline constexpr TypeMetrics caption1{12, 16};
inline constexpr TypeMetrics caption2{11, 14};
} // namespace Desktop
namespace Ios {
// No size is smaller than its Desktop namesake, and the two smallest captions have the same size
// in both. Headline and body share {17, 22}, so size alone cannot tell them apart; weight or
// colour has to.
inline constexpr TypeMetrics largeTitle{34, 41};
inline constexpr TypeMetrics title1{28, 34};
inline constexpr TypeMetrics title2{22, 28};
inline constexpr TypeMetrics title3{20, 25};
inline constexpr TypeMetrics headline{17, 22};
inline constexpr TypeMetrics body{17, 22};
inline constexpr TypeMetrics callout{16, 21};
inline constexpr TypeMetrics subheadline{15, 20};
inline constexpr TypeMetrics footnote{13, 18};
inline constexpr TypeMetrics caption1{12, 16};
inline constexpr TypeMetrics caption2{11, 13};
} // namespace Ios
} // namespace TypeScale

namespace DocumentType {
// The same numbers as FontSize::body and FontSize::title, but independent constants: a change here
// leaves those two as they are.
inline constexpr double body = 16;
inline constexpr double title = 38;
} // namespace DocumentType

namespace FontWeight {
inline constexpr double regular = 400;
inline constexpr double medium = 500;
inline constexpr double semibold = 600;
inline constexpr double bold = 700;
} // namespace FontWeight

namespace Control {
namespace Desktop {
// The compact variants replace height, paddingX and icon only; gap, border, stroke and weights
// have no compact form.
inline constexpr double height = 36;
inline constexpr double compact = 28;
inline constexpr double paddingX = 12;
inline constexpr double compactPaddingX = 10;
// Equals paddingX + icon + gap, 12 + 16 + 8 = 36, the room a leading icon takes before the text.
// It is not computed, so a change to one of the three has to be carried over by hand. That it also
// equals height is a separate match.
inline constexpr double iconInset = 36;
inline constexpr double gap = 8;
inline constexpr double icon = 16;
inline constexpr double compactIcon = 14;
inline constexpr double iconStroke = 1.25;
inline constexpr double border = 1;
inline constexpr double segmentInset = 4;
// Halfway between FontWeight::medium (500) and FontWeight::semibold (600), so no named weight can
// replace it.
inline constexpr double labelWeight = 550;
inline constexpr double valueWeight = 400;
} // namespace Desktop
namespace Touch {
// Equal to Layout::touchTarget; compact is 8 points lower than that target.
inline constexpr double height = 44;
inline constexpr double compact = 36;
inline constexpr double paddingX = 16;
inline constexpr double compactPaddingX = 12;
// The same sum as on the desktop: paddingX + icon + gap is 16 + 20 + 8 = 44.
inline constexpr double iconInset = 44;
inline constexpr double gap = 8;
inline constexpr double icon = 20;
inline constexpr double compactIcon = 18;
inline constexpr double iconStroke = 1.5;
inline constexpr double border = 1;
inline constexpr double segmentInset = 4;
inline constexpr double labelWeight = 550;
inline constexpr double valueWeight = 400;
} // namespace Touch
} // namespace Control

namespace SpaceRole {
namespace Desktop {
// Distances named by where they are used. Each value in both namespaces is also a step of Space
// (10 is s2_5, 28 is s7), but as a literal, so editing Space does not shift them.
inline constexpr double screenMargin = 32;
inline constexpr double sectionGap = 32;
inline constexpr double headerToContent = 12;
inline constexpr double groupGap = 16;
inline constexpr double rowPaddingX = 10;
inline constexpr double rowPaddingY = 8;
inline constexpr double rowGap = 4;
inline constexpr double listInset = 8;
inline constexpr double iconToLabel = 8;
inline constexpr double buttonPaddingX = 12;
inline constexpr double controlGap = 8;
inline constexpr double sheetInset = 20;
inline constexpr double barToContent = 8;
inline constexpr double toolbarGap = 4;
} // namespace Desktop
namespace Ios {
inline constexpr double screenMargin = 16;
inline constexpr double sectionGap = 28;
inline constexpr double headerToContent = 8;
inline constexpr double groupGap = 20;
inline constexpr double rowPaddingX = 16;
inline constexpr double rowPaddingY = 12;
// Zero makes neighbouring rows touch, leaving their padding to separate the contents: 12 + 0 + 12
// = 24 points, against 8 + 4 + 8 = 20 on the desktop.
inline constexpr double rowGap = 0;
inline constexpr double listInset = 16;
inline constexpr double iconToLabel = 12;
inline constexpr double buttonPaddingX = 16;
inline constexpr double controlGap = 8;
inline constexpr double sheetInset = 16;
inline constexpr double barToContent = 12;
inline constexpr double toolbarGap = 8;
} // namespace Ios
} // namespace SpaceRole

namespace FontSize {
// Bare sizes without a leading; multiply by a LineHeight value to get one. The xs to xl names and
// the heading names are two separate runs: h3 (20) is smaller than xl (22).
inline constexpr double xs = 12;
inline constexpr double sm = 13;
inline constexpr double md = 14;
inline constexpr double body = 16;
inline constexpr double lg = 18;
inline constexpr double xl = 22;
inline constexpr double h3 = 20;
inline constexpr double h2 = 25;
inline constexpr double h1 = 32;
inline constexpr double title = 38;
inline constexpr double display = 56;
} // namespace FontSize

namespace LineHeight {
// Factors, not points: FontSize::body at the body factor gives 16 * 1.55 = 24.8 points, and h1 at
// tight gives 32 * 1.2 = 38.4.
inline constexpr double tight = 1.2;
inline constexpr double snug = 1.35;
inline constexpr double body = 1.55;
} // namespace LineHeight

namespace Tracking {
// Relative to the font size: tight on 32-point text is 32 * -0.022, about -0.7 points per letter.
// Even normal is slightly negative, so leaving tracking unset is not the same as using it.
inline constexpr double tight = -0.022;
inline constexpr double snug = -0.012;
inline constexpr double normal = -0.006;
inline constexpr double caps = 0.06;
} // namespace Tracking

namespace FontFamily {
// Views of string literals, valid for the whole run of the program. ui and sans hold the same
// family today but can be changed apart.
inline constexpr std::string_view ui = "Instrument Sans";
inline constexpr std::string_view sans = "Instrument Sans";
inline constexpr std::string_view serif = "Spectral";
inline constexpr std::string_view mono = "JetBrains Mono";
} // namespace FontFamily

namespace Layout {
// Keep min <= default <= max in both this group and the inspector's; std::clamp, for one, is
// undefined when its lower bound exceeds the upper.
inline constexpr double sidebarMin = 240;
inline constexpr double sidebarDefault = 264;
inline constexpr double sidebarMax = 320;
inline constexpr double inspectorMin = 300;
inline constexpr double inspectorDefault = 320;
inline constexpr double inspectorMax = 360;
inline constexpr double editorWidthNarrow = 640;
inline constexpr double editorWidthDefault = 760;
inline constexpr double editorWidthWide = 960;
inline constexpr double touchTarget = 44;
inline constexpr double toolbarHeight = 52;
} // namespace Layout

namespace Motion {
// Seconds, so an interface that counts milliseconds needs them times 1000: base is 180 ms. The
// first three rise by 0.04 each, page by a further 0.1.
inline constexpr double fast = 0.14;
inline constexpr double base = 0.18;
inline constexpr double slow = 0.22;
inline constexpr double page = 0.32;
// The house timing curve: a fast start that eases out slowly.
inline constexpr CubicBezier easing{0.2, 0.7, 0.2, 1.0};
} // namespace Motion

} // namespace quorin::QuorinTokens
