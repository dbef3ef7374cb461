#!/usr/bin/env python3
"""Generates the C++ web style table from the rows-*.json data files.

Usage: generate.py --out DIR FILE...

The files are read in order of their names; together their keys must be unique and sorted
bytewise. Numbers are copied as the decimal text of the files, so every double is exactly
the one written there. Writes, under DIR/design/styles:

  WebStyleKeys.hpp   the sorted keys as a constexpr array (for compile-time key checks), and
                     the names of the data files the table was made from
  WebStyleRows.cpp   the rows in key order, with every distinct shadow list and gradient
                     stop list stored once in a shared pool
"""

import argparse
import json
import os
import re
import sys

MEMBERS = ["x", "y", "width", "height", "padding", "margin", "radius", "background", "gradient",
           "shadows", "borderWidth", "borderColor", "color", "opacity", "family", "fontSize",
           "fontWeight", "lineHeight", "letterSpacing", "gap", "backdropBlur"]
FAMILIES = {"sans", "display", "mono", "system"}
NUMBER = re.compile(r"^-?(0|[1-9][0-9]*)(\.[0-9]+)?$")


class DataError(Exception):
    pass


def number(text, where):
    if not isinstance(text, str) or not NUMBER.match(text):
        raise DataError("%s: expected a plain decimal number, got %r" % (where, text))
    return text if "." in text else text + ".0"


def colour(value, where):
    if not isinstance(value, list) or len(value) != 4:
        raise DataError("%s: a colour is [r, g, b, a]" % where)
    return "{%s}" % ", ".join(number(part, where) for part in value)


def insets(value, where):
    if not isinstance(value, list) or len(value) != 4:
        raise DataError("%s: insets are [top, right, bottom, left]" % where)
    return "{%s}" % ", ".join(number(part, where) for part in value)


class Pool:
    """Distinct element lists stored back to back; a list is an (offset, length) view."""

    def __init__(self):
        self.items = []
        self.offsets = {}

    def add(self, items):
        items = tuple(items)
        if not items:
            return None
        if items not in self.offsets:
            self.offsets[items] = len(self.items)
            self.items.extend(items)
        return self.offsets[items], len(items)


def half(value, where, shadows, stops):
    if not isinstance(value, dict) or list(value) != MEMBERS:
        raise DataError("%s: a half has the 21 members in order" % where)
    fields = []
    for name in MEMBERS:
        item, at = value[name], "%s.%s" % (where, name)
        if name in ("padding", "margin"):
            fields.append(insets(item, at))
        elif name in ("background", "borderColor", "color"):
            fields.append(colour(item, at))
        elif name == "gradient":
            if item is None:
                fields.append("std::nullopt")
                continue
            if not isinstance(item, dict) or list(item) != ["angle", "stops"] or not isinstance(item["stops"], list):
                raise DataError("%s: a gradient is {angle, stops}" % at)
            view = stops.add(colour(stop, at) for stop in item["stops"])
            if view is None:
                raise DataError("%s: a gradient has stops" % at)
            fields.append("WebGradient{%s, stops(%d, %d)}" % ((number(item["angle"], at),) + view))
        elif name == "shadows":
            if not isinstance(item, list):
                raise DataError("%s: shadows are a list" % at)
            layers = []
            for layer in item:
                if not isinstance(layer, list) or len(layer) != 6 or not isinstance(layer[5], bool):
                    raise DataError("%s: a layer is [x, y, blur, spread, colour, inset]" % at)
                layers.append("{%s, %s, %s}" % (", ".join(number(part, at) for part in layer[:4]),
                                                colour(layer[4], at), "true" if layer[5] else "false"))
            view = shadows.add(layers)
            fields.append("shadows(%d, %d)" % view if view else "{}")
        elif name == "family":
            if item not in FAMILIES:
                raise DataError("%s: unknown family %r" % (at, item))
            fields.append("WebFontFamily::" + item)
        elif name == "lineHeight":
            fields.append("std::nullopt" if item is None else number(item, at))
        else:
            fields.append(number(item, at))
    return "{%s}" % ", ".join(fields)


