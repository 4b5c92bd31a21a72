#!/usr/bin/env python3
"""Reads a surface configuration file with xml.etree, apart from the library, for tests.

    surface_xml_ref.py PATH     the values as JSON: every leaf element's text by its
                                slash-separated path (repeated elements as lists),
                                and the "vessel" attribute of each "file"
"""
import json
import sys
import xml.etree.ElementTree as ET


def main():
    root = ET.parse(sys.argv[1]).getroot()
    out = {"root": root.tag, "vessels": [f.get("vessel", "") for f in root.iter("file")]}

    def walk(node, prefix):
        for child in node:
            key = prefix + child.tag
            if len(child):
                walk(child, key + "/")
            else:
                out.setdefault(key, []).append(child.text or "")
    walk(root, "")
    json.dump(out, sys.stdout)


if __name__ == "__main__":
    main()
