#!/usr/bin/env python3
"""Generates the C++ engine contract from the tables in engine/contract/tables.

Usage: generate.py --out DIR TABLE...

Each table is a text file of blocks; a line that starts with '#' is a comment.

  enum Name: case case ident=wire ...        an enumeration of wire strings, in order;
    more cases                               indented lines continue it. "Owner.Name"
                                             nests the enumeration in record Owner.
  record Name                                a record; each indented line is one field:
    key  Type  [omit | null | patch]         required unless marked: optional and left
                                             out when absent, optional and written as
                                             null when absent, or a Patch.
  extern Name                                a record the runtime writes by hand.

  Types: String, Int, Double, Bool, JSON, a record or enumeration name, [T] (array),
  {T} (dictionary from text), and T? for an element of an array that may be null.

  constant name Type value                   a constant of EngineContract.
  features name name ...                     the contract's feature names, in order;
                                             indented lines continue the list.
  view|list|command|editor  #  wire  Args  Answer
                                             one catalog entry; # is its place in its
                                             name enumeration.
  event  #  wire  Payload                    one event name and its payload record.
  eventOrder case case ...                   the declaration order of EngineEvent, also
                                             continued on indented lines.

The tables are read in the order given; the records of each table are coded in a source
file of their own. Writes ContractTypes.hpp, ContractCatalog.hpp and .cpp, one
contract-<table>.cpp per table, ContractDirect.hpp with one direct-<table>.cpp per table and
ContractDirectEvents.cpp (the decoders that read JSON text straight into the records), and ContractGoldens.hpp and .cpp with one goldens-<table>.cpp
per table (test data: a minimal and a full JSON form of every record, and the shape of each
field).
"""

import argparse
import json
import os
import re
import sys

CPP_KEYWORDS = set("""
alignas alignof and and_eq asm auto bitand bitor bool break case catch char char8_t char16_t
char32_t class compl concept const consteval constexpr constinit const_cast continue co_await
co_return co_yield decltype default delete do double dynamic_cast else enum explicit export
extern false float for friend goto if inline int long mutable namespace new noexcept not not_eq
nullptr operator or or_eq private protected public register reinterpret_cast requires return
short signed sizeof static static_assert static_cast struct switch template this thread_local
throw true try typedef typeid typename union unsigned using virtual void volatile wchar_t while
xor xor_eq
""".split())

PRIMITIVES = {
    "String": "std::string",
    "Int": "std::int64_t",
    "Double": "double",
    "Bool": "bool",
    "JSON": "JSONValue",
}

NAME_ENUMS = {
    "view": "ViewName",
    "list": "ListViewName",
    "command": "CommandName",
    "editor": "EditorCommandName",
    "event": "EventName",
}

ENTRY_NAMESPACES = {
    "view": ("Views", "views", "Value", "view"),
    "list": ("ListViews", "listViews", "Row", "list"),
    "command": ("Commands", "commands", "Result", "command"),
    "editor": ("EditorCommands", "editorCommands", "Result", "editor"),
}

IDENT = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*$")
WIRE_NAME = re.compile(r"^[a-z][A-Za-z0-9]*(\.[a-z][A-Za-z0-9]*){0,2}$")


class TableError(Exception):
    pass


def cpp_ident(name):
    return name + "_" if name in CPP_KEYWORDS else name


class Type:
    """A field type: kind is primitive, named, array, dict or optional."""

    def __init__(self, kind, name=None, inner=None):
        self.kind = kind
        self.name = name
        self.inner = inner

    def __str__(self):
        if self.kind in ("primitive", "named"):
            return self.name
        if self.kind == "array":
            return "[%s]" % self.inner
        if self.kind == "dict":
            return "{%s}" % self.inner
        return "%s?" % self.inner


def parse_type(text, where):
    text = text.strip()
    if text.endswith("?"):
        return Type("optional", inner=parse_type(text[:-1], where))
    if text.startswith("[") and text.endswith("]"):
        return Type("array", inner=parse_type(text[1:-1], where))
    if text.startswith("{") and text.endswith("}"):
        return Type("dict", inner=parse_type(text[1:-1], where))
    if text in PRIMITIVES:
        return Type("primitive", name=text)
    if re.match(r"^[A-Z][A-Za-z0-9]*(\.[A-Z][A-Za-z0-9]*)?$", text):
        return Type("named", name=text)
    raise TableError("%s: not a type: %s" % (where, text))


class Enum:
    def __init__(self, name, table, where):
        self.name = name
        self.table = table
        self.where = where
        self.cases = []  # (ident, wire)
        parts = name.split(".")
        self.owner = parts[0] if len(parts) == 2 else None
        self.local = parts[-1]

    @property
    def cpp(self):
        return "%s::%s" % (self.owner, self.local) if self.owner else self.local

    def add_cases(self, tokens, where):
        for token in tokens:
            ident, _, wire = token.partition("=")
            wire = wire or ident
            if not IDENT.match(ident):
                raise TableError("%s: not a case name: %s" % (where, ident))
            if any(c[0] == ident for c in self.cases) or any(c[1] == wire for c in self.cases):
                raise TableError("%s: case %s twice in %s" % (where, ident, self.name))
            self.cases.append((ident, wire))


