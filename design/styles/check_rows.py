#!/usr/bin/env python3
"""Checks the web style table's data files.

Usage: check_rows.py FILE...

Each FILE is named rows-AA-BB.json and holds fill steps AA to BB of the table. A file is
checked alone: valid JSON, one object {"rows": [...]}, every row {"key", "light", "dark"}
with the 21 members of a half in their order and of their types, keys well formed, sorted
bytewise and unique, the file's row count and the first and last key of each of its fill
steps. Numbers must be plain decimal text (no exponent).

Box sums: beside rows-AA-BB.json, an optional sums-AA-BB.txt lists the sums the boxes must
satisfy, one per line ("#" starts a comment):

    {acct.caps}.x = {acct.menu}.x + {acct.menu}.padding.left

{KEY}.FIELD reads the light half of row KEY ({dark:KEY}.FIELD the dark half); FIELD is a
number member, padding.top (or right, bottom, left), margin.SIDE, or right / bottom (x +
width, y + height). Each side may use numbers, + - * / and parentheses; the two sides must
agree within 0.01, or within T where the line ends with "within T" (a plain decimal number):

    {notes.index.seg}.right = 1240 within 0.02

A sum may name rows of other files given on the same command line.

With several files, the keys of all of them must also be unique and, taken in file-name
order, sorted. Exits 1 and lists every fault when a check fails.
"""

import ast
import json
import os
import re
import sys

# First and last key of each fill step, and its row count.
STEPS = [
    ("acct.caps", "ai.chat.composer.input"),
    ("ai.chip", "ai.intro.link"),
    ("ai.intro.list", "ai.panel.intro.lead"),
    ("ai.panel.intro.list", "ai.user"),
    ("ai.user.bubble", "dialog.description"),
    ("dialog.footer", "frame.sidebar.search.kbd"),
    ("frame.sidebar.search.label", "frame.topbar.new"),
    ("frame.topbar.new.icon", "gates.lib.column"),
    ("gates.lib.group", "gates.page"),
    ("gates.ready.buttons", "gates.title"),
    ("input", "more.help.dt"),
    ("more.help.footnote", "more.palette.esc"),
    ("more.palette.filter", "more.review.empty.title"),
    ("more.review.header", "notes.card.spine"),
    ("notes.card.star", "notes.folder.name"),
    ("notes.folder.note", "notes.index.seg.off"),
    ("notes.index.seg.on", "notes.toolbar.seg.off"),
    ("notes.toolbar.seg.on", "notetools.find.clear"),
    ("notetools.find.count", "phone.ai.answer.group"),
    ("phone.ai.answer.md", "phone.ai.page.thread"),
    ("phone.ai.page.title", "phone.empty"),
    ("phone.empty.body", "phone.row.icon.svg"),
    ("phone.row.label", "phone.vault.files.folders"),
    ("phone.vault.files.seg", "phone.vault.health.section"),
    ("phone.vault.item.button", "phone.vault.settings.section"),
    ("phone.vault.settings.select", "planner.agenda.section.title"),
    ("planner.cal.aside", "planner.cal.toolbar"),
    ("planner.cal.unscheduled", "planner.date.pop"),
    ("planner.date.weekday", "planner.empty"),
    ("planner.empty.icon", "planner.tasks.group.second"),
    ("planner.tasks.group.title", "planner.week.head.number"),
    ("planner.week.head.number.today", "settings.card.body"),
    ("settings.card.description", "settings.key.icon"),
    ("settings.key.list", "settings.nav.support.item"),
    ("settings.nav.support.label", "settings.theme.tile"),
    ("settings.theme.tile.on", "vault.gate.input"),
    ("vault.gate.label", "vault.settings.hint"),
    ("vault.settings.import", "vault.view"),
]
STEP_ROWS = [25] * 37 + [16]

MEMBERS = ["x", "y", "width", "height", "padding", "margin", "radius", "background", "gradient",
           "shadows", "borderWidth", "borderColor", "color", "opacity", "family", "fontSize",
           "fontWeight", "lineHeight", "letterSpacing", "gap", "backdropBlur"]
NUMBERS = {"x", "y", "width", "height", "radius", "borderWidth", "opacity", "fontSize", "fontWeight",
           "letterSpacing", "gap", "backdropBlur"}
INSETS = {"padding", "margin"}
COLOURS = {"background", "borderColor", "color"}
FAMILIES = {"sans", "display", "mono", "system"}
SIDES = ["top", "right", "bottom", "left"]
KEY = re.compile(r"^[A-Za-z0-9]+(\.[A-Za-z0-9]+){0,4}$")
NUMBER_TEXT = re.compile(r"^-?(0|[1-9][0-9]*)(\.[0-9]+)?$")
FILE_NAME = re.compile(r"^rows-(\d\d)-(\d\d)\.json$")
TOLERANCE = 0.01


