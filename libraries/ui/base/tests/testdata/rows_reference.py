#!/usr/bin/env python3
"""Independent reference for the row container's stored forms.

  rows_reference.py packed      prints the packed block of the fixture rows as hex
  rows_reference.py xml FILE    checks FILE (a saved container) with xml.etree;
                                prints "ok" or the first mismatch

The fixture is written out here from the layout description, not from the
C++ code, so the test compares two separate readings of the format.
"""
import struct
import sys
import xml.etree.ElementTree as ET

INT, DOUBLE, ENUM, STRING = 1, 2, 3, 4
VERSION = 3

ROWS = [
    dict(type=INT, id="gain", name="Gain", tooltip="Receiver gain", show=1, ro=0,
         use_back=1, back=0x00FF8000, use_text=0, text=0, vis_row="", vis_val="", vis_opt="",
         toolbar="", default=5, value=7, min=0, max=10),
    dict(type=DOUBLE, id="draft", name="Draft", tooltip="", show=1, ro=0,
         use_back=0, back=0, use_text=0, text=0, vis_row="gain", vis_val="7", vis_opt="",
         toolbar="", default=0.5, value=2.5, min=-1.5, max=20.25, precision=3),
    dict(type=ENUM, id="mode", name="Mode", tooltip="", show=0, ro=0,
         use_back=0, back=0, use_text=0, text=0, vis_row="", vis_val="", vis_opt="Expert",
         toolbar="tb", default=0, value=1, options=[("Off", 0), ("On", 1), ("All", -1)]),
    dict(type=STRING, id="port", name="Port", tooltip="Serial \"port\"", show=1, ro=1,
         use_back=0, back=0, use_text=1, text=255, vis_row="", vis_val="", vis_opt="",
         toolbar="", default="COM1", value="/dev/ttyS0 & <x>"),
]

TYPE_NAMES = {INT: "Int", DOUBLE: "Double", ENUM: "Enum", STRING: "String"}


def cstr(s):
    return s.encode("latin-1") + b"\0"


def packed_row(r):
    b = struct.pack("<I", 0) + cstr(r["name"]) + cstr(r["id"])
    b += struct.pack("<BBBIBI", r["show"], r["ro"], r["use_back"], r["back"], r["use_text"], r["text"])
    for k in ("tooltip", "vis_row", "vis_val", "vis_opt", "toolbar"):
        b += cstr(r[k])
    b += struct.pack("<I", 0)
    t = r["type"]
    if t == INT:
        b += struct.pack("<iiii", r["default"], r["value"], r["min"], r["max"])
    elif t == DOUBLE:
        b += struct.pack("<ddddi", r["default"], r["value"], r["min"], r["max"], r["precision"])
    elif t == STRING:
        b += cstr(r["default"]) + cstr(r["value"])
    elif t == ENUM:
        b += struct.pack("<iii", r["default"], r["value"], len(r["options"]))
        for name, value in r["options"]:
            b += cstr(name) + struct.pack("<i", value)
    return b


def packed():
    b = struct.pack("<Iii", 0, VERSION, len(ROWS))
    for r in ROWS:
        b += struct.pack("<i", r["type"]) + packed_row(r)
    return b


def check_xml(path):
    root = ET.parse(path).getroot()
    expect = lambda cond, what: None if cond else sys.exit("mismatch: " + what)
    expect(root.tag == "Root", "root tag " + root.tag)
    expect([c.tag for c in root] == ["Version", "Rows"], "root children")
    expect(root.find("Version").text == str(VERSION), "version")
    rows = root.find("Rows").findall("Row")
    expect(len(rows) == len(ROWS), "row count")
    for el, r in zip(rows, ROWS):
        tags = [c.tag for c in el]
        want = ["Type", "Name", "ID", "ViewProperties", "Properties"] + (["EnumOptions"] if r["type"] == ENUM else [])
        expect(tags == want, "row elements %s" % tags)
        expect(el.find("Type").text == TYPE_NAMES[r["type"]], "type of " + r["id"])
        expect(el.find("Name").text == r["name"], "name of " + r["id"])
        expect(el.find("ID").text == r["id"], "id of " + r["id"])
        vp = el.find("ViewProperties").attrib
        view = {"ShowUI": str(r["show"]), "ReadOnly": str(r["ro"]), "UseCustomBckColor": str(r["use_back"]),
                "CustomBckColor": str(r["back"]), "UseCustomTextColor": str(r["use_text"]),
                "CustomTextColor": str(r["text"]), "Tooltip": r["tooltip"], "VisibilityRow": r["vis_row"],
                "VisibilityValue": r["vis_val"], "VisibilityOption": r["vis_opt"], "Toolbar": r["toolbar"]}
        expect(vp == view, "view properties of %s: %s" % (r["id"], vp))
        p = el.find("Properties").attrib
        t = r["type"]
        if t == INT:
            want = {k: str(r[k.lower()]) for k in ("Default", "Value", "Min", "Max")}
        elif t == DOUBLE:
            want = {k: "%.3f" % r[k.lower()] for k in ("Default", "Value", "Min", "Max")}
            want["Precision"] = str(r["precision"])
        elif t == STRING:
            want = {"Default": r["default"], "Value": r["value"]}
        else:
            want = {"Default": str(r["default"]), "Value": str(r["value"])}
            opts = [(o.get("Name"), int(o.get("Value"))) for o in el.find("EnumOptions").findall("Option")]
            expect(opts == r["options"], "options of " + r["id"])
        expect(p == want, "properties of %s: %s" % (r["id"], p))
    print("ok")


if __name__ == "__main__":
    if sys.argv[1] == "packed":
        print(packed().hex())
    else:
        check_xml(sys.argv[2])
