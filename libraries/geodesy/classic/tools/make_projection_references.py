#!/usr/bin/env python3
"""Writes tests/testdata/projections.csv, the reference table of the classic grids.

Every easting and northing comes from PROJ's cct (a few through a cct pipeline; the RD grid also from
cs2cs EPSG:4289 EPSG:28992), the convergence and the
meridian and parallel scales from `proj -V`; the Belgian variant of the two-parallel Lambert cone, which PROJ
does not carry, from the EPSG method 9803 formulas below, checked first on the IOGP guidance note's worked
example. Nothing here uses the program's own code.

Columns: case, type, ellipsoid, lat0/lon0 (degrees), fe, fn, k0 and the factory's two extra parameters
(radians where they are angles), the point (degrees, metres), the reference easting, northing, height and,
where `proj -V` gives them, gamma (degrees) and the scales h and k ('nan' otherwise).

Also writes projection_edges.csv, the edges of the domains of the azimuthal, conic and oblique grids (poles,
the apex of a cone, spheres, parameters PROJ refuses, points outside a projection's disk), in terms both
engines read, into this library's test data and into the geo2 projections' test data (the same file). Columns:
method (laea, aea, lcc1, lcc2, ost, homa, homb), ellipsoid, lat0, lon0, lat1, lat2, alpha, gamma (degrees), k0,
fe, fn, direction (forward, inverse, or define for a refused definition), the input (lat, lon degrees forward
and define; easting, northing inverse), and the expected output (easting, northing forward; lat, lon inverse)
from cct, or "refused" where PROJ refuses the definition or the point. The library refuses a few definitions
that PROJ answers (refuse_all in edge_cases, each with its reason).

Also writes projection_sweep.csv (write_sweep below): the grids the other tables do not sweep, over the
whole globe and the far plane.

Run from anywhere: python3 make_projection_references.py (needs proj-bin and geographiclib-tools; last run
with PROJ 9 and GeographicLib 2 of Debian bookworm).
"""
import math
import os
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "tests", "testdata", "projections.csv")

ELLIPSOIDS = {
    "Sphere": (6371007.0, 0.0),
    "WGS84": (6378137.0, 298.257223563),
    "GRS80": (6378137.0, 298.257222101),
    "Bessel1841": (6377397.155, 299.1528128),
    "Clarke1866": (6378206.4, 294.9786982139),
    "Intl1924": (6378388.0, 297.0),
    "Everest1830m": (6377298.556, 300.8017),
}


def ell(name):
    a, rf = ELLIPSOIDS[name]
    return "+R=%r" % a if rf == 0.0 else "+a=%r +rf=%r" % (a, rf)


def cct(definition, points):
    lines = ["%.12f %.12f %.6f 0" % (lon, lat, h) for lat, lon, h in points]
    out = subprocess.run(["cct", "-d", "9"] + definition.split(), input="\n".join(lines) + "\n",
                         capture_output=True, text=True, check=True).stdout
    rows = [l.split() for l in out.strip().splitlines()]
    assert len(rows) == len(points), out
    return [(float(r[0]), float(r[1]), float(r[2])) for r in rows]


def factors(definition, points):
    """(gamma degrees, h, k) for each point from proj -V."""
    lines = ["%.12f %.12f" % (lon, lat) for lat, lon, _ in points]
    out = subprocess.run(["proj", "-V"] + definition.split(), input="\n".join(lines) + "\n",
                         capture_output=True, text=True, check=True).stdout
    result, h, k = [], None, None
    for line in out.splitlines():
        if line.startswith("Meridian scale (h)"):
            h = float(line.split(":")[1].split()[0])
        elif line.startswith("Parallel scale (k)"):
            k = float(line.split(":")[1].split()[0])
        elif line.startswith("Convergence"):
            gamma = float(line.split("[")[1].split("]")[0])
            result.append((gamma, h, k))
    assert len(result) == len(points), out
    return result


def around(lat0, lon0, span=4.5):
    """The origin and points within 5 degrees of it."""
    offsets = [(0, 0), (span, 0), (-span, 0), (0, span), (0, -span), (span, span), (-span, -span),
               (1.25, -3.5), (-2.75, 2.0)]
    return [(lat0 + a, lon0 + b, 12.5) for a, b in offsets]


def polar(north, lon0):
    s = 1 if north else -1
    return [(s * lat, lon0 + dl, 7.0) for lat, dl in ((60, 0), (60, 90), (65, -135), (70, 45), (75, 180),
                                                     (80, -60), (85, 10), (89.5, 120))]


class Case:
    def __init__(self, name, type_, ellipsoid, lat0, lon0, fe, fn, k0, extra1, extra2, points, proj=None,
                 pipeline=None, reference=None):
        self.__dict__.update(locals())


def dms(d, m, s):
    return d + m / 60.0 + s / 3600.0


def rad(deg):
    return math.radians(deg)


# EPSG method 9803 (Lambert conic conformal, 2SP Belgium), written from the IOGP guidance note.
def lcc_belgium(ellipsoid, latF, lonF, lat1, lat2, fe, fn, lat, lon):
    a, rf = ELLIPSOIDS[ellipsoid]
    f = 1 / rf
    e = math.sqrt(2 * f - f * f)

    def m(phi):
        return math.cos(phi) / math.sqrt(1 - e * e * math.sin(phi) ** 2)

    def t(phi):
        s = math.sin(phi)
        return math.tan(math.pi / 4 - phi / 2) / ((1 - e * s) / (1 + e * s)) ** (e / 2)

    p1, p2, pF, p = rad(lat1), rad(lat2), rad(latF), rad(lat)
    n = (math.log(m(p1)) - math.log(m(p2))) / (math.log(t(p1)) - math.log(t(p2)))
    F = m(p1) / (n * t(p1) ** n)
    rhoF = a * F * t(pF) ** n if abs(latF) < 90 else 0.0
    rho = a * F * t(p) ** n
    theta = n * (rad(lon) - rad(lonF)) - rad(29.2985 / 3600.0)
    return fe + rho * math.sin(theta), fn + rhoF - rho * math.cos(theta)


def check_belgium():
    # IOGP guidance note 7-2, method 9803 example: Belge 1972 / Belge Lambert 72.
    e, n = lcc_belgium("Intl1924", 90.0, dms(4, 21, 24.983), dms(49, 50, 0), dms(51, 10, 0), 150000.01,
                       5400088.44, dms(50, 40, 46.461), dms(5, 48, 26.533))
    assert abs(e - 251763.20) < 0.01 and abs(n - 153034.13) < 0.01, (e, n)