class Field:
    def __init__(self, key, type_, presence, where):
        self.key = key
        self.type = type_
        self.presence = presence  # required, omit, null, patch
        self.where = where

    @property
    def cpp(self):
        return cpp_ident(self.key)


class Record:
    def __init__(self, name, table, where):
        self.name = name
        self.table = table
        self.where = where
        self.fields = []
        self.enums = []
        self.extern = False


class Entry:
    def __init__(self, kind, number, wire, args, answer, where):
        self.kind = kind
        self.number = number
        self.wire = wire
        self.args = args
        self.answer = answer
        self.where = where

    @property
    def case(self):
        head, *rest = self.wire.split(".")
        return head + "".join(part[0].upper() + part[1:] for part in rest)

    @property
    def type_name(self):
        return self.case[0].upper() + self.case[1:]


class Contract:
    def __init__(self):
        self.enums = {}
        self.records = {}
        self.tables = []
        self.constants = []
        self.features = []
        self.entries = []
        self.event_order = []

    # -- reading ------------------------------------------------------------------------

    def read(self, path):
        table = os.path.splitext(os.path.basename(path))[0]
        self.tables.append(table)
        block = None
        with open(path, encoding="utf-8") as f:
            for number, raw in enumerate(f, 1):
                where = "%s:%d" % (os.path.basename(path), number)
                line = raw.rstrip("\n")
                if not line.strip() or line.lstrip().startswith("#"):
                    continue
                if line[0].isspace():
                    if isinstance(block, Enum):
                        block.add_cases(line.split(), where)
                    elif isinstance(block, list):
                        block.extend(line.split())
                    elif isinstance(block, Record):
                        self.read_field(block, line.split(), where)
                    else:
                        raise TableError("%s: indented line outside a block" % where)
                    continue
                block = self.read_line(table, line.split(), where)

    def read_line(self, table, tokens, where):
        word = tokens[0]
        if word == "enum":
            name = tokens[1].rstrip(":")
            self.check_new(name, where)
            enum = Enum(name, table, where)
            enum.add_cases(tokens[2:], where)
            self.enums[name] = enum
            return enum
        if word in ("record", "extern"):
            if len(tokens) != 2:
                raise TableError("%s: %s takes one name" % (where, word))
            self.check_new(tokens[1], where)
            record = Record(tokens[1], table, where)
            record.extern = word == "extern"
            self.records[record.name] = record
            return record if word == "record" else None
        if word == "constant":
            if len(tokens) != 4 or tokens[2] not in ("Int", "String"):
                raise TableError("%s: constant name Int|String value" % where)
            self.constants.append((tokens[1], tokens[2], tokens[3]))
            return None
        if word == "features":
            self.features.extend(tokens[1:])
            return self.features
        if word in ("view", "list", "command", "editor"):
            if len(tokens) != 5 or not tokens[1].isdigit():
                raise TableError("%s: %s # wire Args Answer" % (where, word))
            self.entries.append(Entry(word, int(tokens[1]), tokens[2], tokens[3], tokens[4], where))
            return None
        if word == "event":
            if len(tokens) != 4 or not tokens[1].isdigit():
                raise TableError("%s: event # wire Payload" % where)
            self.entries.append(Entry("event", int(tokens[1]), tokens[2], None, tokens[3], where))
            return None
        if word == "eventOrder":
            self.event_order.extend(tokens[1:])
            return self.event_order
        raise TableError("%s: unknown line: %s" % (where, word))

    def check_new(self, name, where):
        if name in self.enums or name in self.records:
            raise TableError("%s: %s defined twice" % (where, name))

    def read_field(self, record, tokens, where):
        if len(tokens) not in (2, 3):
            raise TableError("%s: field line is: key Type [omit|null|patch]" % where)
        key = tokens[0]
        if not IDENT.match(key):
            raise TableError("%s: not a key: %s" % (where, key))
        presence = tokens[2] if len(tokens) == 3 else "required"
        if presence not in ("required", "omit", "null", "patch"):
            raise TableError("%s: unknown presence %s" % (where, presence))
        if any(f.key == key for f in record.fields):
            raise TableError("%s: key %s twice in %s" % (where, key, record.name))
        record.fields.append(Field(key, parse_type(tokens[1], where), presence, where))

    # -- checking -------------------------------------------------------------------------

    def check(self):
        for enum in self.enums.values():
            if enum.owner:
                owner = self.records.get(enum.owner)
                if not owner or owner.extern:
                    raise TableError("%s: %s nests in no record" % (enum.where, enum.name))
                owner.enums.append(enum)
            if not enum.cases:
                raise TableError("%s: %s has no cases" % (enum.where, enum.name))
        for record in self.records.values():
            for field in record.fields:
                self.check_type(field.type, field.where, top=True)
                if field.presence == "patch" and field.type.kind == "optional":
                    raise TableError("%s: a patch of an optional" % field.where)
        by_kind = {}
        for entry in self.entries:
            if not WIRE_NAME.match(entry.wire):
                raise TableError("%s: not a wire name: %s" % (entry.where, entry.wire))
            for name in (entry.args, entry.answer):
                if name is not None and (name not in self.records):
                    raise TableError("%s: no record %s" % (entry.where, name))
            by_kind.setdefault(entry.kind, []).append(entry)
        for kind, entries in by_kind.items():
            numbers = sorted(e.number for e in entries)
            if numbers != list(range(1, len(entries) + 1)):
                raise TableError("%s entries are not numbered 1 to %d" % (kind, len(entries)))
            wires = [e.wire for e in entries]
            if len(set(wires)) != len(wires):
                raise TableError("%s entries repeat a wire name" % kind)
            entries.sort(key=lambda e: e.number)
        for entry in by_kind.get("list", []):
            row = self.records[entry.answer]
            keys = {f.key: f for f in row.fields}
            for key in ("id", "h"):
                if key not in keys or keys[key].presence != "required" or str(keys[key].type) != "String":
                    raise TableError("%s: row %s needs a required String %s" % (entry.where, row.name, key))
        self.by_kind = by_kind
        events = [e.case for e in by_kind.get("event", [])]
        if sorted(events) != sorted(self.event_order):
            raise TableError("eventOrder must name every event once")
        payloads = [e.answer for e in by_kind.get("event", [])]
        if len(set(payloads)) != len(payloads):
            raise TableError("two events share a payload record")
        for enum_name in NAME_ENUMS.values():
            if enum_name in self.enums or enum_name in self.records:
                raise TableError("%s is made from the catalog" % enum_name)

    def check_type(self, type_, where, top=False):
        if type_.kind == "optional" and top:
            raise TableError("%s: an optional field is marked omit or null, not with ?" % where)
        if type_.kind in ("array", "dict", "optional"):
            self.check_type(type_.inner, where)
        elif type_.kind == "named":
            if type_.name not in self.enums and type_.name not in self.records and type_.name not in NAME_ENUMS.values():
                raise TableError("%s: unknown type %s" % (where, type_.name))

    # -- shapes of types -----------------------------------------------------------------------

    def is_enum(self, name):
        return name in self.enums or name in NAME_ENUMS.values()

    def cpp_type(self, type_):
        if type_.kind == "primitive":
            return PRIMITIVES[type_.name]
        if type_.kind == "named":
            if type_.name in self.enums:
                return self.enums[type_.name].cpp
            return type_.name
        if type_.kind == "array":
            return "std::vector<%s>" % self.cpp_type(type_.inner)
        if type_.kind == "dict":
            return "std::map<std::string, %s>" % self.cpp_type(type_.inner)
        return "std::optional<%s>" % self.cpp_type(type_.inner)

    def field_cpp_type(self, field):
        inner = self.cpp_type(field.type)
        if field.presence in ("omit", "null"):
            return "std::optional<%s>" % inner
        if field.presence == "patch":
            return "Patch<%s>" % inner
        return inner

    def parameter_cpp_type(self, field):
        inner = self.cpp_type(field.type)
        return inner if field.presence == "required" else "std::optional<%s>" % inner

    def record_dependencies(self, record):
        deps = []

        def visit(type_):
            if type_.kind in ("array", "dict", "optional"):
                visit(type_.inner)
            elif type_.kind == "named":
                if type_.name == record.name:
                    raise TableError("%s: %s holds itself" % (record.where, record.name))
                if type_.name in self.records:
                    deps.append(type_.name)
                elif type_.name in self.enums and self.enums[type_.name].owner not in (None, record.name):
                    deps.append(self.enums[type_.name].owner)

        for field in record.fields:
            visit(field.type)
        return deps

    def ordered_records(self):
        order, state = [], {}

        def visit(name, chain):
            if state.get(name) == "done":
                return
            if state.get(name) == "busy":
                raise TableError("records hold each other: %s" % " -> ".join(chain + [name]))
            state[name] = "busy"
            for dep in self.record_dependencies(self.records[name]):
                visit(dep, chain + [name])
            state[name] = "done"
            order.append(self.records[name])

        for name in self.records:
            visit(name, [])
        return order


