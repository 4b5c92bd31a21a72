#!/usr/bin/env python3
"""Writes tm_domain.csv: the transverse Mercator's inverse over the whole plane, from PROJ's cct -I;
and tm_forward_domain.csv: its forward over the whole globe, from cct.

Both engines' tests read it (the classic engine's through its build's path to this folder). Three grids:
UTM zone 31N and 31S on WGS 84, and a transverse Mercator with a latitude of origin and false origin on
the Airy figure. Grid points run from the central meridian out past the reach of the series, where
cct -I refuses them (more than 2.6234 rectifying radii from the central meridian), and north and south
past both poles and round the globe, where cct takes the northing on (the series are periodic in it).

Columns: case, a, inverse flattening, lat0, lon0 (degrees), k0, fe, fn, easting, northing, and cct's
latitude and longitude (degrees), or "refused" in both where cct refuses the point or answers one beyond
the forward's reach (eta' above 1.5 on the conformal sphere, which the inverse refuses as the forward
does; rows within 0.01 of it are left out).

tm_forward_domain.csv, on the same three grids: geographic points on every meridian from the central
one round to the far one, closer together where cct's domain ends (about 81 to 90 degrees off the
central meridian near the equator), on every parallel and within a hair of the poles, and just within
the forward's reach (eta' = 1.4999), where its series are farthest from cct. Columns: case,
a, inverse flattening, lat0, lon0, k0, fe, fn, latitude, longitude (degrees), and cct's easting and
northing, or "refused" in both where cct refuses the point ("Point outside of projection domain").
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
    # (17061685, -2753329), 84.7 degrees from UTM 31N's central meridian, whose answer lies beyond the
    # forward's reach: the classic inverse answered it 1.3e-3 degrees from cct.
    return [(fe + de, fn + dn) for de in offsets_e for dn in offsets_n] + [(17061685.0, -2753329.0)]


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


def geographic_points(lon0):
    offsets = [d * 15.0 for d in range(-12, 13)] + [s * x for s in (-1, 1) for x in
                                                   (70, 78, 81, 82, 83, 84, 85, 86, 87, 88, 89, 89.5, 89.9, 90.1,
                                                    90.5, 91, 92, 94, 97, 100, 110)]
    lats = [d * 10.0 for d in range(-9, 10)] + [s * x for s in (-1, 1) for x in
                                                (0.1, 0.5, 1, 2, 3, 5, 8, 15, 55, 85, 89.99, 89.9999)]
    pts = [(lat, lon0 + dl) for dl in offsets for lat in lats]
    # A point geo2-convert made up 1e10 m east on UTM 31N, which cct refuses.
    return pts + [(1.0362493579281322, 91.93772866096566)]


def reach_points(rf, lon0):
    """Points just within the forward's reach, eta' = atanh(cos beta sin dlambda) = 1.4999 on the
    conformal sphere, on both halves and both sides of the central meridian: there the series are
    farthest from cct."""
    e = math.sqrt((2.0 - 1.0 / rf) / rf)
    pts = []
    for lat in (0.0, 5.0, 10.0, 20.0, 30.0, 40.0, 50.0, 60.0):
        phi = math.radians(lat)
        beta = math.atan(math.sinh(math.asinh(math.tan(phi)) - e * math.atanh(e * math.sin(phi))))
        s = math.tanh(1.4999) / math.cos(beta)
        if s > 1.0:
            continue
        dl = math.degrees(math.asin(s))
        pts += [(sign_lat * lat, lon0 + sign_lon * d) for d in (dl, 180.0 - dl) for sign_lat in (1, -1)
                for sign_lon in (1, -1)]
    return pts


def cct_forward(definition, pts):
    text = "".join("%r %r 0 0\n" % (lon, lat) for lat, lon in pts)
    out = subprocess.run(["cct", "-d", "6"] + definition.split(), input=text, capture_output=True, text=True,
                         check=True).stdout
    answers = []
    for line in out.splitlines():
        if line.startswith("#"):
            answers.append(None)
        elif line.strip() and not line.startswith(" ("):
            e, n = (float(v) for v in line.split()[:2])
            answers.append((e, n) if math.isfinite(e) and math.isfinite(n) else None)
    assert len(answers) == len(pts), out
    return answers


def forward_table():
    rows = ["case,a,rf,lat0,lon0,k0,fe,fn,lat,lon,easting,northing"]
    for name, a, rf, lat0, lon0, k0, fe, fn in CASES:
        definition = "+proj=tmerc +algo=poder_engsager +a=%r +rf=%r +lat_0=%r +lon_0=%r +k_0=%r +x_0=%r +y_0=%r" % (
            a, rf, lat0, lon0, k0, fe, fn)
        pts = geographic_points(lon0) + reach_points(rf, lon0)
        for (lat, lon), r in zip(pts, cct_forward(definition, pts)):
            out = "refused,refused" if r is None else "%.6f,%.6f" % r
            rows.append("%s,%r,%r,%r,%r,%r,%r,%r,%r,%r,%s" % (name, a, rf, lat0, lon0, k0, fe, fn, lat, lon, out))
    path = os.path.join(HERE, "tm_forward_domain.csv")
    with open(path, "w") as fh:
        fh.write("\n".join(rows) + "\n")
    print("wrote %d rows to %s" % (len(rows) - 1, os.path.normpath(path)))


def conformal_eta(rf, lat, dlon):
    """eta' = atanh(cos beta sin dlambda) on the conformal sphere of a geographic point."""
    if abs(lat) >= 90.0:
        return 0.0
    e = math.sqrt((2.0 - 1.0 / rf) / rf)
    phi = math.radians(lat)
    beta = math.atan(math.sinh(math.asinh(math.tan(phi)) - e * math.atanh(e * math.sin(phi))))
    t = math.cos(beta) * math.sin(math.radians(dlon))
    return math.inf if abs(t) >= 1.0 else abs(math.atanh(t))


def main():
    forward_table()
    rows = ["case,a,rf,lat0,lon0,k0,fe,fn,easting,northing,lat,lon"]
    for name, a, rf, lat0, lon0, k0, fe, fn in CASES:
        definition = "+proj=tmerc +algo=poder_engsager +a=%r +rf=%r +lat_0=%r +lon_0=%r +k_0=%r +x_0=%r +y_0=%r" % (
            a, rf, lat0, lon0, k0, fe, fn)
        pts = points(fe, fn)
        for (e, n), r in zip(pts, cct_inverse(definition, pts)):
            # The inverse keeps the forward's reach (eta' <= 1.5): beyond it cct's answer is refused,
            # and about it (the series' eta' within 0.01 of cct's) the row is left out.
            eta = conformal_eta(rf, r[0], r[1] - lon0) if r else 0.0
            if abs(eta - 1.5) < 0.01:
                continue
            if eta > 1.5:
                r = None
            out = "refused,refused" if r is None else "%.12f,%.12f" % r
            rows.append("%s,%r,%r,%r,%r,%r,%r,%r,%r,%r,%s" % (name, a, rf, lat0, lon0, k0, fe, fn, e, n, out))
    path = os.path.join(HERE, "tm_domain.csv")
    with open(path, "w") as fh:
        fh.write("\n".join(rows) + "\n")
    print("wrote %d rows to %s" % (len(rows) - 1, os.path.normpath(path)))


if __name__ == "__main__":
    main()
