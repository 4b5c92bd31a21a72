#!/usr/bin/env python3
"""Writes nzmg.csv, references of the New Zealand map grid from cs2cs EPSG:4272 EPSG:27200 (the
standard parameters on International 1924). Columns: latitude, longitude (degrees), E, N (m)."""
import csv
import os
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
POINTS = [(-41.0, 173.0), (-40.0, 175.0), (-34.5, 172.7), (-46.6, 168.3), (-43.5, 172.6), (-37.8, 178.3),
          (-45.9, 166.5)]

with open(os.path.join(HERE, "nzmg.csv"), "w", newline="") as f:
    w = csv.writer(f, lineterminator="\n")
    for lat, lon in POINTS:
        out = subprocess.run(["cs2cs", "-f", "%.9f", "EPSG:4272", "EPSG:27200"], input="%r %r\n" % (lat, lon),
                             capture_output=True, text=True, check=True).stdout.split()
        w.writerow([lat, lon, out[0], out[1]])
