#!/usr/bin/env python3
"""Writes inverse_reach.csv: points at the places where an inverse or a forward once answered a point
other than the truth (beside a cone's apex, a hair beyond a sphere's pole, far from Cassini-Soldner's
central meridian, far out along a cylinder), from PROJ's cct and the methods' closed forms.

Both engines' tests read it (the classic engine's through its build's path to this folder). Columns:
method, a, rf (0: a sphere), lat0, lon0, lat1, lat2, alpha, gamma, k0, fe, fn (degrees, metres), then
direction, in1, in2, out1, out2. Forward rows take (lat, lon) in and give (easting, northing); the
other directions take (easting, northing) in and give (lat, lon), or "refused".

  inverse        cct -I's answer for a grid point: within a metre of a cone's apex, the images of
                 points 0.2 mm to 3 m from the pole it opens towards (lcc1, lcc2, lcc2m: the Michigan
                 cone; the grid points rounded to the micrometre as the table writes them, and cct -I
                 run on those). Far out on the cylinders (merca: Mercator variant A, mercb, mercc,
                 webm: the pseudo-Mercator, eqc: the ellipsoid's equidistant cylinder, from GeographicLib's
                 meridian arcs, eqcs: its spherical form), a grid point any number of turns along the
                 equator, its longitude taken into +-180 degrees as cct -I takes it.
  inverse-any-longitude
                 as inverse, a cylinder's grid point so far out (1e13 m and more) that its longitude
                 holds no digit: the latitude is cct's, the longitude any within +-180 degrees.
  forward-pole   the classic spherical Cassini-Soldner grid (cass on a sphere) at a latitude 1e-12 to
                 1e-8 degrees beyond a pole: cct's image of the pole on the same meridian (the grids
                 take such a latitude as the pole; geo2's forwards refuse one more than 1e-12 rad
                 beyond, as cct does).
  pre-image      Cassini-Soldner on an ellipsoid: the grid point is cct's image of the point (out1,
                 out2), drawn at random within the forward's reach (less than 90 degrees from the
                 central meridian, by more than 1e-6 rad), many of them far out; the inverse answers
                 a pre-image under its own forward within 1 mm (the series and cct's meet to 1 mm).
  refused        a Cassini-Soldner grid point farther from the central meridian, or along it, than
                 twice the farthest image of the forward's series anywhere in its reach (the series
                 written out below, their maximum taken on a fine grid of the reach): no point maps
                 there.

  forward-eta1   the transverse Mercator forward (tm) within eta' <= 1 on the conformal sphere, most
                 of the points on eta' = 1 itself: cct's grid point (the docs state how close the series
                 come to it there).
  inverse-or-refused
                 the New Zealand Map Grid (nzmg) on rings 100 to 6,000 km about its origin: cct -I's
                 answer where cct's forward takes it back to the grid point within 1 mm (a pre-image),
                 "refused" otherwise (the docs state how far out the grid's two Newton steps reach).

PROJ has no Mercator variant C: its reference is variant B moved to put its false origin at (fe, fn),
as in make_projection_globe_references.py. Run from anywhere: python3 make_inverse_reach_references.py
(needs proj-bin and geographiclib-tools; last run with PROJ 9 and GeographicLib 2 of Debian bookworm).
"""
import math
import os
import random
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "inverse_reach.csv")

INTL = (6378388.0, 297.0)
GRS80 = (6378137.0, 298.257222101)
WGS84 = (6378137.0, 298.257223563)
CLARKE66 = (6378206.4, 294.9786982139)
SPHERE = (6371007.0, 0.0)


def figure(a, rf):
    return "+R=%r" % a if rf == 0.0 else "+a=%r +rf=%r" % (a, rf)


def cct(defn, pts, inverse):
    """cct's answers, (easting, northing) forward and (lat, lon) back, None where it refuses."""
    args = ["cct", "-d", "12"] + (["-I"] if inverse else []) + defn.split()
    text = "".join(("%r %r 0 0\n" % (x, y)) if inverse else ("%r %r 0 0\n" % (y, x)) for x, y in pts)
    out = subprocess.run(args, input=text, capture_output=True, text=True, check=True).stdout
    lines = [l for l in out.splitlines() if l.strip() and not l.startswith("#")]
    assert len(lines) == len(pts), (defn, len(lines), len(pts))
    result = []
    for line in lines:
        v = line.split()
        try:
            x, y = float(v[0]), float(v[1])
        except ValueError:
            result.append(None)
            continue
        if not (math.isfinite(x) and math.isfinite(y)) or abs(x) > 1e200:
            result.append(None)
            continue
        result.append((y, x) if inverse else (x, y))
    return result


