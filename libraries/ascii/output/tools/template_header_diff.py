#!/usr/bin/env python3
"""Independent reference for header saves of output templates.

Usage: template_header_diff.py BEFORE AFTER

Parses both files with xml.etree (which honours byte-order marks and the
declared encoding), checks that every element outside the first Header
element is unchanged (tag, attributes, text, order), and prints the new
Header element, one "Tag.Attribute=value" line per attribute, after the line
"encoding=" with the byte-order mark of AFTER ("utf-16", "utf-8-sig" or "none").
Exits 1 with a message when anything outside the header differs.
"""
import sys
import xml.etree.ElementTree as ET


def strip_header(root):
    """The document as a list of (depth, tag, attributes, text) without the Header subtree."""
    out = []

    def walk(elem, depth):
        for child in elem:
            if child.tag == "Header":
                continue
            out.append((depth, child.tag, sorted(child.attrib.items()), (child.text or "").strip()))
            walk(child, depth + 1)

    out.append((0, root.tag, sorted(root.attrib.items()), (root.text or "").strip()))
    walk(root, 1)
    return out


def header_of(root):
    header = root.find(".//Header")
    if header is None:
        return None
    result = {"Header": dict(header.attrib)}
    for child in header:
        result[child.tag] = dict(child.attrib)
    return result


def main():
    before_path, after_path = sys.argv[1], sys.argv[2]
    before = ET.parse(before_path).getroot()
    after = ET.parse(after_path).getroot()
    if strip_header(before) != strip_header(after):
        print("content outside the header changed", file=sys.stderr)
        return 1
    raw = open(after_path, "rb").read(3)
    encoding = "utf-16" if raw[:2] == b"\xff\xfe" else "utf-8-sig" if raw == b"\xef\xbb\xbf" else "none"
    print("encoding=" + encoding)
    for tag, attributes in (header_of(after) or {}).items():
        for name, value in attributes.items():
            print("%s.%s=%s" % (tag, name, value))
    return 0


if __name__ == "__main__":
    sys.exit(main())