# -- emitting C++ ---------------------------------------------------------------------------

HEADER_NOTE = "// Generated by engine/contract/generate.py from engine/contract/tables; do not edit.\n"


def cpp_string(text):
    return json.dumps(text)


def name_enums(contract):
    enums = []
    for kind, enum_name in NAME_ENUMS.items():
        cases = [(e.case, e.wire) for e in contract.by_kind.get(kind, [])]
        enums.append((enum_name, cases))
    return enums


def emit_enum(out, local, cases, indent=""):
    out.append("%senum class %s {\n" % (indent, local))
    for ident, _ in cases:
        out.append("%s    %s,\n" % (indent, cpp_ident(ident)))
    out.append("%s};\n" % indent)


def emit_enum_traits(out, cpp_name, type_name, cases):
    out.append("template <> struct EnumTraits<%s> {\n" % cpp_name)
    out.append("    static constexpr std::string_view typeName = %s;\n" % cpp_string(type_name))
    out.append("    static constexpr std::array<std::string_view, %d> raw{\n" % len(cases))
    for _, wire in cases:
        out.append("        %s,\n" % cpp_string(wire))
    out.append("    };\n};\n\n")


def emit_types_header(contract, records):
    out = [HEADER_NOTE, "#pragma once\n"]
    out.append("// The records and enumerations of the engine contract.\n")
    for include in ("engine/contract/Coding.hpp", "engine/contract/EmptyArgs.hpp", "engine/contract/RecordType.hpp",
                    "engine/contract/ValueSemantics.hpp"):
        out.append('#include "%s"\n' % include)
    out.append("\n")
    for include in ("array", "cstdint", "functional", "map", "optional", "string", "string_view", "vector"):
        out.append("#include <%s>\n" % include)
    out.append("\nnamespace quorin::contract {\n\n")
    for enum_name, cases in name_enums(contract):
        emit_enum(out, enum_name, cases)
        out.append("\n")
        emit_enum_traits(out, enum_name, enum_name, cases)
    for enum in contract.enums.values():
        if not enum.owner:
            emit_enum(out, enum.local, enum.cases)
            out.append("\n")
            emit_enum_traits(out, enum.cpp, enum.name, enum.cases)
    for record in records:
        if record.extern:
            continue
        out.append("struct %s {\n" % record.name)
        for enum in record.enums:
            emit_enum(out, enum.local, enum.cases, indent="    ")
            out.append("\n")
        for field in record.fields:
            out.append("    %s %s;\n" % (contract.field_cpp_type(field), field.cpp))
        out.append("};\n\n")
        for enum in record.enums:
            emit_enum_traits(out, enum.cpp, enum.name, enum.cases)
        out.append("template <> inline constexpr bool isRecord<%s> = true;\n" % record.name)
        out.append("bool operator==(const %s& a, const %s& b);\n" % (record.name, record.name))
        out.append("void hashInto(Hasher& hasher, const %s& value);\n" % record.name)
        out.append("template <> struct Coding<%s> {\n" % record.name)
        out.append("    static %s decode(const Json& json, const Path& path);\n" % record.name)
        out.append("    static Json encode(const %s& value, const Path& path);\n" % record.name)
        out.append("};\n\n")
    out.append("// The type descriptor of every record, each made once.\n")
    for record in records:
        out.append("template <> const RecordType& recordTypeOf<%s>();\n" % record.name)
    out.append("\n} // namespace quorin::contract\n\nnamespace std {\n")
    for record in records:
        out.append("template <> struct hash<quorin::contract::%s> : quorin::contract::ValueHash<quorin::contract::%s> {};\n"
                   % (record.name, record.name))
    out.append("} // namespace std\n")
    return "".join(out)


