#!/usr/bin/env python3
"""The geoid corridor of a Profil2000 file, worked independently for the tests.

  profil2000_corridor.py FILE ACROSS ALONG

Reads the cross-sections (a Typ 2 record followed by a Typ 4 record) and
prints, with %.6f, the corridor's closed area outline and its left, centre
and right lines, one point a line:

  AREA <x> <y> <z>
  LEFT|CENTER|RIGHT <x> <y> <z>

Each cross-section is stretched by ACROSS metres at both ends along itself;
the outline runs along the stretched first ends, round the far end (ALONG
metres beyond the last section), back along the second ends and round the
near end, and closes on its first point.
"""
import math
import sys


def main(path, across, along):
    header = None
    sections = []
    points = None
    for raw in open(path, encoding="latin-1"):
        fields = raw.strip().replace(",", ".").split(";")
        if len(fields) < 5:
            continue
        if "Rechtsw" in fields and "Hochw" in fields:
            header = {name: i for i, name in enumerate(fields)}
            continue
        typ = int(fields[header["Typ"]])
        e = float(fields[header["Rechtsw"]])
        n = float(fields[header["Hochw"]])
        h = float(fields[header["Hoehe"]])
        if typ == 2:
            points = [(e, n, h)]
        elif typ in (3, 4) and points is not None:
            points.append((e, n, h))
            if typ == 4:
                if len(points) == 2:  # more points make a fairway
                    sections.append((points[0], points[1]))
                points = None
    stretched = []
    for (a, b) in sections:
        length = math.hypot(b[0] - a[0], b[1] - a[1])
        ux, uy = (b[0] - a[0]) / length, (b[1] - a[1]) / length
        stretched.append(((a[0] - ux * across, a[1] - uy * across, a[2]),
                          (b[0] + ux * across, b[1] + uy * across, b[2])))

    def beyond(p, q):
        # p moved `along` further in the direction from q to p.
        length = math.hypot(p[0] - q[0], p[1] - q[1])
        return (p[0] + (p[0] - q[0]) / length * along, p[1] + (p[1] - q[1]) / length * along, p[2])

    starts = [s[0] for s in stretched]
    ends = [s[1] for s in stretched]
    outline = []
    if along > 0:
        outline.append(beyond(starts[0], starts[1]))
    outline += starts
    if along > 0:
        outline.append(beyond(starts[-1], starts[-2]))
        outline.append(beyond(ends[-1], ends[-2]))
    outline += ends[::-1]
    if along > 0:
        outline.append(beyond(ends[0], ends[1]))
    outline.append(outline[0])
    for p in outline:
        print("AREA %.6f %.6f %.6f" % p)
    for (a, b) in sections:
        print("LEFT %.6f %.6f %.6f" % a)
    for (a, b) in sections:
        print("CENTER %.6f %.6f %.6f" % ((a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2))
    for (a, b) in sections:
        print("RIGHT %.6f %.6f %.6f" % b)


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(sys.argv[1], float(sys.argv[2]), float(sys.argv[3]))