def cases():
    rd = (52.1561605555556, 5.38763888888889)
    c = []
    c.append(Case("merc_k0", 7, "WGS84", 0, 10, 500000, 100000, 0.997, 0, 0, around(0, 10),
                  "+proj=merc +lon_0=10 +k_0=0.997 +x_0=500000 +y_0=100000 " + ell("WGS84")))
    c.append(Case("merc_lat_ts", 7, "WGS84", 30, -40, 0, 0, 1, 0, 0, around(30, -40),
                  "+proj=merc +lat_ts=30 +lon_0=-40 " + ell("WGS84")))
    # A latitude of origin with a scale factor: the origin itself maps to the false origin.
    n30 = cct("+proj=merc +lon_0=20 +k_0=0.99 " + ell("Bessel1841"), [(30, 20, 0)])[0][1]
    c.append(Case("merc_lat0", 7, "Bessel1841", 30, 20, 250000, 50000, 0.99, 0, 0, around(30, 20),
                  "+proj=merc +lon_0=20 +k_0=0.99 +x_0=250000 +y_0=%r " % (50000 - n30) + ell("Bessel1841")))
    c.append(Case("cass", 8, "Clarke1866", 10.5, -61.25, 430000, 325000, 1, 0, 0, around(10.5, -61.25),
                  "+proj=cass +lat_0=10.5 +lon_0=-61.25 +x_0=430000 +y_0=325000 " + ell("Clarke1866")))
    c.append(Case("poly", 17, "Clarke1866", 30, -96, 100000, 200000, 1, 0, 0, around(30, -96),
                  "+proj=poly +lat_0=30 +lon_0=-96 +x_0=100000 +y_0=200000 " + ell("Clarke1866")))
    alpha, gamma = dms(53, 18, 56.9537), dms(53, 7, 48.3685)
    omerc = "+proj=omerc +lat_0=4 +lonc=115 +alpha=%r +gamma=%r +k=0.99984 " % (alpha, gamma)
    c.append(Case("omerc_b", 9, "Everest1830m", 4, 115, 590476.87, 442857.65, 0.99984, rad(alpha), rad(gamma),
                  around(4, 115), omerc + "+x_0=590476.87 +y_0=442857.65 " + ell("Everest1830m")))
    c.append(Case("omerc_a", 13, "Everest1830m", 4, 115, 0, 0, 0.99984, rad(alpha), rad(gamma),
                  around(4, 115), omerc + "+no_uoff " + ell("Everest1830m")))
    # A central line due east: the centre's u comes from the longitude of the natural origin.
    c.append(Case("omerc_b_90", 9, "Bessel1841", 46.9524055555556, 7.43958333333333, 600000, 200000, 1,
                  rad(90), rad(90), around(46.9524055555556, 7.43958333333333, 2.0),
                  "+proj=omerc +lat_0=46.9524055555556 +lonc=7.43958333333333 +alpha=90 +gamma=90 +k=1 "
                  "+x_0=600000 +y_0=200000 " + ell("Bessel1841")))
    c.append(Case("lcc_1sp", 5, "Clarke1866", 18, -77, 250000, 150000, 1, rad(18), 0, around(18, -77),
                  "+proj=lcc +lat_1=18 +lat_0=18 +lon_0=-77 +k_0=1 +x_0=250000 +y_0=150000 " + ell("Clarke1866")))
    c.append(Case("lcc_1sp_k", 5, "WGS84", 46.5, 3, 700000, 6600000, 0.99987742, rad(46.5), 0, around(46.5, 3),
                  "+proj=lcc +lat_1=46.5 +lat_0=46.5 +lon_0=3 +k_0=0.99987742 +x_0=700000 +y_0=6600000 "
                  + ell("WGS84")))
    c.append(Case("lcc_2sp", 6, "Clarke1866", 27.8333333333333, -99, 609601.2192, 0, 1, rad(28.3833333333333),
                  rad(30.2833333333333), around(27.8333333333333, -99),
                  "+proj=lcc +lat_0=27.8333333333333 +lon_0=-99 +lat_1=28.3833333333333 +lat_2=30.2833333333333 "
                  "+x_0=609601.2192 +y_0=0 " + ell("Clarke1866")))
    # A cone opening south.
    c.append(Case("lcc_2sp_south", 6, "GRS80", -32, 25, 1000000, 2000000, 1, rad(-28), rad(-36), around(-32, 25),
                  "+proj=lcc +lat_0=-32 +lon_0=25 +lat_1=-28 +lat_2=-36 +x_0=1000000 +y_0=2000000 " + ell("GRS80")))
    # West orientated: westings about the false easting (axis swap after a negated false easting).
    c.append(Case("lcc_1sp_west", 20, "Intl1924", 45, 12, 300000, 200000, 0.9996, rad(45), 0, around(45, 12),
                  None, "+proj=lcc +lat_1=45 +lat_0=45 +lon_0=12 +k_0=0.9996 +x_0=-300000 +y_0=200000 "
                  "+axis=wnu " + ell("Intl1924")))
    # EPSG:6201's parameters in metres; the factory replaces the scale factor of the block.
    c.append(Case("lcc_michigan", 22, "Clarke1866", 43.3166666666667, -84.3333333333333, 609601.219202438, 0, 1,
                  rad(44.1833333333333), rad(45.7), around(43.3166666666667, -84.3333333333333),
                  "+proj=lcc +lat_0=43.3166666666667 +lon_0=-84.3333333333333 +lat_1=44.1833333333333 "
                  "+lat_2=45.7 +x_0=609601.219202438 +y_0=0 +k_0=1.0000382 " + ell("Clarke1866")))
    belgium = (90.0, dms(4, 21, 24.983), dms(49, 50, 0), dms(51, 10, 0), 150000.01, 5400088.44)
    pts = around(50.5, 4.5, 2.5) + [(dms(50, 40, 46.461), dms(5, 48, 26.533), 0.0)]
    c.append(Case("lcc_belgium", 21, "Intl1924", belgium[0], belgium[1], belgium[4], belgium[5], 1, rad(belgium[2]),
                  rad(belgium[3]), pts, reference=lambda lat, lon: lcc_belgium("Intl1924", belgium[0], belgium[1],
                                                                                 belgium[2], belgium[3], belgium[4],
                                                                                 belgium[5], lat, lon)))
    c.append(Case("aea", 19, "Clarke1866", 23, -96, 0, 0, 1, rad(29.5), rad(45.5), around(23, -96),
                  "+proj=aea +lat_0=23 +lon_0=-96 +lat_1=29.5 +lat_2=45.5 " + ell("Clarke1866")))
    c.append(Case("aea_south", 19, "GRS80", -30, 135, 1000000, 2000000, 1, rad(-18), rad(-36), around(-30, 135),
                  "+proj=aea +lat_0=-30 +lon_0=135 +lat_1=-18 +lat_2=-36 +x_0=1000000 +y_0=2000000 " + ell("GRS80")))
    c.append(Case("laea_oblique", 18, "GRS80", 52, 10, 4321000, 3210000, 1, 0, 0, around(52, 10),
                  "+proj=laea +lat_0=52 +lon_0=10 +x_0=4321000 +y_0=3210000 " + ell("GRS80")))
    c.append(Case("laea_north", 18, "WGS84", 90, -40, 0, 0, 1, 0, 0, polar(True, -40),
                  "+proj=laea +lat_0=90 +lon_0=-40 " + ell("WGS84")))
    c.append(Case("laea_south", 18, "WGS84", -90, 0, 100000, 100000, 1, 0, 0, polar(False, 0),
                  "+proj=laea +lat_0=-90 +lon_0=0 +x_0=100000 +y_0=100000 " + ell("WGS84")))
    c.append(Case("sterea_rd", 10, "Bessel1841", rd[0], rd[1], 155000, 463000, 0.9999079, 0, 0,
                  around(rd[0], rd[1]) + [(52.0, 5.0, 0.0)],
                  "+proj=sterea +lat_0=%r +lon_0=%r +k=0.9999079 +x_0=155000 +y_0=463000 " % rd
                  + ell("Bessel1841")))
    c.append(Case("sterea_south", 10, "Intl1924", -40, 175, 2500000, 5000000, 0.9999, 0, 0, around(-40, 175),
                  "+proj=sterea +lat_0=-40 +lon_0=175 +k=0.9999 +x_0=2500000 +y_0=5000000 " + ell("Intl1924")))
    c.append(Case("stere_north_ts", 10, "WGS84", 70, -45, 0, 0, 1, 1, 0, polar(True, -45),
                  "+proj=stere +lat_0=90 +lat_ts=70 +lon_0=-45 " + ell("WGS84")))
    c.append(Case("stere_north_ups", 10, "WGS84", 90, 0, 2000000, 2000000, 0.994, 1, 0, polar(True, 0),
                  "+proj=stere +lat_0=90 +lon_0=0 +k_0=0.994 +x_0=2000000 +y_0=2000000 " + ell("WGS84")))
    # Points of the other hemisphere, which PROJ projects beyond the equator's circle.
    far = [(-1.0, 2.0, 3.0), (1.0, 2.0, 3.0), (-30.0, 45.0, 0.0), (-60.0, -100.0, 0.0), (-0.5, 179.0, 0.0)]
    c.append(Case("stere_north_ups_far", 10, "WGS84", 90, 0, 2000000, 2000000, 0.994, 1, 0, far,
                  "+proj=stere +lat_0=90 +lon_0=0 +k_0=0.994 +x_0=2000000 +y_0=2000000 " + ell("WGS84")))
    c.append(Case("stere_south_ups_far", 10, "WGS84", -90, 0, 2000000, 2000000, 0.994, -1, 0,
                  [(-lat, lon, h) for lat, lon, h in far],
                  "+proj=stere +lat_0=-90 +lon_0=0 +k_0=0.994 +x_0=2000000 +y_0=2000000 " + ell("WGS84")))
    c.append(Case("stere_south_ts", 10, "WGS84", -71, 0, 0, 0, 1, -1, 0, polar(False, 0),
                  "+proj=stere +lat_0=-90 +lat_ts=-71 +lon_0=0 " + ell("WGS84")))
    c.append(Case("nzmg", 11, "Intl1924", -41, 173, 2510000, 6023150, 1, 0, 0, around(-41, 173),
                  "+proj=nzmg +lat_0=-41 +lon_0=173 +x_0=2510000 +y_0=6023150 " + ell("Intl1924")))
    c.append(Case("eqc_plate_carree", 15, "WGS84", 0, 0, 0, 0, 1, 0, 0, around(0, 0),
                  "+proj=eqc +R=6371000"))
    c.append(Case("eqc_equirect", 16, "WGS84", 10, 20, 100000, 200000, 1, rad(60), 6378137.0, around(10, 20),
                  "+proj=eqc +lat_ts=60 +lat_0=10 +lon_0=20 +x_0=100000 +y_0=200000 +R=6378137"))
    topo = "+proj=pipeline +step +proj=cart %s +step +proj=topocentric %s +lat_0=52 +lon_0=4.5 +h_0=43.2"
    c.append(Case("tangent", 12, "WGS84", 52, 4.5, 0, 0, 1, 43.2, 0, around(52, 4.5, 0.05)
                  + [(52.0, 4.5, 143.2)], None, topo % (ell("WGS84"), ell("WGS84"))))
    return c