def geodsolve(args, lines, a, rf):
    flattening = "0" if rf == 0.0 else "1/%r" % rf
    text = "".join(" ".join("%r" % v for v in line) + "\n" for line in lines)
    out = subprocess.run(["GeodSolve", "-E", "-p", "9", "-e", "%r" % a, flattening] + args, input=text,
                         capture_output=True, text=True, check=True).stdout
    return [[float(v) for v in line.split()] for line in out.splitlines()]


def head(method, a, rf, lat0, lon0, lat1=0.0, lat2=0.0, k0=1.0, fe=0.0, fn=0.0):
    return ",".join([method] + ["%r" % v for v in (a, rf, lat0, lon0, lat1, lat2, 0.0, 0.0, k0, fe, fn)])


def row(h, direction, in1, in2, out):
    answer = "refused,refused" if out is None else "%.12f,%.12f" % out
    if direction.startswith("forward"):
        answer = "%.6f,%.6f" % out
    return "%s,%s,%r,%r,%s" % (h, direction, in1, in2, answer)


# ---------------------------------------------------------------- beside a cone's apex

# method, figure, lat0, lon0, lat1, lat2, k0, fe, fn
CONES = [
    ("lcc1", INTL, 52.0, 20.0, 52.0, 0.0, 0.9998, 250000.0, 600000.0),
    ("lcc2", GRS80, 40.0, 10.0, 35.0, 50.0, 1.0, 500000.0, 300000.0),
    ("lcc2", WGS84, -32.0, 25.0, -28.0, -36.0, 1.0, 1000000.0, 2000000.0),
    ("lcc2m", CLARKE66, 43.3166666666667, -84.3333333333333, 44.1833333333333, 45.7, 1.0, 609601.219202438, 0.0),
]


def cone_definition(method, fig, lat0, lon0, lat1, lat2, k0, fe, fn):
    if method == "lcc1":
        return "+proj=lcc %s +lat_0=%r +lat_1=%r +lon_0=%r +k_0=%r +x_0=%r +y_0=%r" % (figure(*fig), lat0, lat1,
                                                                                    lon0, k0, fe, fn)
    k = 1.0000382 if method == "lcc2m" else k0
    return "+proj=lcc %s +lat_0=%r +lat_1=%r +lat_2=%r +lon_0=%r +k_0=%r +x_0=%r +y_0=%r" % (
        figure(*fig), lat0, lat1, lat2, lon0, k, fe, fn)


def apex_rows(rng):
    rows = []
    for method, fig, lat0, lon0, lat1, lat2, k0, fe, fn in CONES:
        defn = cone_definition(method, fig, lat0, lon0, lat1, lat2, k0, fe, fn)
        h = head(method, fig[0], fig[1], lat0, lon0, lat1, lat2, k0, fe, fn)
        pole = 90.0 if lat1 > 0.0 else -90.0
        a, rf = fig
        polar_radius = a / (1.0 - 1.0 / rf) if rf else a
        pts = []
        for _ in range(40):
            # 0.2 mm to 3 m from the pole, evenly in the logarithm of the distance.
            d = 10.0 ** rng.uniform(math.log10(2e-4), math.log10(3.0))
            colat = math.degrees(d / polar_radius)
            pts.append((pole - math.copysign(colat, pole), rng.uniform(-180.0, 180.0)))
        pts.append((pole, lon0 + 30.0))
        grid = [(round(e, 6), round(n, 6)) for e, n in cct(defn, pts, False)]
        for (e, n), ref in zip(grid, cct(defn, grid, True)):
            assert ref is not None, (defn, e, n)
            rows.append(row(h, "inverse", e, n, ref))
    return rows


# ---------------------------------------------------------------- a hair beyond a sphere's pole

def beyond_pole_rows(rng):
    rows = []
    lat0, lon0, fe, fn = 10.0, 3.0, 200000.0, 100000.0
    defn = "+proj=cass %s +lat_0=%r +lon_0=%r +x_0=%r +y_0=%r" % (figure(*SPHERE), lat0, lon0, fe, fn)
    h = head("cass", SPHERE[0], SPHERE[1], lat0, lon0, fe=fe, fn=fn)
    pts = []
    for beyond in (1e-12, 3e-12, 1e-11, 3e-11, 1e-10, 1e-9, 1e-8):
        for pole in (90.0, -90.0):
            for _ in range(3):
                pts.append((pole + math.copysign(beyond, pole), lon0 + rng.uniform(-179.0, 179.0)))
    images = cct(defn, [(math.copysign(90.0, lat), lon) for lat, lon in pts], False)
    for (lat, lon), image in zip(pts, images):
        rows.append(row(h, "forward-pole", lat, lon, image))
    return rows


