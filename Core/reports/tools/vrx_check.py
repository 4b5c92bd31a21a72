#!/usr/bin/env python3
"""Independent reader of the quality-management XML files.

For every file named on the command line: runs `xmllint --noout`, parses the
bytes with xml.etree and prints one line per element (indented by depth: tag,
attributes in file order, text when not blank). A Checksum element is checked
as the waterways client checks it: the element is cut from its '<' up to the
next '<' after it, XOR and MOD256 are recomputed over the remaining bytes taken
as signed 8-bit values, and the line reads "Checksum ok" or "Checksum BAD".

    vrx_check.py --text abc     prints the checksum texts of a text
"""
import subprocess
import sys
import xml.etree.ElementTree as ET


def checksum(data: bytes):
    x = 0
    s = 0
    for b in data:
        v = b - 256 if b > 127 else b
        x ^= v
        s += v
    # C truncating remainder, sign of the dividend
    m = abs(s) % 256
    if s < 0:
        m = -m
    return "%02X" % (x & 0xFFFFFFFF if x < 0 else x), "%02X" % (m & 0xFFFFFFFF if m < 0 else m)


def strip_checksum(data: bytes):
    start = data.find(b"<Checksum")
    if start < 0:
        return None
    end = data.find(b"/>", start)
    close = data.find(b"</Checksum>", start)
    if close >= 0 and (end < 0 or close < end):
        end = close + len(b"</Checksum>")
    else:
        end += 2
    nxt = data.find(b"<", end)
    return data[:start] + data[nxt:]


def dump(elem, depth, out):
    parts = ["  " * depth + elem.tag]
    for k, v in elem.attrib.items():
        parts.append('%s="%s"' % (k, v))
    if elem.text and elem.text.strip():
        parts.append("text=" + elem.text.strip())
    out.append(" ".join(parts))
    for child in elem:
        dump(child, depth + 1, out)


def check_file(path):
    out = []
    lint = subprocess.run(["xmllint", "--noout", path], capture_output=True)
    out.append("xmllint " + ("ok" if lint.returncode == 0 else "FAILED"))
    data = open(path, "rb").read()
    root = ET.fromstring(data)
    lines = []
    dump(root, 0, lines)
    stripped = strip_checksum(data)
    for i, line in enumerate(lines):
        if line.strip().startswith("Checksum "):
            elem = [e for e in root.iter("Checksum")]
            want = (elem[0].get("XOR"), elem[0].get("MOD256"))
            got = checksum(stripped) if stripped is not None else None
            indent = line[: len(line) - len(line.lstrip())]
            lines[i] = indent + ("Checksum ok" if got == want and len(elem) == 1 else "Checksum BAD %s %s" % (got, want))
    out.extend(lines)
    return out


def main(argv):
    if len(argv) == 3 and argv[1] == "--text":
        print(*checksum(argv[2].encode("latin-1")))
        return 0
    for path in argv[1:]:
        print("\n".join(check_file(path)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