def tangent_turned(definition, points, fe, fn, k0, theta):
    """The tangent plane with a false origin, an orientation and a scale: the topocentric frame of the height
    times k0, then shifted, turned and divided by k0 as the plane's definition says."""
    scaled = [(lat, lon, h * k0) for lat, lon, h in points]
    out = []
    for e, n, u in cct(definition, scaled):
        e, n = e - fe, n - fn
        out.append(((math.cos(theta) * e - math.sin(theta) * n) / k0, (math.sin(theta) * e + math.cos(theta) * n) / k0,
                    u / k0))
    return out


def main():
    check_belgium()
    rows = []
    header = ("case,type,ellipsoid,lat0_deg,lon0_deg,fe,fn,k0,extra1,extra2,lat_deg,lon_deg,h_m,"
              "easting_m,northing_m,height_m,gamma_deg,h_scale,k_scale")
    all_cases = cases()
    topo = all_cases[-1].pipeline
    theta = rad(30.0)
    all_cases.append(Case("tangent_turned", 12, "WGS84", 52, 4.5, 100, -50, 1.0002, 43.2, theta,
                          around(52, 4.5, 0.05), None, None,
                          reference=("turned", 100, -50, 1.0002, theta, topo)))
    # The RD grid (type 14, no correction plugin) against the EPSG definitions through cs2cs.
    rd = all_cases[[c.name for c in all_cases].index("sterea_rd")]
    all_cases.append(Case("rd_cs2cs", 14, rd.ellipsoid, rd.lat0, rd.lon0, rd.fe, rd.fn, rd.k0, 0, 0,
                          [(52.0, 5.0, 0.0), (53.2, 6.5, 0.0), (51.0, 4.0, 0.0)], None, None,
                          reference=("cs2cs", "EPSG:4289", "EPSG:28992")))
    for c in all_cases:
        if isinstance(c.reference, tuple) and c.reference[0] == "cs2cs":
            lines = ["%.12f %.12f 0" % (lat, lon) for lat, lon, _ in c.points]
            out = subprocess.run(["cs2cs", "-f", "%.6f", c.reference[1], c.reference[2]],
                                 input="\n".join(lines) + "\n", capture_output=True, text=True, check=True).stdout
            xy = [tuple(float(v) for v in l.split()[:3]) for l in out.strip().splitlines()]
            xy = [(x, y, h) for (x, y, _), (_, _, h) in zip(xy, c.points)]
            fac = [None] * len(c.points)
        elif c.proj:
            xy = cct(c.proj, c.points)
            fac = factors(c.proj, c.points)
        elif c.pipeline:
            xy = cct(c.pipeline, c.points)
            fac = [None] * len(c.points)
        elif isinstance(c.reference, tuple) and c.reference[0] == "turned":
            _, fe, fn, k0, th, definition = c.reference
            xy = tangent_turned(definition, c.points, fe, fn, k0, th)
            fac = [None] * len(c.points)
        else:
            xy = [c.reference(lat, lon) + (h,) for lat, lon, h in c.points]
            fac = [None] * len(c.points)
        for p, r, f in zip(c.points, xy, fac):
            g = ("%.10f,%.8f,%.8f" % f) if f else "nan,nan,nan"
            rows.append("%s,%d,%s,%r,%r,%r,%r,%r,%r,%r,%r,%r,%r,%.6f,%.6f,%.6f,%s" % (
                c.name, c.type_, c.ellipsoid, c.lat0, c.lon0, c.fe, c.fn, c.k0, c.extra1, c.extra2, p[0], p[1], p[2],
                r[0], r[1], r[2], g))
    with open(OUT, "w") as out:
        out.write("# Made by tools/make_projection_references.py from PROJ's cct and proj -V; do not edit.\n")
        out.write(header + "\n")
        out.write("\n".join(rows) + "\n")
    print("wrote %d rows to %s" % (len(rows), os.path.normpath(OUT)))
    write_edges()


EDGES_OUT = [os.path.join(HERE, "..", "tests", "testdata", "projection_edges.csv"),
             os.path.join(HERE, "..", "..", "..", "geo2", "projections", "tests", "testdata", "projection_edges.csv")]


class Edge:
    """One definition and the points tried on it: (direction, x, y); forward points are (lat, lon)."""

    def __init__(self, method, ellipsoid, lat0, lon0, points, lat1=0.0, lat2=0.0, alpha=0.0, gamma=0.0, k0=1.0,
                 fe=0.0, fn=0.0, refuse_all=False):
        self.__dict__.update(locals())

    def proj(self):
        common = "+lat_0=%r +x_0=%r +y_0=%r %s" % (self.lat0, self.fe, self.fn, ell(self.ellipsoid))
        if self.method == "laea":
            return "+proj=laea +lon_0=%r " % self.lon0 + common
        if self.method == "aea":
            return "+proj=aea +lon_0=%r +lat_1=%r +lat_2=%r " % (self.lon0, self.lat1, self.lat2) + common
        if self.method == "lcc1":
            return "+proj=lcc +lon_0=%r +lat_1=%r +k_0=%r " % (self.lon0, self.lat1, self.k0) + common
        if self.method == "lcc2":
            return "+proj=lcc +lon_0=%r +lat_1=%r +lat_2=%r " % (self.lon0, self.lat1, self.lat2) + common
        if self.method == "ost":
            return "+proj=sterea +lon_0=%r +k=%r " % (self.lon0, self.k0) + common
        return "+proj=omerc +lonc=%r +alpha=%r +gamma=%r +k=%r %s" % (
            self.lon0, self.alpha, self.gamma, self.k0, "+no_uoff " if self.method == "homa" else "") + common