# ---------------------------------------------------------------- Cassini-Soldner's far plane

CASSINI = [
    (CLARKE66, 10.5, -61.25, 1.0, 430000.0, 325000.0),
    (GRS80, -35.0, 150.0, 1.0, 0.0, 0.0),
    (INTL, 60.0, 20.0, 1.0, 100000.0, 200000.0),
]


def cassini_series_reach(a, rf):
    """The largest |x| and |y - M0| (M0 of the equator) the ellipsoid's forward series give anywhere in
    their reach: EPSG's formulas, on a grid of the latitude and the longitude from the central meridian."""
    f = 1.0 / rf
    e2 = 2 * f - f * f
    ep2 = e2 / (1 - e2)
    e4, e6 = e2 * e2, e2 * e2 * e2
    c0 = 1 - e2 / 4 - 3 * e4 / 64 - 5 * e6 / 256
    c2 = -(3 * e2 / 8 + 3 * e4 / 32 + 45 * e6 / 1024)
    c4 = 15 * e4 / 256 + 45 * e6 / 1024
    c6 = -35 * e6 / 3072
    far_x = far_y = 0.0
    for i in range(0, 901):
        phi = math.radians(-90.0 + i * 0.2)
        for j in range(0, 451):
            dl = math.radians(j * 0.2) if j < 450 else math.pi / 2 - 1e-8
            s, c = math.sin(phi), math.cos(phi)
            t = s / c if abs(c) > 1e-300 else 1e300
            A, T, C = dl * c, t * t, ep2 * c * c
            nu = a / math.sqrt(1 - e2 * s * s)
            x = nu * (A - T * A ** 3 / 6 - (8 - T + 8 * C) * T * A ** 5 / 120)
            y = a * (c0 * phi + c2 * math.sin(2 * phi) + c4 * math.sin(4 * phi) + c6 * math.sin(6 * phi)) + \
                nu * t * (A * A / 2 + (5 - T + 6 * C) * A ** 4 / 24)
            far_x, far_y = max(far_x, abs(x)), max(far_y, abs(y))
    return far_x, far_y


def cassini_rows(rng):
    rows = []
    for fig, lat0, lon0, k0, fe, fn in CASSINI:
        defn = "+proj=cass %s +lat_0=%r +lon_0=%r +k_0=%r +x_0=%r +y_0=%r" % (figure(*fig), lat0, lon0, k0, fe, fn)
        h = head("cass", fig[0], fig[1], lat0, lon0, k0=k0, fe=fe, fn=fn)
        pts = []
        for i in range(600):
            lat = math.degrees(math.asin(rng.uniform(-1.0, 1.0)))
            # Half of them far from the central meridian, where the series miss their own pre-image.
            reach = 90.0 - math.degrees(1e-6)
            off = rng.uniform(-reach, reach) if i % 2 else math.copysign(rng.uniform(30.0, reach), rng.uniform(-1, 1))
            pts.append((lat, lon0 + off))
        for (lat, lon), image in zip(pts, cct(defn, pts, False)):
            assert image is not None, (defn, lat, lon)
            rows.append(row(h, "pre-image", round(image[0], 6), round(image[1], 6),
                            (lat, math.remainder(lon, 360.0))))
        far_x, far_y = cassini_series_reach(*fig)
        # M0 lies within a quadrant's arc of the equator: twice the reach clears it.
        for x, y in ((2.0 * far_x, 0.0), (-2.0 * far_x, 1e6), (3.0 * far_x, -3.0 * far_y), (1e9, 1e9),
                     (0.0, 2.0 * far_y + 1e7), (0.0, -2.0 * far_y - 1e7), (1e300, 0.0)):
            rows.append(row(h, "refused", fe + k0 * x, fn + k0 * y, None))
    return rows


# ---------------------------------------------------------------- the cylinders far out

