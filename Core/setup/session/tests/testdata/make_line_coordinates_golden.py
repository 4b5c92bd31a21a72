#!/usr/bin/env python3
"""Writes the waypoint file the planning fixture's selection should give.

The fixture (planning_fixture.h) has eight selected lines in one line
planning file, in line order; single lines run 100 m at northing
10 * record, odd records eastwards and even ones westwards, start KP 0 and
end KP 100; the point A lies at (500, 70). The file lists every selected
line under its database, points and single lines with their coordinates.
"""
import sys

PLAN = "/p/LineData/Survey.ylmline"
LINES = [("L9", "L", 1), ("L10", "L", 2), ("L100", "L", 3), ("Line", "L", 4),
         ("X-5", "L", 5), ("X3", "L", 6), ("A", "P", 7), ("7", "L", 8)]

out = ["Version=7", "",
       "; Column1:\tLineType ('P'=Point, 'L'=Single Line, 'R'=Route)",
       "; Column2:\tRecord Number (zero for route sections)",
       "; Column3..6:\tStart/End Coordinate (E1, N1, E2, N2) (n/a for points)",
       "; Column7..8:\tStart/End MP for Lines, Start/End KP for Routes, (n/a for points)",
       "; Column9:\tLinename (n/a for route sections)",
       "; Column10:\t'r'=Reversed",
       "; Records are preceeded with their linedatabase filename", "",
       "PRO=" + PLAN]
for name, kind, record in LINES:
    y = 10.0 * record
    if kind == "P":
        out.append("P, %3d, %.2f, %.2f, , , , , , %s" % (record, 500.0, y, name))
    else:
        x0, x1 = (0.0, 100.0) if record % 2 == 1 else (100.0, 0.0)
        out.append("L, %3d, %.2f, %.2f, %.2f, %.2f, %.2f, %.2f, %s, " % (record, x0, y, x1, y, 0.0, 100.0, name))
out.append("EOF")
sys.stdout.write("\n".join(out) + "\n")