def cct_edge(definition, direction, x, y):
    """cct's answer for one point, or None where PROJ refuses the definition or the point."""
    args = ["cct", "-d", "9"] + (["-I"] if direction == "inverse" else []) + definition.split()
    # cct reads easting northing for the inverse, longitude latitude forward.
    text = ("%r %r 0 0\n" % (x, y)) if direction == "inverse" else ("%r %r 0 0\n" % (y, x))
    run = subprocess.run(args, input=text, capture_output=True, text=True)
    if run.returncode != 0 or "ERROR" in run.stdout:
        return None
    values = [float(v) for v in run.stdout.split()[:2]]
    if not all(math.isfinite(v) for v in values):
        return None
    # Inverse answers come back as longitude latitude; the table keeps lat, lon.
    return (values[1], values[0]) if direction == "inverse" else tuple(values)


def aea_apex(ellipsoid, lat0, lat1, lat2):
    """Where an Albers cone's apex and its pole's arc lie: (northing of the apex, radius of the arc of the
    pole the cone opens towards), in metres, from EPSG's formulas. Only places the points tried."""
    a, rf = ELLIPSOIDS[ellipsoid]
    e2 = 0.0 if rf == 0.0 else (2.0 - 1.0 / rf) / rf
    e = math.sqrt(e2)

    def q(phi):
        s = math.sin(phi)
        if e == 0.0:
            return 2.0 * s
        return (1 - e2) * (s / (1 - e2 * s * s) - math.log((1 - e * s) / (1 + e * s)) / (2 * e))

    def m(phi):
        return math.cos(phi) / math.sqrt(1 - e2 * math.sin(phi) ** 2)

    p0, p1, p2 = rad(lat0), rad(lat1), rad(lat2)
    n = (m(p1) ** 2 - m(p2) ** 2) / (q(p2) - q(p1))
    c = m(p1) ** 2 + n * q(p1)
    rho0 = a / n * math.sqrt(c - n * q(p0))
    pole = math.copysign(math.pi / 2, n)
    return rho0, abs(a / n * math.sqrt(max(0.0, c - n * q(pole))))


def aea_apex_points(ellipsoid, lat0, lat1, lat2, fe=0.0, fn=0.0, apex_itself=False):
    """Inverse points about an Albers cone's apex and its pole's arc: points hundreds of metres from the
    apex, the arc itself on and off the central meridian, and points just inside and outside it; the apex
    itself only where PROJ refuses it (where it answers, its direction from a rounding's distance is
    anyone's)."""
    i = "inverse"
    apex, arc = aea_apex(ellipsoid, lat0, lat1, lat2)
    towards = 1.0 if apex > 0 else -1.0
    pts = [(i, 0.0, apex)] if apex_itself else []
    pts += [(i, 0.0, apex - towards * 100.0), (i, 300.0, apex - towards * 400.0),
           (i, -650.0, apex + towards * 500.0), (i, 0.0, apex - towards * 990.0)]
    for d in (0.0, 0.5, -0.5, 3.0, -3.0, 1000.0, -1000.0):
        pts.append((i, 0.0, apex - towards * (arc + d)))
    # Off the central meridian on the arc, where the arc is wide enough for a direction from the apex to
    # survive the rounding of the point.
    if arc > 1000.0:
        theta = rad(100.0)
        pts.append((i, round(arc * math.sin(theta), 6), round(apex - towards * arc * math.cos(theta), 6)))
    return [(d, x + fe, y + fn) for d, x, y in pts]


def hotine_pole_points():
    return [("forward", lat, lon) for lat in (90, -90, 89.9995, -89.9995, 89.99999, -89.9999999)
            for lon in (0, 10, 125, -170)]


def globe_points(lon0, fe=0.0, fn=0.0):
    """Every meridian (east of 180 degrees as a negative longitude too) and parallel up to the poles
    forward, and grid points far from the origin back."""
    pts = [("forward", lat, lon0 + d) for lat in (-90, -60, -20, 0, 35, 75, 90) for d in (-179.5, -100, -45, 0, 60, 135)]
    pts += [("forward", lat, lon - 360.0) for _, lat, lon in pts if lon > 180.0]
    far = (-3e7, -8e6, 0.0, 8e6, 3e7)
    return pts + [("inverse", fe + de, fn + dn) for de in far for dn in far]


