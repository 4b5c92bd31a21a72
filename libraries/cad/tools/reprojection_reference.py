#!/usr/bin/env python3
"""Regenerates the reprojection references of the CAD tests with PROJ's cs2cs.

tests/testdata/wgs84_utm31n.txt holds one line per point: longitude, latitude and height (WGS 84,
degrees, metres) and the easting, northing and height that cs2cs gives for them in UTM zone 31
north on WGS 84. The points lie in and around the zone, where the layers of the tests put them.

Run from the library folder: python3 tools/reprojection_reference.py (needs proj-bin).
"""
import subprocess

POINTS = [
    (3.0, 52.0, 0.0),
    (2.5, 51.5, -12.5),
    (3.5, 51.75, 7.25),
    (4.25, 52.5, -30.0),
    (1.0, 50.0, 1.5),
    (2.0, 50.0, 2.5),
    (2.0, 51.0, 3.5),
    (1.5, 50.5, -4.0),
    (5.9, 53.1, 0.0),
    (0.1, 43.2, 100.0),
    (3.25, 52.25, 0.0),
]


def main():
    text = "".join("%.9f %.9f %.6f\n" % p for p in POINTS)
    run = subprocess.run(
        ["cs2cs", "-f", "%.6f", "+proj=longlat", "+datum=WGS84", "+to", "+proj=utm", "+zone=31", "+datum=WGS84"],
        input=text, capture_output=True, text=True, check=True)
    rows = []
    for (lon, lat, h), line in zip(POINTS, run.stdout.splitlines()):
        e, n, z = line.split()
        rows.append("%.9f %.9f %.6f %s %s %s" % (lon, lat, h, e, n, z))
    with open("tests/testdata/wgs84_utm31n.txt", "w") as f:
        f.write("\n".join(rows) + "\n")


if __name__ == "__main__":
    main()