class Number(float):
    """A number that remembers whether its text was plain decimal."""


def parse_number(text):
    number = Number(text)
    number.plain = bool(NUMBER_TEXT.match(text))
    return number


def is_number(value):
    return isinstance(value, Number)


class Checker:
    def __init__(self):
        self.faults = []

    def fault(self, where, message):
        self.faults.append("%s: %s" % (where, message))

    def number(self, where, value):
        if not is_number(value):
            self.fault(where, "not a number: %r" % (value,))
            return False
        if not value.plain:
            self.fault(where, "number not written as plain decimal text")
        return True

    def colour(self, where, value):
        if not isinstance(value, list) or len(value) != 4:
            self.fault(where, "a colour is [r, g, b, a]")
            return
        for i, part in enumerate(value):
            self.number("%s[%d]" % (where, i), part)

    def half(self, where, half):
        if not isinstance(half, dict):
            self.fault(where, "a half is an object")
            return
        if list(half) != MEMBERS:
            self.fault(where, "members %s, expected the 21 in order" % list(half))
            return
        for name in MEMBERS:
            value, at = half[name], "%s.%s" % (where, name)
            if name in NUMBERS:
                self.number(at, value)
            elif name in INSETS:
                if not isinstance(value, list) or len(value) != 4:
                    self.fault(at, "insets are [top, right, bottom, left]")
                else:
                    for i, side in enumerate(value):
                        self.number("%s[%d]" % (at, i), side)
            elif name in COLOURS:
                self.colour(at, value)
            elif name == "gradient":
                if value is None:
                    continue
                if not isinstance(value, dict) or list(value) != ["angle", "stops"]:
                    self.fault(at, "a gradient is null or {angle, stops}")
                    continue
                self.number(at + ".angle", value["angle"])
                stops = value["stops"]
                if not isinstance(stops, list) or len(stops) < 2:
                    self.fault(at, "a gradient has at least two stops")
                    continue
                for i, stop in enumerate(stops):
                    self.colour("%s.stops[%d]" % (at, i), stop)
            elif name == "shadows":
                if not isinstance(value, list):
                    self.fault(at, "shadows are a list")
                    continue
                for i, layer in enumerate(value):
                    lat = "%s[%d]" % (at, i)
                    if not isinstance(layer, list) or len(layer) != 6:
                        self.fault(lat, "a layer is [x, y, blur, spread, colour, inset]")
                        continue
                    for j in range(4):
                        self.number("%s[%d]" % (lat, j), layer[j])
                    self.colour(lat + "[4]", layer[4])
                    if not isinstance(layer[5], bool):
                        self.fault(lat, "inset is true or false")
            elif name == "family":
                if value not in FAMILIES:
                    self.fault(at, "family %r" % (value,))
            elif name == "lineHeight":
                if value is not None:
                    self.number(at, value)

    def file(self, path):
        where = os.path.basename(path)
        match = FILE_NAME.match(where)
        if not match:
            self.fault(where, "file name is not rows-AA-BB.json")
            return None
        first, last = int(match.group(1)), int(match.group(2))
        if not 1 <= first <= last <= len(STEPS):
            self.fault(where, "steps %d to %d are outside 1 to %d" % (first, last, len(STEPS)))
            return None
        try:
            with open(path, "rb") as handle:
                document = json.loads(handle.read().decode("utf-8"), parse_float=parse_number,
                                      parse_int=parse_number, parse_constant=self.constant,
                                      object_pairs_hook=unique_members)
        except (ValueError, UnicodeDecodeError) as error:
            self.fault(where, "not valid JSON: %s" % error)
            return None
        if not isinstance(document, dict) or list(document) != ["rows"] or not isinstance(document["rows"], list):
            self.fault(where, 'the file is one object {"rows": [...]}')
            return None
        rows = document["rows"]
        keys = []
        for index, row in enumerate(rows):
            at = "%s row %d" % (where, index + 1)
            if not isinstance(row, dict) or list(row) != ["key", "light", "dark"]:
                self.fault(at, 'a row is {"key", "light", "dark"}')
                continue
            key = row["key"]
            if not isinstance(key, str) or not KEY.match(key) or not 3 <= len(key) <= 33:
                self.fault(at, "malformed key %r" % (key,))
                continue
            keys.append(key)
            self.half(key + ".light", row["light"])
            self.half(key + ".dark", row["dark"])
        self.order(where, keys)
        expected = sum(STEP_ROWS[first - 1:last])
        if len(rows) != expected:
            self.fault(where, "%d rows, steps %d to %d hold %d" % (len(rows), first, last, expected))
        else:
            offset = 0
            for step in range(first, last + 1):
                count = STEP_ROWS[step - 1]
                want = STEPS[step - 1]
                got = (keys[offset], keys[offset + count - 1])
                if got != want:
                    self.fault(where, "step %d runs %s to %s, expected %s to %s" % ((step,) + got + want))
                offset += count
        return {row["key"]: row for row in rows if isinstance(row, dict) and isinstance(row.get("key"), str)}

    def constant(self, text):
        raise ValueError("%s is not a JSON number" % text)

    def order(self, where, keys):
        for before, after in zip(keys, keys[1:]):
            if before.encode() >= after.encode():
                self.fault(where, "keys out of order or repeated: %r then %r" % (before, after))

    def sums(self, path, rows):
        where = os.path.basename(path)
        with open(path, encoding="utf-8") as handle:
            for number, line in enumerate(handle, 1):
                text = line.split("#", 1)[0].strip()
                if not text:
                    continue
                at = "%s:%d" % (where, number)
                text, within, limit = text.partition(" within ")
                tolerance = TOLERANCE
                if within:
                    if not NUMBER_TEXT.match(limit.strip()):
                        self.fault(at, "the tolerance after within is a plain decimal number")
                        continue
                    tolerance = float(limit)
                sides = text.split("=")
                if len(sides) != 2:
                    self.fault(at, "a sum is LEFT = RIGHT")
                    continue
                try:
                    left, right = (evaluate(side, rows) for side in sides)
                except (KeyError, ValueError, SyntaxError, ZeroDivisionError) as error:
                    self.fault(at, "cannot evaluate: %s" % error)
                    continue
                if abs(left - right) > tolerance:
                    self.fault(at, "%s: %r against %r" % (text, left, right))