def edge_cases():
    grs, sph = "GRS80", "Sphere"
    f, i = "forward", "inverse"
    return [
        # Albers about the apex of its cone. The poles map to arcs about the apex, not to the apex: inside
        # a pole's arc (the apex included) PROJ refuses the point on the ellipsoid and holds it to the pole
        # on a sphere; within 1e-7 of the pole's authalic q (some 2 km of the pole) it gives the pole, in
        # the direction the point lies from the apex. The USA cone (its pole's
        # arc 4,043 km from the apex, so the apex and the points 100 m to 1 km from it are refused), with
        # the point on the pole's arc that reaches it exactly (3977260.820267, 10656324.978248); its
        # southern mirror; a cone whose pole lies a metre from the apex, where points hundreds of metres
        # out are positions; and the spheres.
        Edge("aea", grs, 23, -96, aea_apex_points(grs, 23, 29.5, 45.5, apex_itself=True) +
             [(i, 0, 9929037.004), (i, 3977260.820267, 10656324.978248)], lat1=29.5, lat2=45.5),
        Edge("aea", grs, -23, 40, aea_apex_points(grs, -23, -29.5, -45.5, apex_itself=True), lat1=-29.5,
             lat2=-45.5),
        Edge("aea", grs, 23, -96, aea_apex_points(grs, 23, 29.5, 89.99999), lat1=29.5, lat2=89.99999),
        Edge("aea", grs, 40, 10, aea_apex_points(grs, 40, 60, 89.99999, 200000, -300000), lat1=60, lat2=89.99999, fe=200000,
             fn=-300000),
        Edge("aea", sph, 23, -96, aea_apex_points(sph, 23, 29.5, 45.5), lat1=29.5, lat2=45.5),
        Edge("aea", sph, -23, 40, aea_apex_points(sph, -23, -29.5, -45.5), lat1=-29.5, lat2=-45.5),
        # The disk of the azimuthal equal-area grid ends at the antipode (2 Rq from the centre); beyond it the
        # inverse has no point. lat_0 beyond a pole is no definition.
        Edge("laea", grs, 0, 0, [(i, 13000000, 0), (i, 0, -13000000), (i, 12000000, 0), (i, -9000000, 9000000),
                                 (f, 0, 179.5), (f, 89, 45)]),
        Edge("laea", grs, 90, 0, [(i, 0, -13000000), (i, 9000000, 0), (f, -89, 10), (f, 0, 0)]),
        Edge("laea", grs, -90, 0, [(i, 13000000, 0), (f, 89, 10)]),
        Edge("laea", grs, 91, 0, [(f, 10, 0)]),
        Edge("laea", grs, -91, 0, [(f, -10, 0)]),
        Edge("laea", grs, 90.0001, 0, [(f, 10, 0)]),
        Edge("laea", sph, 10, -20, [(f, 52, 10), (f, -80, 170), (f, 90, 0), (i, 5000000, -3000000),
                                    (i, 0, 12800000)]),
        Edge("laea", sph, 90, 0, [(f, 85, 10), (f, -89, 0), (f, 0, -135), (i, 2000000, 3000000), (i, 13000000, 0)]),
        Edge("laea", sph, -90, 30, [(f, -85, 10), (f, 60, 0), (i, -2000000, 3000000)]),
        # Albers on a sphere, and its poles.
        Edge("aea", sph, 23, -96, [(f, 30, -90), (f, 90, 0), (f, -90, 0), (f, -45, 120), (i, 500000, 800000),
                                   (i, -3000000, -2000000)], lat1=29.5, lat2=45.5),
        # Inverses beyond the ring between the images of the poles: refused on the ellipsoid, held to
        # a pole on the sphere.
        Edge("aea", sph, 23, -96, [(i, 0, 7790000), (i, 0, -9500000)], lat1=29.5, lat2=45.5),
        Edge("aea", grs, 23, -96, [(f, 90, 0), (f, -90, 0), (f, 0, 84), (i, 0, 7800000), (i, 0, 7779200),
                                   (i, 0, -9000000), (i, 30000000, 0), (i, 0, 20000000), (i, 3000000, 7000000)],
             lat1=29.5, lat2=45.5),
        Edge("aea", sph, -30, 135, [(f, -90, 0), (f, 90, 0), (i, 1000000, -500000)], lat1=-18, lat2=-36),
        # A nearly flat cone: its apex is the north pole, far away; the south pole is not on the grid.
        Edge("lcc2", grs, 0, 0, [(f, 90, 0), (f, 90, 120), (f, -90, 0), (f, 45, 10), (f, -60, -30)],
             lat1=0.5, lat2=2),
        Edge("lcc2", grs, 0, 0, [(f, -90, 0), (f, 90, 0), (f, -45, 10)], lat1=-0.5, lat2=-2),
        Edge("lcc2", grs, -30, 20, [(f, -90, 0), (f, 90, 0), (f, -10, 40)], lat1=-20, lat2=-40),
        # An origin at the apex; one at the other pole has no place on the grid (EPSG's rho of it is infinite).
        # PROJ answers that one as if it were at the apex; the library refuses the definition.
        Edge("lcc2", grs, 90, 0, [(f, 45, 10), (f, 90, 0)], lat1=0.5, lat2=2),
        Edge("lcc2", grs, -90, 0, [(f, 45, 10)], lat1=0.5, lat2=2, refuse_all=True),
        # Cones with a parallel at a pole, or on parallels mirrored about the equator: no cone.
        Edge("lcc2", grs, 0, 0, [(f, 45, 0)], lat1=0, lat2=90),
        Edge("lcc2", grs, 0, 0, [(f, 45, 0)], lat1=90, lat2=0),
        Edge("lcc2", grs, 0, 0, [(f, 45, 0)], lat1=-90, lat2=-10),
        Edge("lcc2", grs, 0, 0, [(f, 45, 0)], lat1=10, lat2=-10),
        Edge("lcc1", grs, 90, 0, [(f, 45, 0)], lat1=90),
        Edge("lcc1", grs, -90, 0, [(f, -45, 0)], lat1=-90),
        # The oblique stereographic grid centred on a pole is the polar one; near a pole it is oblique.
        Edge("ost", grs, 90, 0, [(f, 89, 0), (f, 80, 45), (f, 60, -120), (f, 90, 0), (i, 100000, -200000),
                                 (i, 0, -111696.7003)]),
        Edge("ost", grs, -90, 30, [(f, -89, 30), (f, -60, 100), (i, 300000, 400000)]),
        Edge("ost", grs, 89, 0, [(f, 88, 0), (f, 80, 45), (f, 90, 0), (i, 100000, -200000)]),
        Edge("ost", sph, 90, 0, [(f, 89, 0), (f, 60, -120)]),
        # The whole globe and the far plane: every method answers what cct answers, or refuses.
        Edge("lcc2", grs, 40, 10, globe_points(10), lat1=35, lat2=50),
        Edge("aea", grs, 40, 10, globe_points(10), lat1=35, lat2=50),
        Edge("ost", grs, 52, 5, globe_points(5)),
        Edge("laea", grs, 52, 10, globe_points(10)),
        Edge("homb", grs, 47, 10, globe_points(10), alpha=30, gamma=30),
        # Hotine centred on a pole: PROJ refuses it (|lat_0| within 1e-7 rad of 90 degrees).
        Edge("homb", grs, 90, 0, [(f, 1, 2)], alpha=30, gamma=30),
        Edge("homa", grs, -90, 0, [(f, -1, 2)], alpha=30, gamma=30),
        Edge("homb", grs, 89.9, 0, [(f, 89, 2), (f, 80, -30)], alpha=30, gamma=30),
        # The poles are one point from every meridian, in both variants, and the points within 2e-5 rad of
        # them lie about them (they were held to that band, 26 to 205 m off).
        Edge("homb", grs, 47, 10, hotine_pole_points(), alpha=30, gamma=30),
        Edge("homa", grs, 47, 10, hotine_pole_points(), alpha=30, gamma=30),
        Edge("homb", grs, -35, 150, hotine_pole_points(), alpha=-60, gamma=-60),
        # A central line along the equator: the natural origin, where the central line crosses the equator, is
        # undefined (EPSG's G tan gamma0 is 0 times infinity), and the distance from it to the centre with it.
        # PROJ answers with a Mercator grid there; the library refuses the definition.
        Edge("homb", grs, 0, 0, [(f, 1, 2)], alpha=90, gamma=90, refuse_all=True),
        Edge("homa", grs, 0, 0, [(f, 1, 2)], alpha=90, gamma=90, refuse_all=True),
        Edge("homb", grs, 0, 0, [(f, 1, 2)], alpha=-90, gamma=-90, refuse_all=True),
    ]


def write_edges():
    header = "method,ellipsoid,lat0,lon0,lat1,lat2,alpha,gamma,k0,fe,fn,direction,x,y,out_x,out_y"
    rows = []
    for c in edge_cases():
        definition = c.proj()
        accepted = subprocess.run(["cct"] + definition.split(), input="", capture_output=True,
                                  text=True).returncode == 0 and not c.refuse_all
        prefix = "%s,%s,%r,%r,%r,%r,%r,%r,%r,%r,%r" % (c.method, c.ellipsoid, c.lat0, c.lon0, c.lat1, c.lat2,
                                                        c.alpha, c.gamma, c.k0, c.fe, c.fn)
        if not accepted:
            # The first point of a refused definition is the one the tests try it on.
            _, x, y = c.points[0]
            rows.append(prefix + ",define,%r,%r,refused,refused" % (x, y))
            continue
        for direction, x, y in c.points:
            r = cct_edge(definition, direction, x, y)
            out = "refused,refused" if r is None else "%.6f,%.6f" % r if direction == "forward" else "%.9f,%.9f" % r
            rows.append(prefix + ",%s,%r,%r,%s" % (direction, x, y, out))
    for path in EDGES_OUT:
        with open(path, "w") as out:
            out.write(header + "\n")
            out.write("\n".join(rows) + "\n")
        print("wrote %d rows to %s" % (len(rows), os.path.normpath(path)))


SWEEP_OUT = os.path.join(HERE, "..", "tests", "testdata", "projection_sweep.csv")
# The conformal cones and Albers: their maps of the globe cover a sector of the plane about the apex.
CONES = (5, 6, 19, 20, 21, 22)


class Sweep:
    """One grid of the factory swept over the globe and the far plane: its type and parameter block as the
    factory takes them, the PROJ definition that is its reference (cct), and how its points are chosen
    (series: a method whose series hold near the origin only; tm: the transverse Mercator, whose forward
    answers within eta' <= 1.5)."""

    def __init__(self, name, type_, a, rf, lat0, lon0, proj, fe=0.0, fn=0.0, k0=1.0, extra1=0.0, extra2=0.0,
                 kind="global"):
        self.__dict__.update(locals())

    def definition(self):
        figure = "+R=%r" % self.a if self.rf == 0.0 else "+a=%r +rf=%r" % (self.a, self.rf)
        # A pipeline names its figure in each step.
        return self.proj.replace("{fig}", figure) if "{fig}" in self.proj else self.proj + " " + figure


