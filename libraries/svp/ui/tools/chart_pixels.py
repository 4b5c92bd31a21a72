#!/usr/bin/env python3
"""Where the profile chart's segments fall and in which cast colour.

Independent of the chart's code: the logical mapping (value x 100 truncated
toward zero, extents rounded up, origin at the minimum), the 5-pixel inset and
the viewport transform are written out here from the chart's rules, and the
midpoint of every segment is printed as a table row for the chart's tests:

    {x, y, colour index}   (colour index 14 down-cast, 11 up-cast or single cast)

    python3 tools/chart_pixels.py
"""
import math

# (depth, velocity): down to 10 m and back up; the turn is sample 4.
# The up leg runs left of the down leg, so no segment crosses another.
SAMPLES = [(1.0, 1500.0), (3.0, 1502.5), (5.0, 1505.0), (8.0, 1507.0), (10.0, 1508.0),
           (7.0, 1504.0), (4.0, 1501.0), (2.0, 1500.5)]
RECT = (10, 10, 200, 200)  # left, top, width, height of the target rectangle


def trunc(v):
    return int(math.trunc(v * 100))


def main():
    depths = [d for d, _ in SAMPLES]
    values = [v for _, v in SAMPLES]
    ox, oy = trunc(min(values)), trunc(min(depths))
    ex = max(1, math.ceil((max(values) - min(values)) * 100))
    ey = max(1, math.ceil((max(depths) - min(depths)) * 100))
    left, top, w, h = RECT[0] + 5, RECT[1] + 5, RECT[2] - 10, RECT[3] - 10
    turn = depths.index(max(depths))
    for k in range(1, len(SAMPLES)):
        lx = (trunc(values[k - 1]) + trunc(values[k])) / 2
        ly = (trunc(depths[k - 1]) + trunc(depths[k])) / 2
        x = left + (lx - ox) * w / ex
        y = top + (ly - oy) * h / ey
        colour = 14 if k <= turn else 11
        print("{%d, %d, %d}," % (round(x), round(y), colour))
    print("// origin %d %d extent %d %d" % (ox, oy, ex, ey))


main()