def emit_record_source(contract, table, records):
    out = [HEADER_NOTE, '#include "engine/contract/ContractTypes.hpp"\n\nnamespace quorin::contract {\n']
    for record in records:
        if record.table != table or record.extern:
            continue
        name = record.name
        fields = record.fields
        out.append("\n")
        if fields:
            out.append("bool operator==(const %s& a, const %s& b) {\n    return " % (name, name))
            out.append(" &&\n           ".join("equal(a.%s, b.%s)" % (f.cpp, f.cpp) for f in fields))
            out.append(";\n}\n\n")
            out.append("void hashInto(Hasher& hasher, const %s& value) {\n" % name)
            for f in fields:
                out.append("    hashInto(hasher, value.%s);\n" % f.cpp)
            out.append("}\n\n")
        else:
            out.append("bool operator==(const %s&, const %s&) {\n    return true;\n}\n\n" % (name, name))
            out.append("void hashInto(Hasher&, const %s&) {}\n\n" % name)
        out.append("%s Coding<%s>::decode(const Json& json, const Path& path) {\n" % (name, name))
        out.append("    ObjectReader in(json, path);\n")
        if fields:
            out.append("    return %s{\n" % name)
            for f in fields:
                inner = contract.cpp_type(f.type)
                method = {"required": "required", "omit": "optional", "null": "optional", "patch": "patch"}[f.presence]
                out.append("        .%s = in.%s<%s>(%s),\n" % (f.cpp, method, inner, cpp_string(f.key)))
            out.append("    };\n}\n\n")
        else:
            out.append("    return %s{};\n}\n\n" % name)
        out.append("Json Coding<%s>::encode(const %s& value, const Path& path) {\n" % (name, name))
        out.append("    ObjectWriter out(path);\n")
        for f in fields:
            method = {"required": "required", "omit": "optionalOmitted", "null": "optionalNull", "patch": "patch"}[f.presence]
            out.append("    out.%s(%s, value.%s);\n" % (method, cpp_string(f.key), f.cpp))
        if not fields:
            out.append("    (void)value;\n")
        out.append("    return out.take();\n}\n")
    out.append("\n} // namespace quorin::contract\n")
    return "".join(out)


