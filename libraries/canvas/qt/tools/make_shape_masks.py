#!/usr/bin/env python3
"""Coverage masks of filled outlines drawn by Pillow, for the drawing tests.

holed.png (100 x 80): the rectangle (10, 10)-(90, 70) less the hole
(30, 25)-(60, 55), as the painter's polygon fill with a hole draws it.
vessel.png (120 x 120): the vessel outline of length 40 and width 16
(float32 vertices as the shape list makes them) in view 4, heading 30,
scale 2, zoom 1, offsets (60, 60), filled: screen x = trunc(x' s + ox),
y = trunc(y' s + oy) with (x', y') the vertex turned by the heading.
White is covered, black is not.

    make_shape_masks.py OUTDIR
"""
import math
import os
import sys

import numpy as np
from PIL import Image, ImageDraw


def vessel(length, width):
    half_l, half_w = length / 2, width / 2
    f = np.float32
    starboard = [(f(0.0), f(1.0)), (f(0.545), f(0.917)), (f(0.91), f(0.75)), (f(1.0), f(0.617)),
                 (f(1.0), f(-0.8)), (f(0.727), f(-0.95)), (f(0.273), f(-1.0))]
    pts = [(float(np.float32(float(a) * half_w)), float(np.float32(float(b) * half_l))) for a, b in starboard]
    pts += [(-x, y) for x, y in reversed(pts[1:])]
    pts.append(pts[0])
    return pts


def main(out):
    os.makedirs(out, exist_ok=True)
    img = Image.new("L", (100, 80), 0)
    d = ImageDraw.Draw(img)
    d.polygon([(10, 10), (90, 10), (90, 70), (10, 70)], fill=255)
    d.polygon([(30, 25), (60, 25), (60, 55), (30, 55)], fill=0)
    img.save(os.path.join(out, "holed.png"))

    a = 30 * math.pi / 180
    screen = []
    for x, y in vessel(40.0, 16.0):
        xr = x * math.cos(a) - y * math.sin(a)
        yr = y * math.cos(a) + x * math.sin(a)
        screen.append((int(xr * 2.0 * 1.0 + 60), int(yr * 2.0 * 1.0 + 60)))
    img = Image.new("L", (120, 120), 0)
    ImageDraw.Draw(img).polygon(screen, fill=255)
    img.save(os.path.join(out, "vessel.png"))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "libraries/canvas/qt/tests/testdata")