def unique_members(pairs):
    names = [name for name, _ in pairs]
    if len(set(names)) != len(names):
        raise ValueError("repeated member in %s" % names)
    return dict(pairs)


REFERENCE = re.compile(r"\{(dark:)?([A-Za-z0-9.]+)\}\.([A-Za-z]+(?:\.[a-z]+)?)")


def field(rows, dark, key, name):
    if key not in rows:
        raise KeyError("no row %r" % key)
    half = rows[key]["dark" if dark else "light"]
    if name == "right":
        return float(half["x"]) + float(half["width"])
    if name == "bottom":
        return float(half["y"]) + float(half["height"])
    if "." in name:
        inset, side = name.split(".")
        if inset not in INSETS or side not in SIDES:
            raise ValueError("unknown field %r" % name)
        return float(half[inset][SIDES.index(side)])
    if name not in NUMBERS and name != "lineHeight":
        raise ValueError("unknown field %r" % name)
    return float(half[name])


def evaluate(text, rows):
    values = []

    def substitute(match):
        values.append(field(rows, bool(match.group(1)), match.group(2), match.group(3)))
        return "v%d" % (len(values) - 1)

    tree = ast.parse(REFERENCE.sub(substitute, text).strip(), mode="eval")

    def walk(node):
        if isinstance(node, ast.Expression):
            return walk(node.body)
        if isinstance(node, ast.Constant) and isinstance(node.value, (int, float)):
            return float(node.value)
        if isinstance(node, ast.Name) and re.fullmatch(r"v\d+", node.id):
            return values[int(node.id[1:])]
        if isinstance(node, ast.UnaryOp) and isinstance(node.op, ast.USub):
            return -walk(node.operand)
        if isinstance(node, ast.BinOp):
            left, right = walk(node.left), walk(node.right)
            if isinstance(node.op, ast.Add):
                return left + right
            if isinstance(node.op, ast.Sub):
                return left - right
            if isinstance(node.op, ast.Mult):
                return left * right
            if isinstance(node.op, ast.Div):
                return left / right
        raise ValueError("unsupported expression %r" % text.strip())

    return walk(tree)


def main(paths):
    if not paths:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    checker = Checker()
    every = {}
    ordered = []
    for path in sorted(paths, key=os.path.basename):
        rows = checker.file(path)
        if rows is None:
            continue
        for key in rows:
            if key in every:
                checker.fault(os.path.basename(path), "key %r is in another file too" % key)
        every.update(rows)
        ordered.extend(rows)
    if len(paths) > 1:
        checker.order("all files", ordered)
    for path in sorted(paths, key=os.path.basename):
        match = FILE_NAME.match(os.path.basename(path))
        if match:
            sums = os.path.join(os.path.dirname(path), "sums-%s-%s.txt" % match.groups())
            if os.path.exists(sums):
                checker.sums(sums, every)
    for fault in checker.faults:
        print(fault, file=sys.stderr)
    if checker.faults:
        return 1
    print("%d rows checked" % len(every))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