def emit_direct_header(records):
    out = [HEADER_NOTE, "#pragma once\n"]
    out.append("// The records' decoders that read JSON text straight into them (see DirectCoding.hpp).\n")
    out.append('#include "engine/contract/ContractCatalog.hpp"\n#include "engine/contract/ContractTypes.hpp"\n')
    out.append('#include "engine/contract/DirectCoding.hpp"\n')
    out.append("\n#include <cstddef>\n\nnamespace quorin::contract {\n\n")
    for record in records:
        if record.extern:
            continue
        out.append("template <> struct DirectCoding<%s> : ReadFromTarget<%s> {\n" % (record.name, record.name))
        out.append("    static void readInto(direct::Value& value, direct::Type type, const Path& path, std::size_t depth,\n"
                   "                         %s& out);\n};\n" % record.name)
    out.append("""
// A pushed event from its name and the text of its data, taken out of a document `depth`
// containers deep: as EngineEvent::decode reads it from a tree.
EngineEvent readEventPart(std::string_view name, const std::string_view* data, std::size_t depth);
""")
    out.append("\n} // namespace quorin::contract\n")
    return "".join(out)


def emit_direct_events(contract):
    out = [HEADER_NOTE, '#include "engine/contract/ContractDirect.hpp"\n']
    out.append("\nnamespace quorin::contract {\n")
    out.append("\nEngineEvent readEventPart(std::string_view name, const std::string_view* data, std::size_t depth) {\n")
    out.append("    auto known = fromRawValue<EventName>(name);\n")
    out.append("    if (!known)\n        return EngineEvent(UnknownEvent{std::string(name), data ? direct::readPart<JSONValue>(*data, Path(), depth) : JSONValue()});\n")
    out.append("    if (!data) throw DecodeError(\"data\", \"missing\");\n")
    out.append("    Path root;\n    Path path(root, \"data\");\n")
    out.append("    switch (*known) {\n")
    for e in contract.by_kind.get("event", []):
        out.append("    case EventName::%s:\n" % cpp_ident(e.case))
        out.append("        return EngineEvent(direct::readPart<%s>(*data, path, depth));\n" % e.answer)
    out.append("    }\n    throw DecodeError(\"\", \"unknown event\");\n}\n")
    out.append("\n} // namespace quorin::contract\n")
    return "".join(out)


def emit_direct_source(table, records):
    out = [HEADER_NOTE, '#include "engine/contract/ContractDirect.hpp"\n\nnamespace quorin::contract {\n']
    for record in records:
        if record.table != table:
            continue
        name, fields = record.name, record.fields
        out.append("\ntemplate <> const RecordType& recordTypeOf<%s>() {\n" % name)
        out.append("    static const RecordType type = directRecordType<%s>(%s);\n    return type;\n}\n"
                   % (name, cpp_string(name)))
        if record.extern:
            continue
        # Reads into a record that may hold an earlier value: a field the text leaves out is
        # reset, one it holds is overwritten in place.
        out.append("\nvoid DirectCoding<%s>::readInto(direct::Value& value, direct::Type type, const Path& path,\n"
                   "                              std::size_t depth, %s& out) {\n" % (name, name))
        if not fields:
            out.append("    direct::RecordReader in(path, nullptr, nullptr, nullptr, 0);\n")
            out.append("    in.read(value, type, depth, [](std::size_t, direct::Value&, const Path&, std::size_t) {});\n")
            out.append("    (void)out;\n}\n")
            continue
        out.append("    static constexpr std::string_view keys[] = {%s};\n"
                   % ", ".join(cpp_string(f.key) for f in fields))
        out.append("    static constexpr bool required[] = {%s};\n"
                   % ", ".join("true" if f.presence == "required" else "false" for f in fields))
        out.append("    static constexpr auto after = direct::sortedSuccessors(keys);\n")
        out.append("    direct::FieldState states[%d];\n" % len(fields))
        out.append("    direct::RecordReader in(path, keys, required, states, %d, after.data());\n" % len(fields))
        out.append("    in.read(value, type, depth, [&](std::size_t field, direct::Value& member, const Path& at, std::size_t inner) {\n")
        out.append("        switch (field) {\n")
        for i, f in enumerate(fields):
            out.append("        case %d:\n            return direct::field(member, at, inner, out.%s, states[%d]);\n"
                       % (i, f.cpp, i))
        out.append("        }\n    });\n    in.finish();\n")
        for i, f in enumerate(fields):
            if f.presence != "required":
                out.append("    if (!states[%d].seen) out.%s = {};\n" % (i, f.cpp))
        out.append("}\n")
    out.append("\n} // namespace quorin::contract\n")
    return "".join(out)


