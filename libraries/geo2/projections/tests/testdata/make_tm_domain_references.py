#!/usr/bin/env python3
"""Writes tm_domain.csv: the transverse Mercator's inverse over the whole plane, from PROJ's cct -I.

Both engines' tests read it (the classic engine's through its build's path to this folder). Three grids:
UTM zone 31N and 31S on WGS 84, and a transverse Mercator with a latitude of origin and false origin on
the Airy figure. Grid points run from the central meridian out past the reach of the series, where
cct -I refuses them (more than 2.6234 rectifying radii from the central meridian), and north and south
past both poles and round the globe, where cct takes the northing on (the series are periodic in it).

Columns: case, a, inverse flattening, lat0, lon0 (degrees), k0, fe, fn, easting, northing, and cct's
latitude and longitude (degrees), or "refused" in both where cct refuses the point.
"""
import math
import os
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))

CASES = [
    ("utm31n", 6378137.0, 298.257223563, 0.0, 3.0, 0.9996, 500000.0, 0.0),
    ("utm31s", 6378137.0, 298.257223563, 0.0, 3.0, 0.9996, 500000.0, 10000000.0),
    ("tm_airy", 6377563.396, 299.3249646, 49.0, -2.0, 0.9996012717, 400000.0, -100000.0),
]


def points(fe, fn):
    offsets_e = [d * 1.5e6 for d in range(-12, 13)] + [-16.6e6, 16.6e6, -16.8e6, 16.8e6, 29.5e6, -1e9]
    offsets_n = [d * 5e6 for d in range(-9, 10)] + [5e6 * 0.999]
    # 29.5e6 m east of the false easting is UTM zone 31N's (30,000,000, 5,000,000), a point the classic
    # inverse once made up.
    return [(fe + de, fn + dn) for de in offsets_e for dn in offsets_n]


def cct_inverse(definition, pts):
    text = "".join("%r %r 0 0\n" % p for p in pts)
    out = subprocess.run(["cct", "-d", "12", "-I"] + definition.split(), input=text, capture_output=True, text=True,
                         check=True).stdout
    answers = []
    for line in out.splitlines():
        if line.startswith("#"):
            answers.append(None)
        elif line.strip() and not line.startswith(" ("):
            lon, lat = (float(v) for v in line.split()[:2])
            answers.append((lat, lon) if math.isfinite(lat) and math.isfinite(lon) else None)
    assert len(answers) == len(pts), out
    return answers


def main():
    rows = ["case,a,rf,lat0,lon0,k0,fe,fn,easting,northing,lat,lon"]
    for name, a, rf, lat0, lon0, k0, fe, fn in CASES:
        definition = "+proj=tmerc +algo=poder_engsager +a=%r +rf=%r +lat_0=%r +lon_0=%r +k_0=%r +x_0=%r +y_0=%r" % (
            a, rf, lat0, lon0, k0, fe, fn)
        pts = points(fe, fn)
        for (e, n), r in zip(pts, cct_inverse(definition, pts)):
            out = "refused,refused" if r is None else "%.12f,%.12f" % r
            rows.append("%s,%r,%r,%r,%r,%r,%r,%r,%r,%r,%s" % (name, a, rf, lat0, lon0, k0, fe, fn, e, n, out))
    path = os.path.join(HERE, "tm_domain.csv")
    with open(path, "w") as fh:
        fh.write("\n".join(rows) + "\n")
    print("wrote %d rows to %s" % (len(rows) - 1, os.path.normpath(path)))


if __name__ == "__main__":
    main()