def cct_batch(definition, points, inverse):
    """cct's answers for many points at once: (u, v) in cct's order, or None where cct refuses the point
    or answers no finite value."""
    text = "".join("%r %r 0 0\n" % ((p[1], p[0]) if not inverse else p) for p in points)
    args = ["cct", "-d", "9"] + (["-I"] if inverse else []) + definition.split()
    out = subprocess.run(args, input=text, capture_output=True, text=True, check=True).stdout
    answers = []
    for line in out.splitlines():
        if line.startswith("#"):
            answers.append(None)
        elif line.strip() and not line.startswith(" ("):
            u, v = (float(w) for w in line.split()[:2])
            answers.append((u, v) if math.isfinite(u) and math.isfinite(v) else None)
    assert len(answers) == len(points), out
    return answers


def lcc_exponent(a, rf, lat1, lat2):
    """EPSG's n of a two-parallel Lambert cone."""
    e2 = 0.0 if rf == 0.0 else (2.0 - 1.0 / rf) / rf
    e = math.sqrt(e2)

    def m(phi):
        return math.cos(phi) / math.sqrt(1 - e2 * math.sin(phi) ** 2)

    def t(phi):
        s = math.sin(phi)
        return math.tan(math.pi / 4 - phi / 2) / ((1 - e * s) / (1 + e * s)) ** (e / 2)

    p1, p2 = rad(lat1), rad(lat2)
    return (math.log(m(p1)) - math.log(m(p2))) / (math.log(t(p1)) - math.log(t(p2)))


def tm_eta(a, rf, lat, dlon):
    """eta' = atanh(cos chi sin dlambda) on the conformal sphere: the reach of the transverse Mercator forward
    is eta' <= 1.5."""
    e = 0.0 if rf == 0.0 else math.sqrt((2.0 - 1.0 / rf) / rf)
    if abs(lat) >= 90.0:
        return 0.0
    s = math.sin(rad(lat))
    chi = 2.0 * math.atan(math.tan(math.pi / 4 + rad(lat) / 2) * ((1 - e * s) / (1 + e * s)) ** (e / 2)) - math.pi / 2
    t = math.cos(chi) * math.sin(rad(dlon))
    return math.inf if abs(t) >= 1.0 else abs(math.atanh(t))


def tm_rectifying_radius(a, rf):
    n = 0.0 if rf == 0.0 else 1.0 / (2.0 * rf - 1.0)
    return a / (1.0 + n) * (1.0 + n * n / 4.0)


def local_cartesian_inverse(sweep, grid):
    """GeographicLib's geodetic position of points of the tangent plane at height 0 (lon, lat)."""
    flattening = 0.0 if sweep.rf == 0.0 else 1.0 / sweep.rf
    args = ["CartConvert", "-r", "-p", "9", "-e", repr(sweep.a), repr(flattening), "-l", repr(sweep.lat0),
            repr(sweep.lon0), repr(sweep.extra1)]
    text = "".join("%r %r 0\n" % (e, n) for e, n in grid)
    out = subprocess.run(args, input=text, capture_output=True, text=True, check=True).stdout.split("\n")
    answers = [(float(l.split()[1]), float(l.split()[0])) for l in out if l.strip()]
    assert len(answers) == len(grid), out
    return answers