def emit_catalog_header(contract):
    out = [HEADER_NOTE, "#pragma once\n"]
    out.append("// The catalog of the engine contract: its identity, every view, list view, command and\n")
    out.append("// editor command as an entry record with its builder, the name tables, and the pushed events.\n")
    for include in ("engine/contract/ContractTypes.hpp", "engine/contract/RecordType.hpp", "engine/contract/CatalogEntries.hpp"):
        out.append('#include "%s"\n' % include)
    out.append("\n#include <array>\n#include <cstdint>\n#include <string_view>\n#include <unordered_map>\n#include <variant>\n")
    out.append("\nnamespace quorin::contract {\n\nnamespace EngineContract {\n")
    for name, kind, value in contract.constants:
        if kind == "Int":
            out.append("inline constexpr std::int64_t %s = %s;\n" % (name, value))
        else:
            out.append("inline constexpr std::string_view %s = %s;\n" % (name, cpp_string(value)))
    out.append("inline constexpr std::array<std::string_view, %d> features{%s};\n"
               % (len(contract.features), ", ".join(cpp_string(f) for f in contract.features)))
    out.append("} // namespace EngineContract\n")
    q = "::quorin::contract::"
    for kind, (entry_ns, builder_ns, answer, entry_kind) in ENTRY_NAMESPACES.items():
        entries = contract.by_kind.get(kind, [])
        out.append("\nnamespace %s {\n" % entry_ns)
        for e in entries:
            out.append("struct %s {\n" % e.type_name)
            out.append("    static constexpr std::string_view name = %s;\n" % cpp_string(e.wire))
            out.append("    static constexpr EntryKind kind = EntryKind::%s;\n" % entry_kind)
            out.append("    using Args = %s%s;\n" % (q, e.args))
            out.append("    using %s = %s%s;\n" % (answer, q, e.answer))
            out.append("    Args args;\n")
            out.append("    explicit %s(Args value) : args(std::move(value)) {}\n" % e.type_name)
            out.append("};\n")
        out.append("} // namespace %s\n" % entry_ns)
        out.append("\n// Builders: one per %s, named after its name case, taking the argument record's\n" % kind)
        out.append("// fields in order; a Patch field is taken as an optional (a value sets, none keeps).\n")
        out.append("namespace %s {\n" % builder_ns)
        for e in entries:
            record = contract.records[e.args]
            params = ", ".join("%s %s" % (contract.parameter_cpp_type(f), f.cpp) for f in record.fields)
            out.append("inline %s::%s %s(%s) {\n" % (entry_ns, e.type_name, cpp_ident(e.case), params))
            if record.fields:
                inits = ", ".join(".%s = std::move(%s)" % (f.cpp, f.cpp) for f in record.fields)
                out.append("    return %s::%s(%s{%s});\n}\n" % (entry_ns, e.type_name, e.args, inits))
            else:
                out.append("    return %s::%s(%s{});\n}\n" % (entry_ns, e.type_name, e.args))
        out.append("} // namespace %s\n" % builder_ns)
    out.append("""
// Read-only tables from each wire name to its record type, each built once on first use.
struct EngineCatalog {
    using Table = std::unordered_map<std::string_view, RecordType>;
    static const Table& viewArgs();
    static const Table& viewValues();
    static const Table& listArgs();
    static const Table& listRows();
    static const Table& commandArgs();
    static const Table& commandResults();
    static const Table& editorArgs();
    static const Table& editorResults();
    static const Table& events();
};

// An event whose name this build does not know, with its payload untouched.
struct UnknownEvent {
    std::string name;
    JSONValue data;
};

// A pushed event, decoded by its name.
class EngineEvent {
  public:
""")
    events = {e.case: e for e in contract.by_kind.get("event", [])}
    ordered = [events[c] for c in contract.event_order]
    out.append("    enum class Case {\n")
    for e in ordered:
        out.append("        %s,\n" % e.case)
    out.append("        unknown,\n    };\n")
    out.append("    using Payload = std::variant<%s>;\n\n" % ", ".join([e.answer for e in ordered] + ["UnknownEvent"]))
    out.append("""    explicit EngineEvent(Payload payload) : payload_(std::move(payload)) {}

    // A known name decodes its data as that name's record (missing data fails); any other
    // name gives an unknown event holding the data, or null when there is none.
    static EngineEvent decode(std::string_view name, const Json* data);

    Case kind() const { return static_cast<Case>(payload_.index()); }
    const Payload& payload() const { return payload_; }
    // The wire name: the table's name for a known event, the held name for an unknown one.
    std::string_view name() const;

  private:
    Payload payload_;
};

} // namespace quorin::contract
""")
    return "".join(out)


