#!/usr/bin/env python3
"""Heights in the EGM96 vertical datum from cct (PROJ) with proj-data's egm96_15.gtx.

cct's vgridshift takes the geoid undulation off an ellipsoidal height, the forward step of a
vertical datum over that geoid. Output: egm96_heights.csv, lines of
longitude_deg,latitude_deg,ellipsoidal_height_m,height_in_datum_m.
"""
import random
import subprocess

random.seed(40)
points = [(random.uniform(-179.9, 179.9), random.uniform(-89.5, 89.5), random.uniform(-100, 3000)) for _ in range(40)]
points += [(0.0, 0.0, 0.0), (12.5, 55.25, 100.0), (-70.125, -33.375, 50.0), (179.75, 89.75, 10.0)]
text = "".join(f"{x!r} {y!r} {h!r} 0\n" for x, y, h in points)
out = subprocess.run(["cct", "-d", "9", "+proj=vgridshift", "+grids=egm96_15.gtx"], input=text,
                     capture_output=True, text=True, check=True).stdout.split("\n")
with open("egm96_heights.csv", "w") as f:
    for (x, y, h), line in zip(points, out):
        f.write(f"{x!r},{y!r},{h!r},{line.split()[2]}\n")
