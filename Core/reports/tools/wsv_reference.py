#!/usr/bin/env python3
"""Independent reference for the WSV header file and the code table.

header OUT key=value ...   writes a 476-byte "wsvheader.bin" with struct
table XML                  prints "table|id|text" for every listed code,
                           walking the file with xml.etree
"""
import struct
import sys
import xml.etree.ElementTree as ET

# Offsets of the record, little-endian, no gaps.
LAYOUT = "<17s3sii40s80s40s24s20s80s6di2idiiii80s"


def header(out, pairs):
    v = dict(ident=b"MBES-Binary-File", waterway=0, office=0, job=b"", sub=b"", pos=0, height=0,
             freq=4130.0, method=3, reduction=4, r388=1, r392=0)
    for pair in pairs:
        key, value = pair.split("=", 1)
        if key in ("job", "sub"):
            v[key] = value.encode("cp1252")
        elif key == "freq":
            v[key] = float(value)
        else:
            v[key] = int(value)
    data = struct.pack(LAYOUT, v["ident"], b"", v["waterway"], v["office"], b"", b"", v["job"], b"", b"",
                       v["sub"], 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0, v["pos"], v["height"], v["freq"],
                       v["method"], v["reduction"], v["r388"], v["r392"], b"")
    assert len(data) == 476
    with open(out, "wb") as f:
        f.write(data)


SECTIONS = ["LageStatus", "HoehenStatus", "SchwingerFrequenz", "OrtungsVerfahren", "BeschickungsVerfahren"]


def table(path):
    root = ET.parse(path).getroot()
    if root.tag != "WSV":
        return
    tables = [dict() for _ in SECTIONS]
    current = None
    default = "value1 (value2) value3"
    for el in root.iter():
        if el is root:
            continue
        if el.tag == "Default":
            if el.get("combobox", ""):
                default = el.get("combobox")
            current = None
        elif el.tag in SECTIONS:
            current = SECTIONS.index(el.tag)
        elif el.tag == "Entry":
            ident = el.get("id", "")
            ident = int(ident) if ident else -1
            entry = {k: el.get(k, "") for k in ("value1", "value2", "value3", "combobox")}
            if current is not None and ident != -1 and entry["value2"]:
                tables[current][ident] = entry
    for n, t in enumerate(tables):
        for ident in sorted(t, key=lambda i: "%04d" % i):
            e = t[ident]
            text = e["combobox"] or default
            text = text.replace("id", "%2d" % ident)
            for k in ("value1", "value2", "value3"):
                text = text.replace(k, e[k])
            print("%d|%d|%s" % (n, ident, text))


if __name__ == "__main__":
    if sys.argv[1] == "header":
        header(sys.argv[2], sys.argv[3:])
    else:
        table(sys.argv[2])