def emit_catalog_source(contract):
    out = [HEADER_NOTE, '#include "engine/contract/ContractCatalog.hpp"\n\nnamespace quorin::contract {\n']
    tables = [
        ("viewArgs", "view", "args"), ("viewValues", "view", "answer"),
        ("listArgs", "list", "args"), ("listRows", "list", "answer"),
        ("commandArgs", "command", "args"), ("commandResults", "command", "answer"),
        ("editorArgs", "editor", "args"), ("editorResults", "editor", "answer"),
        ("events", "event", "answer"),
    ]
    for table, kind, column in tables:
        entries = contract.by_kind.get(kind, [])
        out.append("\nconst EngineCatalog::Table& EngineCatalog::%s() {\n" % table)
        out.append("    static const Table table = [] {\n        Table t;\n        t.reserve(%d);\n" % len(entries))
        for e in entries:
            record = getattr(e, column)
            out.append("        t.emplace(%s, recordTypeOf<%s>());\n" % (cpp_string(e.wire), record))
        out.append("        return t;\n    }();\n    return table;\n}\n")
    events = {e.case: e for e in contract.by_kind.get("event", [])}
    out.append("\nEngineEvent EngineEvent::decode(std::string_view name, const Json* data) {\n")
    out.append("    auto known = fromRawValue<EventName>(name);\n")
    out.append("    if (!known) return EngineEvent(UnknownEvent{std::string(name), data ? fromJSON<JSONValue>(*data) : JSONValue()});\n")
    out.append("    if (!data) throw DecodeError(\"data\", \"missing\");\n")
    out.append("    Path root;\n    Path path(root, \"data\");\n")
    out.append("    switch (*known) {\n")
    for e in contract.by_kind.get("event", []):
        out.append("    case EventName::%s:\n" % cpp_ident(e.case))
        out.append("        return EngineEvent(Coding<%s>::decode(*data, path));\n" % e.answer)
    out.append("    }\n    throw DecodeError(\"\", \"unknown event\");\n}\n")
    out.append("\nstd::string_view EngineEvent::name() const {\n    switch (kind()) {\n")
    for case in contract.event_order:
        out.append("    case Case::%s:\n        return rawValue(EventName::%s);\n" % (case, cpp_ident(events[case].case)))
    out.append("    case Case::unknown:\n        break;\n    }\n")
    out.append("    return std::get<UnknownEvent>(payload_).name;\n}\n")
    out.append("\n} // namespace quorin::contract\n")
    return "".join(out)


# -- goldens ---------------------------------------------------------------------------------

JSON_SAMPLE = {"a": [1, "b", None, True, 2.5], "c": {}}


class Goldens:
    def __init__(self, contract):
        self.contract = contract

    def enum_cases(self, name):
        if name in self.contract.enums:
            return [wire for _, wire in self.contract.enums[name].cases]
        kind = [k for k, v in NAME_ENUMS.items() if v == name][0]
        return [e.wire for e in self.contract.by_kind.get(kind, [])]

    def sample(self, type_, full, key):
        if type_.kind == "primitive":
            return {
                "String": key if full else "",
                "Int": 42 if full else 0,
                "Double": 1.5 if full else 0,
                "Bool": full,
                "JSON": JSON_SAMPLE if full else None,
            }[type_.name]
        if type_.kind == "named":
            if self.contract.is_enum(type_.name):
                cases = self.enum_cases(type_.name)
                return cases[-1] if full else cases[0]
            return self.record(self.contract.records[type_.name], full)
        if type_.kind == "array":
            if not full:
                return []
            if type_.inner.kind == "optional":
                return [None, self.sample(type_.inner.inner, True, key)]
            return [self.sample(type_.inner, True, key)]
        if type_.kind == "dict":
            return {"k": self.sample(type_.inner, True, key)} if full else {}
        raise TableError("no sample for %s" % type_)

    def record(self, record, full):
        if record.extern:
            return {}
        out = {}
        for f in record.fields:
            if f.presence == "required" or full:
                out[f.key] = self.sample(f.type, full, f.key)
            elif f.presence == "null":
                out[f.key] = None
        return out

    def wrong(self, type_):
        """JSON values of the wrong form for a type; none for JSON, which takes anything."""
        if type_.kind == "primitive":
            return {"String": [5], "Int": [2.5, True], "Double": ["1"], "Bool": [1], "JSON": []}[type_.name]
        if type_.kind == "named":
            if self.contract.is_enum(type_.name):
                return ["x7q-not-a-case", 3]
            if self.contract.records[type_.name].extern:
                return []
            return ["x"]
        if type_.kind == "array":
            inner = type_.inner.inner if type_.inner.kind == "optional" else type_.inner
            return [{"a": 1}] + [[w] for w in self.wrong(inner)[:1]]
        if type_.kind == "dict":
            return [[1]] + [{"k": w} for w in self.wrong(type_.inner)[:1]]
        raise TableError("no wrong value for %s" % type_)


def golden_function(table):
    return "addGoldens_" + re.sub(r"[^A-Za-z0-9]", "_", table)