def sweeps():
    wgs, grs, intl, bessel = (6378137.0, 298.257223563), (6378137.0, 298.257222101), (6378388.0, 297.0), \
        (6377397.155, 299.1528128)
    sph = (6371007.0, 0.0)
    s = []
    # The south-orientated transverse Mercator: westings and southings about the false origin (PROJ's
    # axis swap after a negated false origin).
    for fig in (wgs, sph):
        s.append(Sweep("tm_south", 23, fig[0], fig[1], -30.0, 25.0,
                       "+proj=tmerc +lat_0=-30 +lon_0=25 +k_0=1 +x_0=-50000 +y_0=-80000 +axis=wsu", 50000.0,
                       80000.0, kind="tm"))
    # Mercator: variant A (a scale on the equator), B (the latitude of true scale as the latitude of origin
    # with a scale of 1) and a latitude of false origin with a scale (its false northing at that latitude).
    for fig in (wgs, sph):
        s.append(Sweep("merc_a", 7, fig[0], fig[1], 0.0, 3.0, "+proj=merc +lon_0=3 +k_0=0.997 +x_0=500000",
                       500000.0, 0.0, 0.997))
        s.append(Sweep("merc_b", 7, fig[0], fig[1], 42.0, -50.0, "+proj=merc +lat_ts=42 +lon_0=-50 +y_0=100000",
                       0.0, 100000.0))
    n30 = cct_batch("+proj=merc +lon_0=20 +k_0=0.99 +a=%r +rf=%r" % bessel, [(30.0, 20.0)], False)[0][1]
    s.append(Sweep("merc_lat0", 7, bessel[0], bessel[1], 30.0, 20.0,
                   "+proj=merc +lon_0=20 +k_0=0.99 +x_0=250000 +y_0=%r" % (50000 - n30), 250000.0, 50000.0, 0.99))
    # The one-parallel Lambert cone with a scale, north and south, and its west-orientated form (PROJ's axis
    # swap after a negated false easting); a latitude of origin apart from the parallel.
    for fig in (wgs, sph):
        s.append(Sweep("lcc1", 5, fig[0], fig[1], 46.5, 3.0,
                       "+proj=lcc +lat_1=46.5 +lat_0=46.5 +lon_0=3 +k_0=0.99987742 +x_0=700000 +y_0=6600000",
                       700000.0, 6600000.0, 0.99987742, rad(46.5)))
        s.append(Sweep("lcc1_south", 5, fig[0], fig[1], -30.0, 140.0,
                       "+proj=lcc +lat_1=-35 +lat_0=-30 +lon_0=140 +k_0=0.9999 +x_0=100000 +y_0=200000",
                       100000.0, 200000.0, 0.9999, rad(-35.0)))
        s.append(Sweep("lcc1_west", 20, fig[0], fig[1], 45.0, 12.0,
                       "+proj=lcc +lat_1=45 +lat_0=45 +lon_0=12 +k_0=0.9996 +x_0=-300000 +y_0=200000 +axis=wnu",
                       300000.0, 200000.0, 0.9996, rad(45.0)))
    # Cones whose origin and parallels lie on both sides of the equator: the cone opens towards the
    # pole of its exponent's sign, whatever the latitude of origin's.
    s.append(Sweep("lcc1_across", 5, wgs[0], wgs[1], 10.0, 20.0,
                   "+proj=lcc +lat_1=-35 +lat_0=10 +lon_0=20 +k_0=1 +x_0=0 +y_0=0", 0.0, 0.0, 1.0, rad(-35.0)))
    s.append(Sweep("lcc2_across", 6, wgs[0], wgs[1], -5.0, 20.0,
                   "+proj=lcc +lat_0=-5 +lon_0=20 +lat_1=-10 +lat_2=40", 0.0, 0.0, 1.0, rad(-10.0), rad(40.0)))
    # The two-parallel cone; the Michigan form (its scale replaces the block's); the Belgian
    # form, which PROJ does not carry: its grid is the cone turned by 29.2985" about the apex, which is
    # the cone of a central meridian 29.2985" / n further east (theta = n (lon - lon0) - turn), so cct's
    # cone on that meridian is its reference (points kept away from the antimeridian, where the two wrap
    # the longitude a few seconds apart).
    # Each cone and Albers on an ellipsoid and a sphere (their far planes hold the points outside the
    # cone's sector, which no point maps to).
    for fig in (wgs, sph):
        s.append(Sweep("lcc2", 6, fig[0], fig[1], 40.0, 10.0, "+proj=lcc +lat_0=40 +lon_0=10 +lat_1=35 +lat_2=50",
                       0.0, 0.0, 1.0, rad(35.0), rad(50.0)))
    for fig in ((6378206.4, 294.9786982139), sph):
        s.append(Sweep("lcc_michigan", 22, fig[0], fig[1], 43.3166666666667, -84.3333333333333,
                       "+proj=lcc +lat_0=43.3166666666667 +lon_0=-84.3333333333333 +lat_1=44.1833333333333 "
                       "+lat_2=45.7 +x_0=609601.219202438 +y_0=0 +k_0=1.0000382", 609601.219202438, 0.0, 1.0,
                       rad(44.1833333333333), rad(45.7)))
    belgium = (90.0, dms(4, 21, 24.983), dms(49, 50, 0), dms(51, 10, 0), 150000.01, 5400088.44)
    for fig in (intl, sph):
        n = lcc_exponent(fig[0], fig[1], belgium[2], belgium[3])
        s.append(Sweep("lcc_belgium", 21, fig[0], fig[1], belgium[0], belgium[1],
                       "+proj=lcc +lat_0=90 +lon_0=%r +lat_1=%r +lat_2=%r +x_0=%r +y_0=%r" % (
                           belgium[1] + 29.2985 / 3600.0 / n, belgium[2], belgium[3], belgium[4], belgium[5]),
                       belgium[4], belgium[5], 1.0, rad(belgium[2]), rad(belgium[3])))
    # Albers on an ellipsoid and a sphere, and the azimuthal equal-area grid on a sphere; the polar
    # equal-area grids.
    for fig in (grs, sph):
        s.append(Sweep("aea", 19, fig[0], fig[1], 40.0, 10.0, "+proj=aea +lat_0=40 +lon_0=10 +lat_1=35 +lat_2=50",
                       0.0, 0.0, 1.0, rad(35.0), rad(50.0)))
    s.append(Sweep("laea", 18, sph[0], sph[1], 52.0, 10.0, "+proj=laea +lat_0=52 +lon_0=10 +x_0=4321000 "
                   "+y_0=3210000", 4321000.0, 3210000.0))
    s.append(Sweep("laea_north", 18, wgs[0], wgs[1], 90.0, -40.0, "+proj=laea +lat_0=90 +lon_0=-40"))
    s.append(Sweep("laea_south", 18, wgs[0], wgs[1], -90.0, 0.0, "+proj=laea +lat_0=-90 +lon_0=0 +x_0=100000 "
                   "+y_0=100000", 100000.0, 100000.0))
    # The stereographic grids: oblique on a sphere, the RD grid without its correction (the oblique
    # stereographic on Bessel), the polar ones with a latitude of true scale (variant B) and on a sphere
    # (variant A).
    s.append(Sweep("ost", 10, sph[0], sph[1], 52.0, 5.0, "+proj=sterea +lat_0=52 +lon_0=5 +k=0.9999 "
                   "+x_0=155000 +y_0=463000", 155000.0, 463000.0, 0.9999))
    rd = (52.1561605555556, 5.38763888888889)
    s.append(Sweep("rd", 14, bessel[0], bessel[1], rd[0], rd[1], "+proj=sterea +lat_0=%r +lon_0=%r +k=0.9999079 "
                   "+x_0=155000 +y_0=463000" % rd, 155000.0, 463000.0, 0.9999079))
    s.append(Sweep("stere_north_ts", 10, wgs[0], wgs[1], 70.0, -45.0, "+proj=stere +lat_0=90 +lat_ts=70 +lon_0=-45",
                   0.0, 0.0, 1.0, 1.0))
    s.append(Sweep("stere_south_ts", 10, wgs[0], wgs[1], -71.0, 0.0, "+proj=stere +lat_0=-90 +lat_ts=-71 "
                   "+lon_0=0 +x_0=6000000 +y_0=4000000", 6000000.0, 4000000.0, 1.0, -1.0))
    s.append(Sweep("stere_north", 10, sph[0], sph[1], 90.0, 0.0, "+proj=stere +lat_0=90 +lon_0=0 +k_0=0.994 "
                   "+x_0=2000000 +y_0=2000000", 2000000.0, 2000000.0, 0.994, 1.0))
    # Hotine: variants A and B on the ellipsoid and on a sphere.
    alpha, gamma = 30.0, 30.0
    omerc = "+proj=omerc +lat_0=47 +lonc=10 +alpha=30 +gamma=30 +k=1"
    s.append(Sweep("homa", 13, grs[0], grs[1], 47.0, 10.0, omerc + " +no_uoff", 0.0, 0.0, 1.0, rad(alpha),
                   rad(gamma)))
    s.append(Sweep("homa", 13, sph[0], sph[1], 47.0, 10.0, omerc + " +no_uoff", 0.0, 0.0, 1.0, rad(alpha),
                   rad(gamma)))
    for fig in (grs, sph):
        s.append(Sweep("homb", 9, fig[0], fig[1], 47.0, 10.0, omerc + " +x_0=600000 +y_0=200000", 600000.0,
                       200000.0, 1.0, rad(alpha), rad(gamma)))
    # Cassini and the polyconic grid on a sphere: series that hold near the origin.
    s.append(Sweep("cass", 8, sph[0], sph[1], 10.0, 3.0, "+proj=cass +lat_0=10 +lon_0=3 +x_0=200000 +y_0=100000",
                   200000.0, 100000.0, kind="series"))
    s.append(Sweep("poly", 17, sph[0], sph[1], 10.0, 3.0, "+proj=poly +lat_0=10 +lon_0=3 +x_0=200000 +y_0=100000",
                   200000.0, 100000.0, kind="series"))
    # The equidistant cylindrical grids (PROJ's is the spherical formula on the radius, as the classic grid
    # is): the plate carree and the equirectangular grid with its reference latitude and radius.
    s.append(Sweep("eqc_plate_carree", 15, wgs[0], wgs[1], 0.0, 0.0, "+proj=eqc +R=6371000"))
    s.append(Sweep("eqc_equirect", 16, wgs[0], wgs[1], 10.0, 20.0,
                   "+proj=eqc +lat_ts=60 +lat_0=10 +lon_0=20 +x_0=100000 +y_0=200000 +R=6378137", 100000.0,
                   200000.0, 1.0, rad(60.0), 6378137.0))
    # The tangent plane: the topocentric frame at the origin (its height the first extra parameter), points
    # on the figure forward and grid points at the plane's height 0 back.
    for fig in (wgs, sph):
        s.append(Sweep("tangent", 12, fig[0], fig[1], 52.0, 4.5, "+proj=pipeline +step +proj=cart {fig} +step "
                       "+proj=topocentric {fig} +lat_0=52 +lon_0=4.5 +h_0=43.2", 0.0, 0.0, 1.0, 43.2))
    return s


def cone_sector(definition, lon0):
    """Whether a grid point lies within the sector of the plane that a cone's map of the globe covers:
    n pi either way about the apex from the central meridian's direction. The apex is where the images
    of two meridians meet, n the turn about it of a degree of longitude, both from cct (the Belgian
    grid's reference cone is turned about the apex: its image of the grid's central meridian is the
    grid's)."""
    (x1, y1), (x2, y2), (x3, y3), (x4, y4), (xc, yc) = cct_batch(
        definition, [(0.0, lon0 - 10.0), (30.0, lon0 - 10.0), (0.0, lon0 + 10.0), (30.0, lon0 + 10.0),
                     (0.0, lon0)], False)
    # The lines (x1, y1)-(x2, y2) and (x3, y3)-(x4, y4) meet at the apex.
    d1x, d1y, d2x, d2y = x2 - x1, y2 - y1, x4 - x3, y4 - y3
    t = ((x3 - x1) * d2y - (y3 - y1) * d2x) / (d1x * d2y - d1y * d2x)
    ax, ay = x1 + t * d1x, y1 + t * d1y

    def turn(ux, uy, vx, vy):
        return math.atan2(ux * vy - uy * vx, ux * vx + uy * vy)

    n = abs(turn(x1 - ax, y1 - ay, x3 - ax, y3 - ay)) / rad(20.0)

    def inside(e, north):
        off = abs(turn(xc - ax, yc - ay, e - ax, north - ay))
        assert abs(off - n * math.pi) > 1e-6, (definition, e, north)
        return off <= n * math.pi

    return inside


