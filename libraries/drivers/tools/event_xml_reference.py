#!/usr/bin/env python3
"""Reads an event-definition XML file with xml.etree, independently of the
system's markup reader, and prints one line per class, event and property
with every value, symbols as the hex of their base64-decoded bytes. Doubles
are printed with three decimals. Used to check what the system writes.

  event_xml_reference.py FILE
"""
import base64
import sys
import xml.etree.ElementTree as ET


def text(elem, name):
    child = elem.find(name)
    return "" if child is None or child.text is None else child.text


def num(elem, name):
    value = text(elem, name).strip()
    return int(value) if value else 0


def symbol(elem):
    if elem is None:
        return "none"
    data = base64.b64decode("".join(text(elem, "SymbolBinaryData").split()))
    return "%d,%s,%s" % (num(elem, "SymbolType"), text(elem, "SymbolName"), data.hex())


def main(path):
    root = ET.parse(path).getroot()
    print("version|%s" % text(root, "Event_Definition_Version"))
    for c in root.find("Classes").findall("Class"):
        print("class|%d|%s|%d|%s|%s" % (num(c, "ClassId"), text(c, "ClassCode"), num(c, "ClassSequential"),
                                        text(c, "ClassName"), symbol(c.find("ClassIcon"))))
    for e in root.find("Events").findall("Event"):
        ident = e.find("ID")
        links = e.find("Links")
        link_ids = [num(links, "Link%d" % n) for n in range(1, num(links, "LinkCount") + 1)]
        d = e.find("DrawOptions")
        print("event|%d|%d|%s|%s|%s|%d|%d|%d|%d|%s|%s" % (
            num(ident, "EventID"), num(ident, "ClassID"), text(ident, "Code"), text(ident, "Abbreviation"),
            text(ident, "Description"), num(e, "Action"), num(e, "ASCIILoggingAction"), num(e, "SequenceNumber"),
            num(e.find("Type"), "SupportedTypes"), ",".join(str(i) for i in link_ids), symbol(e.find("Icon"))))
        print("draw|%d|%d|%d|%d|%.3f|%d|%s" % (
            num(d, "Type"), num(d, "Orientation"), num(d, "AnchorPoint"), num(d, "ScalingMode"),
            float(text(d, "FixedHeight")), num(d, "ShowOptions") & 0xFFFFFFFF, symbol(d.find("Symbol"))))
        for p in e.find("Properties").findall("Property"):
            items = [text(i, "PredefItemLabel") for i in p.find("PredefinedItems").findall("PredefItem")]
            print("property|%d|%s|%d|%d|%.3f|%.3f|%s" % (
                num(p, "Type"), text(p, "Description"), num(p, "AllowCustom"), num(p, "Validation"),
                float(text(p, "ValidationLimitMin")), float(text(p, "ValidationLimitMax")), ";".join(items)))


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    sys.stdout.reconfigure(encoding="utf-8")
    main(sys.argv[1])
