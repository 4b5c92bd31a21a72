#!/usr/bin/env python3
"""Independent encoder of the event definition archives, written from MFC's
archive rules: little-endian int32 and double, one byte per boolean and per
8-bit field, CString with a one-byte length below 255 (else 0xFF and a WORD),
CByteArray with a WORD count below 0xFFFF (else 0xFFFF and a DWORD) and the
bytes. Prints the hex bytes of a named case:

  templates      a template collection (observation 75) of two version-2 templates
  template-v1    one version-1 template with the type bits 0x7F
  v1-as-read     what the system writes back after reading template-v1
  classes        a class collection (observation 75) of two classes
  firedefs       a fire definition collection (observation 75) of three entries
"""
import struct
import sys


def i32(v):
    return struct.pack("<i", v)


def f64(v):
    return struct.pack("<d", v)


def cstring(text):
    raw = text.encode("cp1252")
    if len(raw) < 255:
        return bytes([len(raw)]) + raw
    return b"\xff" + struct.pack("<H", len(raw)) + raw


def bytearray_(data):
    if len(data) < 0xFFFF:
        return struct.pack("<H", len(data)) + data
    return b"\xff\xff" + struct.pack("<I", len(data)) + data


def symbol(kind, name, data):
    return i32(1) + i32(kind) + cstring(name) + bytearray_(data)


def template_id(event, cls, code, abbr, desc):
    return i32(1) + i32(event) + i32(cls) + cstring(code) + cstring(abbr) + cstring(desc)


def prop(kind, desc, allow, valid, lo, hi, items):
    out = i32(1) + i32(kind) + cstring(desc) + bytes([allow, valid]) + f64(lo) + f64(hi)
    return out + i32(len(items)) + b"".join(cstring(t) for t in items)


def props(items):
    return i32(1) + i32(len(items)) + b"".join(items)


def ctype(bits):
    return i32(1) + i32(bits)


def links(ids):
    return i32(1) + i32(len(ids)) + b"".join(i32(v) for v in ids)


def draw(orientation, anchor, scaling, height, kind, show, sym):
    return i32(1) + i32(orientation) + i32(anchor) + i32(scaling) + f64(height) + i32(kind) + \
        struct.pack("<I", show) + sym


ICON = bytes(range(256)) * 3 + b"\x00\x01"
BLOCK = b"PRO\x00block"


def template_v2(tid, properties, bits, link_ids, action, seq, ascii_action, icon, drawing):
    return i32(2) + tid + props(properties) + ctype(bits) + links(link_ids) + i32(action) + i32(seq) + \
        bytes([ascii_action]) + icon + drawing


def templates():
    first = template_v2(
        template_id(1, 10, "FIX", "F", "Fix mark \u00e9"),
        [prop(100, "Comment", 1, 0, 0.0, 0.0, []),
         prop(3, "Depth", 0, 1, -12.5, 1234.125, ["1.5", "2.75", "x" * 300])],
        0x06, [7, 5, 7], 3, 4, 200,
        symbol(1, "fix.ico", ICON),
        draw(2, 3, 2, 7.25, 2, 0x1003F, symbol(2, "block.pro", BLOCK)))
    second = template_v2(
        template_id(2, 10, "undef", "undef", "undef"),
        [], 0, [], 0, 0, 0,
        symbol(1, "", b""),
        draw(1, 5, 1, 5.0, 1, 1, symbol(0, "", b"")))
    return i32(1) + i32(75) + i32(2) + first + second


def template_v1():
    return i32(1) + template_id(4, 2, "C", "c", "old") + ctype(0x7F) + links([1]) + i32(9) + i32(8) + \
        symbol(1, "old.ico", b"\x01\x02") + draw(1, 5, 1, 5.0, 1, 1, symbol(0, "", b""))


def v1_as_read():
    properties = [prop(100, "Comment", 1, 0, 0.0, 0.0, []), prop(101, "Length", 1, 0, 0.0, 0.0, []),
                  prop(102, "Width", 1, 0, 0.0, 0.0, []), prop(103, "Height", 1, 0, 0.0, 0.0, []),
                  prop(104, "Location", 1, 0, 0.0, 0.0, [])]
    return template_v2(template_id(4, 2, "C", "c", "old"), properties, 0x06, [1], 9, 8, 0,
                       symbol(1, "old.ico", b"\x01\x02"), draw(1, 5, 1, 5.0, 1, 1, symbol(0, "", b"")))


def classes():
    first = i32(1) + i32(10) + i32(1) + cstring("SEQ") + cstring("Sequential class") + symbol(1, "c.ico", ICON[:40])
    second = i32(1) + i32(11) + i32(0) + cstring("") + cstring("") + symbol(0, "", b"")
    return i32(1) + i32(75) + i32(2) + first + second


def firedef(enabled, fire_type, event, target, target_obs, text):
    return i32(1) + bytes([enabled]) + i32(fire_type) + i32(event) + i32(target) + i32(target_obs) + cstring(text)


def firedefs():
    entries = [firedef(1, 1005, 1, 3, 0, ""), firedef(0, 1002, 2, 0, 76, "dredging \u00e9"),
               firedef(1, 1000, 3, 0, 0, "t")]
    return i32(1) + i32(75) + i32(len(entries)) + b"".join(entries)


CASES = {
    "templates": templates,
    "template-v1": template_v1,
    "v1-as-read": v1_as_read,
    "classes": classes,
    "firedefs": firedefs,
}

if __name__ == "__main__":
    if len(sys.argv) != 2 or sys.argv[1] not in CASES:
        sys.exit("usage: event_definition_reference.py " + "|".join(CASES))
    print(CASES[sys.argv[1]]().hex())