# method, figure, lat0, lon0, lat1, k0, fe, fn
CYLINDERS = [
    ("merca", WGS84, 0.0, 3.0, 0.0, 0.9996, 500000.0, 100000.0),
    ("mercb", (6378245.0, 298.3), 0.0, 51.0, 42.0, 1.0, 0.0, 0.0),
    ("mercc", WGS84, -25.0, 110.0, 35.0, 1.0, 500000.0, 1000000.0),
    ("webm", WGS84, 0.0, -70.0, 0.0, 1.0, 300000.0, -200000.0),
    ("eqc", GRS80, 0.0, 3.0, 40.0, 1.0, 1000000.0, 200000.0),
    ("eqcs", SPHERE, 10.0, 3.0, 30.0, 1.0, 500000.0, 100000.0),
]


def cylinder_definition(method, fig, lat0, lon0, lat1, k0, fe, fn):
    f = figure(*fig)
    if method == "merca":
        return "+proj=merc %s +lon_0=%r +k_0=%r +x_0=%r +y_0=%r" % (f, lon0, k0, fe, fn)
    if method in ("mercb", "mercc"):
        base = "+proj=merc %s +lat_ts=%r +lon_0=%r +x_0=%r" % (f, lat1, lon0, fe)
        if method == "mercb":
            return base + " +y_0=%r" % fn
        (_, n), = cct(base + " +y_0=0", [(lat0, lon0)], False)
        return base + " +y_0=%r" % (fn - n)
    if method == "webm":
        return "+proj=webmerc %s +lon_0=%r +x_0=%r +y_0=%r" % (f, lon0, fe, fn)
    if method == "eqcs":
        return "+proj=eqc %s +lat_0=%r +lat_ts=%r +lon_0=%r +x_0=%r +y_0=%r" % (f, lat0, lat1, lon0, fe, fn)
    return None


def eqc_inverse(fig, lon0, lat1, fe, fn, grid):
    """The ellipsoid's equidistant cylinder back: the latitude whose meridian arc from the equator is the
    northing (GeodSolve along the meridian), the longitude the easting over the standard parallel's
    radius, taken into +-180 degrees."""
    a, rf = fig
    e2 = (2.0 - 1.0 / rf) / rf
    s = math.sin(math.radians(lat1))
    r1 = a * math.cos(math.radians(lat1)) / math.sqrt(1.0 - e2 * s * s)
    ends = geodsolve([], [(0.0, 0.0, 0.0, abs(n - fn)) for _, n in grid], a, rf)
    return [(math.copysign(end[0], n - fn), math.degrees(math.remainder(math.radians(lon0) + (e - fe) / r1,
                                                                          2.0 * math.pi)))
            for (e, n), end in zip(grid, ends)]


def cylinder_rows():
    rows = []
    for method, fig, lat0, lon0, lat1, k0, fe, fn in CYLINDERS:
        h = head(method, fig[0], fig[1], lat0, lon0, lat1, 0.0, k0, fe, fn)
        defn = cylinder_definition(method, fig, lat0, lon0, lat1, k0, fe, fn)
        grid = []
        for de in (2.1e7, -2.1e7, 4.3e7, -5e7, 1e8, -1.3e8, 4e8, -1e9, 1e12, -3e13, 1e15, -1e20, 1e300, -1e300):
            for dn in (0.0, 3e6, -7e6):
                grid.append((fe + de, fn + dn))
        answers = eqc_inverse(fig, lon0, lat1, fe, fn, grid) if defn is None else cct(defn, grid, True)
        for (e, n), ref in zip(grid, answers):
            assert ref is not None, (method, e, n)
            rows.append(row(h, "inverse-any-longitude" if abs(e - fe) >= 1e13 else "inverse", e, n, ref))
    return rows


# ---------------------------------------------------------------- what the docs measure

# method, figure, lat0, lon0, k0, fe, fn
TRANSVERSE = [
    ("tm", WGS84, 0.0, 3.0, 0.9996, 500000.0, 0.0),
    ("tm", (6377563.396, 299.3249646), 49.0, -2.0, 0.9996012717, 400000.0, -100000.0),
]


def conformal_eta(rf, lat, dlon):
    """eta' = atanh(cos beta sin dlambda) on the conformal sphere of a geographic point, and beta."""
    e = math.sqrt((2.0 - 1.0 / rf) / rf)
    phi = math.radians(lat)
    beta = math.atan(math.sinh(math.asinh(math.tan(phi)) - e * math.atanh(e * math.sin(phi))))
    return math.atanh(math.cos(beta) * math.sin(math.radians(dlon))), beta


