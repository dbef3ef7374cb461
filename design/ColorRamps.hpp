/*
 * Holds three colour sets as compile-time constants, each token a light value followed by a dark
 * one. Chrome and Warm share their token names, so code written for one finds the same names in
 * the other; Glass is a smaller set built mainly on alpha. Warm takes its hues from Chrome by
 * copying, so Chrome's numbers decide both. Translucent tokens have no final colour of their own:
 * what shows depends on what lies beneath them.
 */
#pragma once
// The colour tokens: light and dark pairs, channels 0-255 and alpha 0-1. Equal values
// are separate tokens, never aliases of each other.
#include "design/TokenTypes.hpp"

namespace quorin::QuorinTokens {

// The neutral ramp the native views draw from, with five hue families, status, code and
// highlight colours and a scrim.
namespace Chrome {
// In light the canvas, sidebar and both surfaces are the same white, so their fills can't set them
// apart there. In dark they climb in steps, with red at 16, 24, 28 and 41.
inline constexpr ColorPair canvas{{255, 255, 255, 1}, {16, 16, 17, 1}};
inline constexpr ColorPair sidebar{{255, 255, 255, 1}, {24, 24, 26, 1}};
inline constexpr ColorPair surface{{255, 255, 255, 1}, {28, 28, 30, 1}};
inline constexpr ColorPair surfaceRaised{{255, 255, 255, 1}, {41, 41, 44, 1}};
// Translucent, so it shifts whatever is below: black at 0.05 turns white 255 into about 242, and
// white at 0.07 lifts the dark canvas from 16 to about 33.
inline constexpr ColorPair surfaceSunken{{0, 0, 0, 0.05}, {255, 255, 255, 0.07}};
inline constexpr ColorPair ink{{24, 24, 27, 1}, {242, 242, 243, 1}};
inline constexpr ColorPair heading{{11, 11, 12, 1}, {250, 250, 250, 1}};
// Fading means moving towards the canvas, which is up in light (86 to 103) and down in dark (166
// to 147).
inline constexpr ColorPair inkMuted{{86, 86, 94, 1}, {166, 166, 174, 1}};
inline constexpr ColorPair inkFaint{{103, 103, 111, 1}, {147, 147, 155, 1}};
inline constexpr ColorPair line{{226, 226, 230, 1}, {44, 44, 47, 1}};
inline constexpr ColorPair lineStrong{{207, 207, 213, 1}, {62, 62, 67, 1}};
// The accent has almost no hue and flips with the scheme, near-black in light and near-white in
// dark. accentInk is drawn on top of it, as in a selected chip, and has to flip the other way;
// change the two together.
inline constexpr ColorPair accent{{31, 31, 34, 1}, {242, 242, 243, 1}};
inline constexpr ColorPair accentStrong{{11, 11, 12, 1}, {255, 255, 255, 1}};
inline constexpr ColorPair accentInk{{255, 255, 255, 1}, {16, 16, 17, 1}};
inline constexpr ColorPair accentSoft{{0, 0, 0, 0.05}, {255, 255, 255, 0.07}};
inline constexpr ColorPair accentSoftInk{{31, 31, 34, 1}, {242, 242, 243, 1}};
// Each of the five hue families has three parts: the base, an Ink that is darker than the base in
// light and lighter in dark, and a Soft that is pale in light and deep in dark.
inline constexpr ColorPair ember{{244, 96, 54, 1}, {255, 122, 77, 1}};
inline constexpr ColorPair emberInk{{176, 64, 27, 1}, {255, 156, 120, 1}};
inline constexpr ColorPair emberSoft{{253, 233, 223, 1}, {59, 34, 27, 1}};
// Both glows equal this set's canvas in both schemes, so they vanish when drawn on it.
inline constexpr ColorPair glowPeach{{255, 255, 255, 1}, {16, 16, 17, 1}};
inline constexpr ColorPair glowRose{{255, 255, 255, 1}, {16, 16, 17, 1}};
inline constexpr ColorPair focus{{31, 31, 34, 1}, {242, 242, 243, 1}};
inline constexpr ColorPair selection{{217, 222, 232, 1}, {58, 63, 75, 1}};
inline constexpr ColorPair moss{{63, 174, 110, 1}, {92, 203, 138, 1}};
inline constexpr ColorPair mossInk{{35, 104, 63, 1}, {159, 224, 184, 1}};
inline constexpr ColorPair mossSoft{{226, 244, 232, 1}, {27, 46, 34, 1}};
inline constexpr ColorPair marigold{{240, 138, 28, 1}, {247, 160, 66, 1}};
inline constexpr ColorPair marigoldInk{{138, 74, 7, 1}, {251, 201, 138, 1}};
inline constexpr ColorPair marigoldSoft{{254, 235, 211, 1}, {51, 36, 15, 1}};
inline constexpr ColorPair plum{{182, 125, 171, 1}, {212, 162, 201, 1}};
inline constexpr ColorPair plumInk{{122, 63, 111, 1}, {232, 200, 225, 1}};
inline constexpr ColorPair plumSoft{{245, 230, 241, 1}, {51, 34, 47, 1}};
inline constexpr ColorPair coral{{242, 113, 111, 1}, {255, 143, 140, 1}};
inline constexpr ColorPair coralInk{{168, 49, 47, 1}, {255, 185, 182, 1}};
inline constexpr ColorPair coralSoft{{253, 227, 225, 1}, {58, 31, 31, 1}};
inline constexpr ColorPair destructive{{179, 52, 44, 1}, {255, 138, 128, 1}};
inline constexpr ColorPair destructiveSoft{{252, 228, 225, 1}, {61, 30, 27, 1}};
// The light value matches mossInk but the dark one doesn't, so the two can't stand in for each
// other. warning and marigoldInk are related in the same way.
inline constexpr ColorPair success{{35, 104, 63, 1}, {126, 217, 162, 1}};
inline constexpr ColorPair successSoft{{226, 244, 232, 1}, {27, 46, 34, 1}};
inline constexpr ColorPair warning{{138, 74, 7, 1}, {247, 180, 101, 1}};
inline constexpr ColorPair warningSoft{{254, 235, 211, 1}, {51, 36, 15, 1}};
inline constexpr ColorPair codeBg{{247, 241, 238, 1}, {26, 20, 18, 1}};
inline constexpr ColorPair codeInk{{58, 42, 39, 1}, {240, 228, 223, 1}};
inline constexpr ColorPair highlightYellow{{252, 239, 180, 1}, {74, 63, 28, 1}};
inline constexpr ColorPair highlightGreen{{217, 242, 224, 1}, {31, 58, 41, 1}};
inline constexpr ColorPair highlightBlue{{220, 231, 251, 1}, {34, 49, 79, 1}};
inline constexpr ColorPair highlightPink{{251, 221, 224, 1}, {74, 42, 46, 1}};
// The dark scheme needs the stronger alpha: 0.28 already takes white down to about 192, while a
// dark canvas leaves little room to dim.
inline constexpr ColorPair scrim{{29, 24, 20, 0.28}, {0, 0, 0, 0.55}};
} // namespace Chrome

// The same names with warm neutrals; hues, status, code, highlights and scrim are Chrome's.
namespace Warm {
// Here light has layers too: the sidebar is darker than the canvas and the surfaces are lighter.
// The two surfaces still differ only in dark.
inline constexpr ColorPair canvas{{250, 246, 243, 1}, {21, 17, 15, 1}};
inline constexpr ColorPair sidebar{{245, 238, 234, 1}, {27, 21, 19, 1}};
inline constexpr ColorPair surface{{255, 255, 255, 1}, {33, 26, 24, 1}};
inline constexpr ColorPair surfaceRaised{{255, 255, 255, 1}, {42, 34, 31, 1}};
// Opaque, unlike Chrome's, so it looks the same over any background, and it is darker than the
// canvas in both schemes, where Chrome's lightens a dark one.
inline constexpr ColorPair surfaceSunken{{243, 236, 232, 1}, {18, 14, 13, 1}};
inline constexpr ColorPair ink{{29, 24, 20, 1}, {246, 240, 236, 1}};
inline constexpr ColorPair heading{{74, 47, 44, 1}, {247, 221, 209, 1}};
inline constexpr ColorPair inkMuted{{107, 90, 86, 1}, {188, 168, 162, 1}};
inline constexpr ColorPair inkFaint{{122, 104, 99, 1}, {168, 149, 144, 1}};
inline constexpr ColorPair line{{237, 227, 223, 1}, {53, 43, 40, 1}};
inline constexpr ColorPair lineStrong{{216, 200, 195, 1}, {77, 64, 60, 1}};
// A real hue in this set, brown in light and peach in dark, so accentInk is white on the first and
// a deep brown on the second.
inline constexpr ColorPair accent{{120, 83, 78, 1}, {242, 195, 176, 1}};
inline constexpr ColorPair accentStrong{{74, 47, 44, 1}, {250, 217, 203, 1}};
inline constexpr ColorPair accentInk{{255, 255, 255, 1}, {42, 23, 20, 1}};
inline constexpr ColorPair accentSoft{{246, 233, 229, 1}, {58, 39, 35, 1}};
inline constexpr ColorPair accentSoftInk{{94, 58, 53, 1}, {246, 213, 200, 1}};
// A copy taken at compile time: a separate object, but new numbers in Chrome change it as well. To
// let the sets differ, give the token its own pair here.
inline constexpr ColorPair ember = Chrome::ember;
inline constexpr ColorPair emberInk = Chrome::emberInk;
inline constexpr ColorPair emberSoft = Chrome::emberSoft;
inline constexpr ColorPair glowPeach{{255, 208, 174, 1}, {90, 50, 34, 1}};
inline constexpr ColorPair glowRose{{234, 211, 227, 1}, {62, 38, 56, 1}};
// An orange of its own, while Chrome's focus has the same values as its accent.
inline constexpr ColorPair focus{{228, 87, 46, 1}, {255, 138, 92, 1}};
inline constexpr ColorPair selection{{251, 217, 200, 1}, {92, 52, 39, 1}};
inline constexpr ColorPair moss = Chrome::moss;
inline constexpr ColorPair mossInk = Chrome::mossInk;
inline constexpr ColorPair mossSoft = Chrome::mossSoft;
inline constexpr ColorPair marigold = Chrome::marigold;
inline constexpr ColorPair marigoldInk = Chrome::marigoldInk;
inline constexpr ColorPair marigoldSoft = Chrome::marigoldSoft;
inline constexpr ColorPair plum = Chrome::plum;
inline constexpr ColorPair plumInk = Chrome::plumInk;
inline constexpr ColorPair plumSoft = Chrome::plumSoft;
inline constexpr ColorPair coral = Chrome::coral;
inline constexpr ColorPair coralInk = Chrome::coralInk;
inline constexpr ColorPair coralSoft = Chrome::coralSoft;
inline constexpr ColorPair destructive = Chrome::destructive;
inline constexpr ColorPair destructiveSoft = Chrome::destructiveSoft;
inline constexpr ColorPair success = Chrome::success;
inline constexpr ColorPair successSoft = Chrome::successSoft;
inline constexpr ColorPair warning = Chrome::warning;
inline constexpr ColorPair warningSoft = Chrome::warningSoft;
inline constexpr ColorPair codeBg = Chrome::codeBg;
inline constexpr ColorPair codeInk = Chrome::codeInk;
inline constexpr ColorPair highlightYellow = Chrome::highlightYellow;
inline constexpr ColorPair highlightGreen = Chrome::highlightGreen;
inline constexpr ColorPair highlightBlue = Chrome::highlightBlue;
inline constexpr ColorPair highlightPink = Chrome::highlightPink;
inline constexpr ColorPair scrim = Chrome::scrim;
} // namespace Warm

// Translucent glass surfaces, the window canvas and its three lights.
namespace Glass {
// The only opaque token in this set; the others are laid over it or over each other.
inline constexpr ColorPair canvas{{238, 238, 241, 1}, {12, 12, 14, 1}};
inline constexpr ColorPair lightA{{255, 255, 255, 0.95}, {60, 62, 74, 0.55}};
inline constexpr ColorPair lightB{{226, 230, 240, 0.9}, {40, 44, 58, 0.6}};
inline constexpr ColorPair lightC{{248, 246, 244, 0.7}, {30, 30, 34, 0.5}};
// Alpha sets how much shows through: over the light canvas the panel's 0.58 white gives about 248
// from 238, the sidebar's 0.36 about 244. From sidebar through panel and pop to content the
// surfaces grow more solid in both schemes.
inline constexpr ColorPair panel{{255, 255, 255, 0.58}, {28, 28, 31, 0.55}};
inline constexpr ColorPair sidebar{{255, 255, 255, 0.36}, {28, 28, 31, 0.34}};
inline constexpr ColorPair content{{255, 255, 255, 0.9}, {24, 24, 27, 0.88}};
inline constexpr ColorPair pop{{255, 255, 255, 0.8}, {36, 36, 40, 0.78}};
// Black in light and white in dark, so it stands out either way. active is white in both, so in
// light it brightens where hover darkens.
inline constexpr ColorPair hover{{0, 0, 0, 0.05}, {255, 255, 255, 0.07}};
inline constexpr ColorPair border{{0, 0, 0, 0.07}, {255, 255, 255, 0.1}};
inline constexpr ColorPair active{{255, 255, 255, 0.85}, {255, 255, 255, 0.12}};
// The canvas colour again at about half strength, which fades what it covers towards the canvas.
// The numbers are repeated, so a new canvas colour has to be entered here too.
inline constexpr ColorPair veil{{238, 238, 241, 0.5}, {12, 12, 14, 0.55}};
} // namespace Glass

} // namespace quorin::QuorinTokens