def emit_goldens(contract, records):
    """The goldens header, the source that lists every table's goldens, and one source per table."""
    goldens = Goldens(contract)
    header = HEADER_NOTE + """#pragma once
// Test data: a minimal and a full JSON form of every contract record, and the shape of its
// fields, for the table-driven coding tests.
#include "engine/contract/RecordType.hpp"

#include <string_view>
#include <vector>

namespace quorin::contract {

enum class Presence { required, omitted, null, patch };

struct FieldShape {
    std::string_view key;
    Presence presence;
    bool takesNull; // a required JSONValue holds null as a value
    std::vector<std::string_view> wrongValues;
};

struct RecordGolden {
    std::string_view name;
    std::string_view table;
    RecordType type;
    std::string_view minimal;
    std::string_view full;
    std::vector<FieldShape> fields;
};

const std::vector<RecordGolden>& contractGoldens();

} // namespace quorin::contract
"""
    presence = {"required": "required", "omit": "omitted", "null": "null", "patch": "patch"}
    tables = {}
    for record in records:
        out = tables.setdefault(record.table, [])
        minimal = json.dumps(goldens.record(record, False), sort_keys=True)
        full = json.dumps(goldens.record(record, True), sort_keys=True)
        out.append("    out.push_back({%s, %s, recordTypeOf<%s>(),\n" % (cpp_string(record.name), cpp_string(record.table),
                                                                       record.name))
        out.append("                   R\"golden(%s)golden\",\n                   R\"golden(%s)golden\",\n"
                   % (minimal, full))
        out.append("                   {\n")
        for f in record.fields:
            takes_null = "true" if (f.presence == "required" and str(f.type) == "JSON") else "false"
            wrongs = ", ".join('R"golden(%s)golden"' % json.dumps(w) for w in goldens.wrong(f.type))
            out.append("                       {%s, Presence::%s, %s, {%s}},\n"
                       % (cpp_string(f.key), presence[f.presence], takes_null, wrongs))
        out.append("                   }});\n")
    sources = {}
    for table in contract.tables:
        body = tables.get(table, [])
        # The descriptors are declared here, so that these sources need not read every record.
        declarations = []
        for record in records:
            if record.table == table:
                declarations.append("struct %s;\n" % record.name)
                declarations.append("template <> const RecordType& recordTypeOf<%s>();\n" % record.name)
        sources[table] = "".join([HEADER_NOTE, '#include "engine/contract/ContractGoldens.hpp"\n\n',
                                  "namespace quorin::contract {\n\n"] + declarations +
                                 ["\nvoid %s(std::vector<RecordGolden>& out) {\n" % golden_function(table)]
                                 + (body or ["    (void)out;\n"]) + ["}\n\n} // namespace quorin::contract\n"])
    main = [HEADER_NOTE, '#include "engine/contract/ContractGoldens.hpp"\n\nnamespace quorin::contract {\n\n']
    for table in contract.tables:
        main.append("void %s(std::vector<RecordGolden>& out);\n" % golden_function(table))
    main.append("\nconst std::vector<RecordGolden>& contractGoldens() {\n")
    main.append("    static const std::vector<RecordGolden> goldens = [] {\n        std::vector<RecordGolden> out;\n")
    for table in contract.tables:
        main.append("        %s(out);\n" % golden_function(table))
    main.append("        return out;\n    }();\n    return goldens;\n}\n\n} // namespace quorin::contract\n")
    return header, "".join(main), sources


def write(path, text):
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def source_name(table):
    return "contract-%s.cpp" % table


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", required=True)
    parser.add_argument("tables", nargs="+")
    args = parser.parse_args()
    contract = Contract()
    try:
        for path in args.tables:
            contract.read(path)
        contract.check()
        records = contract.ordered_records()
    except TableError as error:
        print("generate.py: %s" % error, file=sys.stderr)
        return 1
    folder = os.path.join(args.out, "engine", "contract")
    os.makedirs(folder, exist_ok=True)
    write(os.path.join(folder, "ContractTypes.hpp"), emit_types_header(contract, records))
    for table in contract.tables:
        write(os.path.join(folder, source_name(table)), emit_record_source(contract, table, records))
    write(os.path.join(folder, "ContractDirect.hpp"), emit_direct_header(records))
    write(os.path.join(folder, "ContractDirectEvents.cpp"), emit_direct_events(contract))
    for table in contract.tables:
        write(os.path.join(folder, "direct-%s.cpp" % table), emit_direct_source(table, records))
    write(os.path.join(folder, "ContractCatalog.hpp"), emit_catalog_header(contract))
    write(os.path.join(folder, "ContractCatalog.cpp"), emit_catalog_source(contract))
    golden_header, golden_main, golden_sources = emit_goldens(contract, [r for r in records if not r.extern])
    write(os.path.join(folder, "ContractGoldens.hpp"), golden_header)
    write(os.path.join(folder, "ContractGoldens.cpp"), golden_main)
    for table, text in golden_sources.items():
        write(os.path.join(folder, "goldens-%s.cpp" % table), text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