def sweep_forward_points(sweep):
    lats = [-90.0, -89.999999, -75.0, -37.0, 0.0, 37.0, 60.0, 89.999999, 90.0]
    offsets = [-179.5, -150.0, -90.0, -30.0, 0.0, 45.0, 120.0, 179.5]
    if sweep.kind == "series":
        lats, offsets = [-10.0, 0.0, 10.0, 25.0, 40.0], [-7.5, -3.0, 0.0, 3.0, 7.5]
    if sweep.type_ == 21:
        offsets = [o for o in offsets if abs(o) < 179.0]
    if sweep.type_ in (9, 13, 19):
        # Hotine's and Albers' latitudes back come from a quantity near the end of its range beside a pole.
        lats += [-89.9999, -89.99999, 89.99999, 89.9999]
    pts = [(lat, sweep.lon0 + d) for lat in lats for d in offsets]
    pts += [(lat, lon - 360.0) for lat, lon in pts if lon > 180.0]
    pts += [(lat, lon + 360.0) for lat, lon in pts if lon < -180.0]
    return pts


def write_sweep():
    """The grids of the factory that the other tables do not sweep, over the globe and the far plane
    (projection_sweep.csv). Forward: every meridian (east of 180 degrees as negative longitudes too, west
    of -180 as positive ones) on every parallel up to the poles. Inverse: grid points up to 30,000 km from
    the false origin and the images cct gives of the forward points. The answer is cct's, or "refused"
    where cct refuses the point or answers no point (a latitude beyond a pole, an infinity, a pole at
    infinity: cct's Mercator pole lies at 242,000 km from the rounding of pi / 2, the polar
    stereographic's opposite pole at 1e23 m; a cone's grid point outside its sector, for which cct
    answers a longitude beyond half a turn). The images of Hotine's points within 1e-4 degrees of a
    pole go back to those points. Directions:
    forward, inverse; forward-or-refused for a transverse Mercator point beyond the forward's reach (eta'
    above 1.5, where the library refuses and cct may answer), inverse-or-refused for a grid point beyond
    its inverse's (2.62 rectifying radii from the central meridian; cct answers the sphere's whole
    plane) and for a Cassini or
    polyconic grid point far from the origin (more than 1,500 km) or whose cct inverse lands its forward
    more than 0.01 m from it (a series' answer that may not settle; no answer beyond 100 m)."""
    header = "case,type,a,rf,lat0,lon0,fe,fn,k0,extra1,extra2,direction,in1,in2,out1,out2"
    rows = []
    for sw in sweeps():
        defn = sw.definition()
        subprocess.run(["cct"] + defn.split(), input="", capture_output=True, text=True, check=True)
        head = "%s,%d,%r,%r,%r,%r,%r,%r,%r,%r,%r" % (sw.name, sw.type_, sw.a, sw.rf, sw.lat0, sw.lon0, sw.fe,
                                                     sw.fn, sw.k0, sw.extra1, sw.extra2)
        pts = sweep_forward_points(sw)
        images = []
        for (lat, lon), r in zip(pts, cct_batch(defn, pts, False)):
            if sw.type_ == 7 and abs(lat) == 90.0:
                r = None
            direction = "forward"
            if sw.kind == "tm" and tm_eta(sw.a, sw.rf, lat, lon - sw.lon0) > 1.49:
                direction = "forward-or-refused"
            if sw.type_ == 10 and sw.extra1 * lat < 0.0 and abs(lat) == 90.0:
                # The polar stereographic's opposite pole lies at infinity (cct answers 1e23 m).
                r = None
            if r and direction == "forward":
                images.append((r, (lat, lon)))
            rows.append("%s,%s,%r,%r,%s" % (head, direction, lat, lon,
                                            "refused,refused" if r is None else "%.6f,%.6f" % r))
        far = [-3e7, -1e7, -2e6, 0.0, 2e6, 1e7, 3e7]
        grid = [(sw.fe + de, sw.fn + dn) for de in far for dn in far]
        sources = [None] * len(grid) + [point for _, point in images]
        grid += [(round(e, 6), round(n, 6)) for (e, n), _ in images]
        inverse_defn = defn
        if sw.kind == "tm" and sw.rf == 0.0:
            # On a sphere cct -I puts a northing beyond the far pole at the latitude of the other sign,
            # no pre-image of it (its own forward lands a half meridian away); on a figure of flattening
            # 1e-12 (its meridian 0.05 mm from the sphere's 30,000 km out) it runs round the globe as on
            # every ellipsoid.
            inverse_defn = defn.replace("+R=%r" % sw.a, "+a=%r +rf=1e12" % sw.a)
        inverse = cct_batch(inverse_defn, grid, True)
        if sw.type_ == 12:
            # cct's cart inverse is one step of Bowring's iteration, 5 cm off thousands of kilometres above
            # the figure, where the far plane lies: GeographicLib's local cartesian frame back to geodetic
            # (CartConvert -l -r) is exact there (lon, lat as cct gives them).
            inverse = local_cartesian_inverse(sw, grid)
        back = cct_batch(inverse_defn, [(r[1], r[0]) if r else (0.0, 0.0) for r in inverse], False)
        sector = cone_sector(defn, sw.lon0) if sw.type_ in CONES else None
        for (e, n), r, image, source in zip(grid, inverse, back, sources):
            answer = None if r is None else (r[1], r[0])
            if answer and abs(answer[0]) > 90.0:
                answer = None
            if answer and sector and abs(answer[0]) != 90.0 and not sector(e, n):
                # A grid point outside a cone's sector is the image of no point: cct answers a longitude
                # beyond half a turn from the central meridian, whose forward lands elsewhere. (An Albers
                # pole is an arc, and a sphere's point inside it is held to the pole: kept.)
                answer = None
            if answer and source and sw.type_ in (9, 13) and 0.0 < 90.0 - abs(source[0]) <= 1.000001e-4:
                # Within 1e-4 degrees of a pole cct's Hotine inverse keeps the square root of a rounding
                # (its latitude from 1 - U: up to 0.13 m off); the point whose image this is is the
                # pre-image (the map is conformal there, its scale near 1). Albers keeps cct's answer:
                # its pole is an arc, across which the grid moves with the square of the distance from
                # the pole, so that the grid point's own rounding holds the latitude no better.
                answer = source
            direction = "inverse"
            if answer and sw.kind == "tm":
                # The inverse keeps the forward's reach (eta' <= 1.5), refusing cct's answers beyond it;
                # rows about it are left out.
                eta = tm_eta(sw.a, sw.rf, answer[0], answer[1] - sw.lon0)
                if abs(eta - 1.5) < 0.01:
                    continue
                if eta > 1.5:
                    answer = None
            if sw.kind == "tm" and abs(e - sw.fe) / sw.k0 > 2.62 * tm_rectifying_radius(sw.a, sw.rf):
                # Beyond the reach of the library's inverse series, where it refuses.
                direction = "inverse-or-refused"
            if sw.kind == "series":
                # Far out cct's iteration may not settle where the library's bracketed latitude finds a
                # pre-image (the polyconic's far half): either may answer there.
                residual = math.inf if image is None or answer is None else math.hypot(image[0] - e, image[1] - n)
                if residual > 0.01 or math.hypot(e - sw.fe, n - sw.fn) > 1.5e6:
                    direction = "inverse-or-refused"
                if residual > 100.0:
                    answer = None
            rows.append("%s,%s,%r,%r,%s" % (head, direction, e, n,
                                            "refused,refused" if answer is None else "%.9f,%.9f" % answer))
    with open(SWEEP_OUT, "w") as out:
        out.write("# Made by tools/make_projection_references.py from PROJ's cct; do not edit.\n")
        out.write(header + "\n")
        out.write("\n".join(rows) + "\n")
    print("wrote %d rows to %s" % (len(rows), os.path.normpath(SWEEP_OUT)))


if __name__ == "__main__":
    main()
    write_sweep()