def load(paths):
    rows = []
    for path in sorted(paths, key=os.path.basename):
        with open(path, "rb") as handle:
            try:
                document = json.loads(handle.read().decode("utf-8"), parse_float=str, parse_int=str)
            except ValueError as error:
                raise DataError("%s: %s" % (path, error))
        if not isinstance(document, dict) or not isinstance(document.get("rows"), list):
            raise DataError('%s: the file is one object {"rows": [...]}' % path)
        for row in document["rows"]:
            if not isinstance(row, dict) or list(row) != ["key", "light", "dark"] or not isinstance(row["key"], str):
                raise DataError('%s: a row is {"key", "light", "dark"}' % path)
            rows.append(row)
    keys = [row["key"] for row in rows]
    for before, after in zip(keys, keys[1:]):
        if before.encode() >= after.encode():
            raise DataError("keys out of order or repeated: %r then %r" % (before, after))
    for key in keys:
        if not key.isascii() or '"' in key or "\\" in key:
            raise DataError("unsuitable key %r" % key)
    return rows


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if os.path.exists(path):
        with open(path, encoding="utf-8") as handle:
            if handle.read() == text:
                return
    with open(path, "w", encoding="utf-8") as handle:
        handle.write(text)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", required=True)
    parser.add_argument("files", nargs="*")
    arguments = parser.parse_args()
    try:
        rows = load(arguments.files)
        shadows, stops = Pool(), Pool()
        pairs = ["    {%s,\n     %s}," % (half(row["light"], row["key"] + ".light", shadows, stops),
                                          half(row["dark"], row["key"] + ".dark", shadows, stops)) for row in rows]
    except (DataError, OSError) as error:
        print("generate.py: %s" % error, file=sys.stderr)
        return 1

    folder = os.path.join(arguments.out, "design", "styles")
    keys = "".join('    "%s",\n' % row["key"] for row in rows)
    names = sorted(os.path.basename(path) for path in arguments.files)
    files = "".join('    "%s",\n' % name for name in names)
    write(os.path.join(folder, "WebStyleKeys.hpp"), """// Generated by design/styles/generate.py from the rows-*.json files. Do not edit.
#pragma once
#include <array>
#include <cstddef>
#include <string_view>

namespace quorin::WebStyleData {

inline constexpr std::size_t rowCount = %d;

// Every key of the table, sorted bytewise.
inline constexpr std::array<std::string_view, rowCount> keys{{
%s}};

// The data files the rows came from, by name.
inline constexpr std::array<std::string_view, %d> sourceFiles{{
%s}};

} // namespace quorin::WebStyleData
""" % (len(rows), keys, len(names), files))

    shadow_items = "".join("    %s,\n" % item for item in shadows.items) or "    {},\n"
    stop_items = "".join("    %s,\n" % item for item in stops.items) or "    {},\n"
    write(os.path.join(folder, "WebStyleRows.cpp"), """// Generated by design/styles/generate.py from the rows-*.json files. Do not edit.
#include "design/styles/WebStyleRows.hpp"

namespace quorin::WebStyleData {
namespace {

// Every distinct shadow list and gradient stop list, stored once.
constexpr ShadowLayer shadowPool[] = {
%s};
constexpr RGBA stopPool[] = {
%s};

constexpr std::span<const ShadowLayer> shadows(std::size_t offset, std::size_t length) {
    return {shadowPool + offset, length};
}
constexpr std::span<const RGBA> stops(std::size_t offset, std::size_t length) {
    return {stopPool + offset, length};
}

} // namespace

constinit const std::array<WebStylePair, rowCount> rows{{
%s}};

} // namespace quorin::WebStyleData
""" % (shadow_items, stop_items, "\n".join(pairs) + "\n"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
