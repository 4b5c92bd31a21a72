#!/usr/bin/env python3
"""Independent reading of a line-database project for the tests.

Reads the project's SQLite tables with python's sqlite3 and prints, one line
each, the records a planned-line reader needs:

  SET <rec> <name> <layer> <segments>
  SEG <rec> <index> <startE> <startN> <endE> <endN> <startKP> <endKP> <radius>
  POINT <rec> <name> <E> <N> <Z> <kp> <radius1> <setrec>

A segment starts at every member that is not a radius point (a negative
member number) and ends at the next member, or the one after it when the next
is a radius point. KPs are the points' "kp" attributes, in kilometres.
Numbers are printed with %.6f.
"""
import sqlite3
import struct
import sys


def main(path):
    db = sqlite3.connect(path)
    points = {}
    attrs = {}
    for rec, d, name, value in db.execute("SELECT rec, def, name, value FROM attributes"):
        attrs.setdefault(rec, {})[(d, name)] = value
    for rec, num, name, x, y, z in db.execute(
            "SELECT rec, point, name, x, y, z FROM records WHERE type=1 ORDER BY rec"):
        points[num] = (rec, name, x, y, z)

    def kp(rec):
        return attrs.get(rec, {}).get(("PointTML", "kp"), 0.0)

    def radius(rec):
        return attrs.get(rec, {}).get(("PointTML", "radius1"), 0.0)

    out = []
    for rec, name, layer, data in db.execute(
            "SELECT rec, name, layer, data FROM records WHERE type=5 ORDER BY rec"):
        members = list(struct.unpack("<%di" % (len(data) // 4), data))
        segments = []
        for i, m in enumerate(members[:-1]):
            if m < 0:
                continue
            j = i + 1
            if members[j] < 0:
                j += 1
            if j >= len(members):
                continue
            s = points[abs(m)]
            e = points[abs(members[j])]
            segments.append((i + 1, s[2], s[3], e[2], e[3], kp(s[0]), kp(e[0]), radius(s[0])))
        out.append("SET %d %s %d %d" % (rec, name, layer, len(segments)))
        for seg in segments:
            out.append("SEG %d %d %s" % (rec, seg[0], " ".join("%.6f" % v for v in seg[1:])))
    for num in sorted(points, key=lambda n: points[n][0]):
        rec, name, x, y, z = points[num]
        a = attrs.get(rec, {})
        out.append("POINT %d %s %.6f %.6f %.6f %.6f %.6f %d" % (
            rec, name, x, y, z, kp(rec), radius(rec), a.get(("PointTML", "setrec"), 0)))
    print("\n".join(out))


if __name__ == "__main__":
    main(sys.argv[1])
