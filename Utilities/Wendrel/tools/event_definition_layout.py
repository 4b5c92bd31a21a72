#!/usr/bin/env python3
"""Reads an event-definition XML file independently of the system's markup
reader and prints its layout: the element order of the root, of every class
and event (with the children of ID, Links, Properties and DrawOptions), and
for every symbol its name, decoded bytes (hex) and the lengths of the raw
base64 lines between CR LF breaks, taken from the file's own bytes.

  event_definition_layout.py FILE
"""
import base64
import re
import sys
import xml.etree.ElementTree as ET


def tags(elem):
    return ",".join(child.tag for child in elem)


def main(path):
    root = ET.parse(path).getroot()
    print("root|%s|%s" % (root.tag, tags(root)))
    for c in root.find("Classes"):
        print("class|%s" % tags(c))
    for e in root.find("Events"):
        print("event|%s" % tags(e))
        print("id|%s" % tags(e.find("ID")))
        print("links|%s|%s" % (tags(e.find("Links")), ",".join(l.text or "" for l in e.find("Links"))))
        for p in e.find("Properties"):
            print("property|%s|%s" % (tags(p), p.find("Type").text))
        print("draw|%s" % tags(e.find("DrawOptions")))
    for symbol in root.iter():
        if symbol.find("SymbolBinaryData") is None:
            continue
        text = symbol.find("SymbolBinaryData").text or ""
        data = base64.b64decode("".join(text.split()))
        print("symbol|%s|%s|%s" % (symbol.tag, symbol.find("SymbolName").text or "", data.hex()))
    raw = open(path, "rb").read()
    for block in re.findall(rb"<SymbolBinaryData>(.*?)</SymbolBinaryData>", raw, re.S):
        if block:
            print("lines|%s" % ",".join(str(len(line)) for line in block.split(b"\r\n")))


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
