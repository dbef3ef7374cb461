#!/usr/bin/env python3
"""Draws the brand artwork (our own): the mark's glyph in its 512-unit square and the word mark
"Quorin" to its right, ending at x = 2021, as absolute SVG path data. Writes the C++ source
that holds it:  python3 scripts/draw-brand-artwork.py > design/BrandArtwork.cpp"""
import math

KAPPA = 0.5522847498307936


def num(v):
    text = f"{v:.2f}".rstrip("0").rstrip(".")
    return "0" if text == "-0" else text


def pt(x, y):
    return f"{num(x)} {num(y)}"


def arc(cx, cy, r, a0, a1):
    """Cubic segments along a circle from angle a0 to a1 (degrees, y down: 90 points down),
    at most 90 degrees each; returns the C commands (the pen is at the start already)."""
    steps = max(1, math.ceil(abs(a1 - a0) / 90 - 1e-9))
    out = []
    for i in range(steps):
        t0 = math.radians(a0 + (a1 - a0) * i / steps)
        t1 = math.radians(a0 + (a1 - a0) * (i + 1) / steps)
        k = 4 / 3 * math.tan((t1 - t0) / 4) * r
        x0, y0 = cx + r * math.cos(t0), cy + r * math.sin(t0)
        x1, y1 = cx + r * math.cos(t1), cy + r * math.sin(t1)
        c1 = (x0 - k * math.sin(t0), y0 + k * math.cos(t0))
        c2 = (x1 + k * math.sin(t1), y1 - k * math.cos(t1))
        out.append(f"C{pt(*c1)} {pt(*c2)} {pt(x1, y1)}")
    return "".join(out)


def circle(cx, cy, r, clockwise=True):
    a0, a1 = (0, 360) if clockwise else (360, 0)
    return f"M{pt(cx + r, cy)}" + arc(cx, cy, r, a0, a1) + "Z"


def ring(cx, cy, outer, inner):
    return circle(cx, cy, outer) + circle(cx, cy, inner, clockwise=False)


def rect(x0, y0, x1, y1):
    return f"M{pt(x0, y0)}L{pt(x1, y0)}L{pt(x1, y1)}L{pt(x0, y1)}Z"


def band(cx, cy, outer, inner, a0, a1):
    """The part of a ring between two angles, drawn clockwise like the other shapes."""
    start = (cx + outer * math.cos(math.radians(a0)), cy + outer * math.sin(math.radians(a0)))
    inner_end = (cx + inner * math.cos(math.radians(a1)), cy + inner * math.sin(math.radians(a1)))
    return (f"M{pt(*start)}" + arc(cx, cy, outer, a0, a1) + f"L{pt(*inner_end)}" + arc(cx, cy, inner, a1, a0)
            + "Z")


def capsule(x0, y0, x1, y1, r):
    """A bar with round ends from (x0, y0) to (x1, y1)."""
    angle = math.degrees(math.atan2(y1 - y0, x1 - x0))
    a, b = angle - 90, angle + 90
    p0 = (x0 + r * math.cos(math.radians(b)), y0 + r * math.sin(math.radians(b)))
    p1 = (x1 + r * math.cos(math.radians(a)), y1 + r * math.sin(math.radians(a)))
    return (f"M{pt(*p0)}" + arc(x0, y0, r, b, b + 180) + f"L{pt(*p1)}" + arc(x1, y1, r, a, a + 180) + "Z")


# The mark's glyph: a ring with a short tail crossing it at the lower right, white on the badge.
GLYPH = ring(256, 244, 138, 82) + capsule(300, 290, 366, 370, 30)

# The word mark: a geometric line face, strokes STROKE wide, x-height XH, capitals CAP high,
# centred on the logo's height.
STROKE = 58
CAP = 316
XH = 236
BASE = 256 + CAP / 2
XTOP = BASE - XH
GAP = 46
RIGHT = 2021


def letter_q(x):
    r = CAP / 2
    cx, cy = x + r, BASE - r
    return ring(cx, cy, r, r - STROKE) + capsule(cx + 0.42 * r, cy + 0.42 * r, cx + r * 0.98, cy + r * 1.02,
                                                  STROKE / 2), 2 * r


def letter_u(x):
    width = 206
    r = width / 2
    cy = BASE - r
    return (rect(x, XTOP, x + STROKE, cy) + band(x + r, cy, r, r - STROKE, 0, 180)
            + rect(x + width - STROKE, XTOP, x + width, BASE)), width


def letter_o(x):
    r = XH / 2
    return ring(x + r, BASE - r, r, r - STROKE), 2 * r


def letter_r(x):
    r = 104
    cy = XTOP + r
    return rect(x, XTOP, x + STROKE, BASE) + band(x + r, cy, r, r - STROKE, 180, 270), r + 20


def letter_i(x):
    return rect(x, XTOP, x + STROKE, BASE) + circle(x + STROKE / 2, XTOP - 62, STROKE / 2 + 4), STROKE


def letter_n(x):
    width = 206
    r = width / 2
    cy = XTOP + r
    return (rect(x, XTOP, x + STROKE, BASE) + band(x + r, cy, r, r - STROKE, 180, 360)
            + rect(x + width - STROKE, cy, x + width, BASE)), width


def word_mark():
    letters = [letter_q, letter_u, letter_o, letter_r, letter_i, letter_n]
    widths = [make(0)[1] for make in letters]
    x = RIGHT - (sum(widths) + GAP * (len(letters) - 1))
    strings = []
    for make, width in zip(letters, widths):
        strings.append(make(x)[0])
        x += width + GAP
    return strings


def main():
    words = word_mark()
    print('#include "design/BrandArtwork.hpp"')
    print()
    print("#include <array>")
    print()
    print("// Our own drawing, made by scripts/draw-brand-artwork.py: edit the script, not this file.")
    print("// clang-format off")
    print()
    print("namespace quorin {")
    print("namespace {")
    print()
    print(f"constexpr std::array<std::string_view, {len(words)}> wordMark = {{")
    for d in words:
        print(f'    "{d}",')
    print("};")
    print()
    print("} // namespace")
    print()
    print("std::string_view brandGlyph() {")
    print(f'    return "{GLYPH}";')
    print("}")
    print()
    print("std::span<const std::string_view> brandWordMark() {")
    print("    return wordMark;")
    print("}")
    print()
    print("} // namespace quorin")


main()
