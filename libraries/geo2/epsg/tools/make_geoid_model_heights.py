#!/usr/bin/env python3
"""Reference heights for a catalogued geoid model over proj-data's egm96_15.gtx, from cct.

cct's vgridshift takes the geoid undulation off an ellipsoidal height (bilinear), which is the
forward step of a vertical datum over that geoid. Writes tests/testdata/egm96_model_heights.csv:
longitude_deg,latitude_deg,ellipsoidal_height_m,height_in_datum_m.
Run from the library folder: python3 tools/make_geoid_model_heights.py
"""
import random
import subprocess

random.seed(62)
points = [(random.uniform(-179.5, 179.5), random.uniform(-89.0, 89.0), random.uniform(-50, 2500)) for _ in range(12)]
points += [(0.0, 0.0, 0.0), (4.25, 52.125, 10.0), (-123.0, 49.25, 300.0)]
text = "".join(f"{x!r} {y!r} {h!r} 0\n" for x, y, h in points)
out = subprocess.run(["cct", "-d", "9", "+proj=vgridshift", "+grids=egm96_15.gtx"], input=text,
                     capture_output=True, text=True, check=True).stdout.split("\n")
with open("tests/testdata/egm96_model_heights.csv", "w") as f:
    for (x, y, h), line in zip(points, out):
        f.write(f"{x!r},{y!r},{h!r},{line.split()[2]}\n")
