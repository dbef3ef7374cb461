#!/usr/bin/env python3
"""Turns the icon SVG files into the constant WebIcon tables.

Usage: generate-icon-tables.py NAMES GIVEN_DIR SET_DIR OUT_HEADER OUT_SOURCE

NAMES lists the icon names, one a line, in byte order. Each icon is read from
GIVEN_DIR/<name>.svg when that exists (artwork of our own, which wins), else from
SET_DIR/<name>.svg. Any name found in neither stops the build with the list of them.
"""
import os
import re
import sys
import xml.etree.ElementTree as ET

RESERVED = {"and", "auto", "bool", "break", "case", "char", "class", "const", "default",
            "delete", "do", "double", "else", "enum", "explicit", "export", "float", "for",
            "friend", "goto", "if", "inline", "int", "long", "new", "not", "operator", "or",
            "private", "public", "register", "return", "short", "signed", "sizeof", "static",
            "struct", "switch", "template", "this", "throw", "try", "typedef", "union",
            "unsigned", "using", "virtual", "void", "volatile", "while", "xor"}

NUMBERS = {
    "circle": ("Circle", ["cx", "cy", "r"]),
    "ellipse": ("Ellipse", ["cx", "cy", "rx", "ry"]),
    "rect": ("Rect", ["x", "y", "width", "height", "rx", "ry"]),
    "line": ("Line", ["x1", "y1", "x2", "y2"]),
}


def identifier(name):
    parts = name.split("-")
    ident = parts[0] + "".join(p[:1].upper() + p[1:] for p in parts[1:])
    return ident + "_" if ident in RESERVED else ident


def number(text, where):
    value = float(text)
    if value != value or value in (float("inf"), float("-inf")):
        sys.exit(f"{where}: not a finite number: {text}")
    return repr(value)


def literal(text, where):
    if not re.fullmatch(r"[A-Za-z0-9 .,\-+\t\n]*", text):
        sys.exit(f"{where}: unexpected characters in {text!r}")
    return '"' + " ".join(text.split()) + '"'


def node(element, where):
    tag = element.tag.rsplit("}", 1)[-1]
    attrs = dict(element.attrib)
    if tag == "path":
        return f"WebIconNode::Path{{{literal(attrs['d'], where)}}}"
    if tag in ("polyline", "polygon"):
        return f"WebIconNode::{tag.capitalize()}{{{literal(attrs['points'], where)}}}"
    if tag not in NUMBERS:
        sys.exit(f"{where}: unsupported element <{tag}>")
    if tag == "rect":
        # SVG: a missing corner radius takes the other one's value.
        attrs.setdefault("rx", attrs.get("ry", "0"))
        attrs.setdefault("ry", attrs["rx"])
    kind, fields = NUMBERS[tag]
    values = ", ".join(number(attrs.get(f, "0"), where) for f in fields)
    return f"WebIconNode::{kind}{{{values}}}"


def icon_nodes(path):
    root = ET.parse(path).getroot()
    nodes = [node(e, path) for e in root]
    if not nodes:
        sys.exit(f"{path}: no drawing elements")
    return nodes


def main():
    names_file, given_dir, set_dir, out_header, out_source = sys.argv[1:6]
    with open(names_file, encoding="utf-8") as f:
        names = [line.strip() for line in f if line.strip()]
    if names != sorted(names, key=lambda n: n.encode()) or len(set(names)) != len(names):
        sys.exit(f"{names_file}: names must be unique and in byte order")

    tables = []
    missing = []
    for name in names:
        for folder in (given_dir, set_dir):
            path = os.path.join(folder, name + ".svg")
            if os.path.exists(path):
                tables.append(icon_nodes(path))
                break
        else:
            missing.append(name)
    if missing:
        sys.exit("icons with no artwork: " + ", ".join(missing))

    with open(out_header, "w", encoding="utf-8") as f:
        f.write("#pragma once\n// Generated from resources/icons by scripts/generate-icon-tables.py.\n")
        f.write("#include <cstddef>\n#include <cstdint>\n\nnamespace quorin {\n\n")
        f.write("enum class WebIcon : std::uint16_t {\n")
        for name in names:
            f.write(f"    {identifier(name)},\n")
        f.write("};\n\n")
        f.write(f"inline constexpr std::size_t webIconCount = {len(names)};\n\n")
        f.write("} // namespace quorin\n")

    with open(out_source, "w", encoding="utf-8") as f:
        f.write("// Generated from resources/icons by scripts/generate-icon-tables.py.\n")
        f.write('#include "design/WebIconTables.hpp"\n\nnamespace quorin {\nnamespace {\n\n')
        for i, nodes in enumerate(tables):
            f.write(f"constexpr WebIconNode nodes{i}[] = {{\n")
            for n in nodes:
                f.write(f"    {n},\n")
            f.write("};\n")
        f.write("\n} // namespace\n\n")
        f.write("const std::array<std::string_view, webIconCount> webIconNames = {\n")
        for name in names:
            f.write(f'    "{name}",\n')
        f.write("};\n\n")
        f.write("const std::array<std::span<const WebIconNode>, webIconCount> webIconNodeLists = {\n")
        for i in range(len(tables)):
            f.write(f"    nodes{i},\n")
        f.write("};\n\n} // namespace quorin\n")


if __name__ == "__main__":
    main()