def transverse_rows(rng):
    """The transverse Mercator forward within eta' <= 1 on the conformal sphere (half of the random
    points, and a point every half degree of latitude either side, on eta' = 1 itself, where the
    series are farthest from cct), against cct: the docs state how far the series are from it there."""
    rows = []
    for method, fig, lat0, lon0, k0, fe, fn in TRANSVERSE:
        defn = "+proj=tmerc %s +lat_0=%r +lon_0=%r +k_0=%r +x_0=%r +y_0=%r" % (figure(*fig), lat0, lon0, k0, fe, fn)
        h = head(method, fig[0], fig[1], lat0, lon0, k0=k0, fe=fe, fn=fn)
        pts = []
        while len(pts) < 500:
            lat = rng.uniform(-89.0, 89.0)
            eta = 1.0 if len(pts) % 2 else rng.uniform(0.0, 1.0)
            _, beta = conformal_eta(fig[1], lat, 0.0)
            s = math.tanh(eta) / math.cos(beta)
            if s < 1.0:
                dlon = math.degrees(math.asin(s)) * (1.0 - 1e-12)
            else:
                # Beyond 40 degrees of conformal latitude the whole parallel lies within eta' = 1, the
                # far half too (90 degrees from the central meridian itself is refused).
                dlon = rng.uniform(0.0, 179.9)
                if abs(dlon - 90.0) < 1e-6:
                    continue
            assert conformal_eta(fig[1], lat, min(dlon, 180.0 - dlon))[0] <= 1.0
            pts.append((lat, lon0 + (dlon if len(pts) % 4 < 2 else -dlon)))
        # And every half degree of latitude either side, eta' = 1, or where the whole parallel lies
        # within it, points up to the far meridian.
        for i in range(-178, 179):
            lat = i * 0.5
            _, beta = conformal_eta(fig[1], lat, 0.0)
            s = math.tanh(1.0) / math.cos(beta)
            offsets = [math.degrees(math.asin(s)) * (1.0 - 1e-12)] if s < 1.0 else [
                80.0, 89.99, 90.01, 100.0, 179.0]
            pts += [(lat, lon0 + sign * d) for d in offsets for sign in (1.0, -1.0)]
        for (lat, lon), image in zip(pts, cct(defn, pts, False)):
            rows.append(row(h, "forward-eta1", lat, lon, image))
    return rows


def nzmg_rows():
    """The New Zealand Map Grid's grid points on rings about its origin, 100 to 6,000 km out, with cct
    -I's answer where its own forward takes that answer back to the grid point within 1 mm (a
    pre-image), "refused" otherwise: the docs state how far out the grid's two Newton steps reach."""
    rows = []
    a, rf = INTL
    lat0, lon0, fe, fn = -41.0, 173.0, 2510000.0, 6023150.0
    defn = "+proj=nzmg %s +lat_0=%r +lon_0=%r +x_0=%r +y_0=%r" % (figure(a, rf), lat0, lon0, fe, fn)
    h = head("nzmg", a, rf, lat0, lon0, fe=fe, fn=fn)
    grid = []
    for r in [1e5 * i for i in range(1, 61)]:
        for k in range(48):
            t = 2.0 * math.pi * k / 48.0
            grid.append((round(fe + r * math.sin(t), 3), round(fn + r * math.cos(t), 3)))
    answers = cct(defn, grid, True)
    images = cct(defn, [(ans[0], ans[1]) if ans else (0.0, 0.0) for ans in answers], False)
    for (e, n), ans, image in zip(grid, answers, images):
        pre_image = ans is not None and abs(ans[0]) <= 90.0 and image is not None and \
            math.hypot(image[0] - e, image[1] - n) <= 1e-3
        rows.append(row(h, "inverse-or-refused", e, n, (ans[0], math.remainder(ans[1], 360.0)) if pre_image else None))
    return rows


def main():
    rng = random.Random(20261231)
    rows = ["method,a,rf,lat0,lon0,lat1,lat2,alpha,gamma,k0,fe,fn,direction,in1,in2,out1,out2"]
    rows += apex_rows(rng)
    rows += beyond_pole_rows(rng)
    rows += cassini_rows(rng)
    rows += cylinder_rows()
    rows += transverse_rows(rng)
    rows += nzmg_rows()
    with open(OUT, "w") as fh:
        fh.write("\n".join(rows) + "\n")
    print("wrote %d rows to %s" % (len(rows) - 1, os.path.normpath(OUT)))


if __name__ == "__main__":
    main()
