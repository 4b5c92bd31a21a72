#!/usr/bin/env python3
"""Writes projection_globe.csv: methods at the edges of the globe and far out on the plane, from PROJ's cct.

Both engines' tests read it (the classic engine's through its build's path to this folder). The forward
runs over every meridian (east of 180 degrees written as negative longitudes too) and every parallel up
to the poles; the inverse over grid points far from the origin, the images of the poles among them.

Columns: method (merc, nzmg, cass, poly, laea, stere: the polar stereographic, variant A; ost: the
oblique stereographic), a, inverse flattening, lat0, lon0 (degrees), fe, fn,
direction (forward, inverse, or inverse-or-refused for an NZMG, Cassini or polyconic grid point more
than 1,500 km from the false origin or whose cct inverse lands its forward 0.01 to 100 m from it, or
inverse-image for cct's image of a polyconic or spherical Cassini point, whose reference is the point
itself), the input (lat, lon degrees forward; easting, northing inverse) and cct's
output (easting, northing forward; lat, lon inverse), or "refused" in both where cct refuses the point
or where what it answers is no point: a Mercator pole, or the polar stereographic's opposite pole, which
lie at infinity (cct gives a northing of 242,000 km from the rounding of pi / 2, and 1e23 m), and an inverse latitude beyond a pole (cct gives 269.9 degrees
on the Cassini grid 30,000 km north of its origin), or an NZMG inverse that is no pre-image of the grid
point (cct's forward of it more than 100 m from it: the NZMG polynomials and the Cassini and polyconic
series hold near the origin only).

The polyconic and the spherical Cassini-Soldner are swept over every meridian, the far half and the
meridians 90 degrees from the central one included; the ellipsoid's Cassini-Soldner too, its points 90
degrees or more from the central meridian "refused" (beyond the reach of its series, which cct
evaluates there to no point of the method); the azimuthal equal-area about the antipode of its centre
(obliquely, at a pole and on a sphere), where cct refuses.

Also writes projection_globe_poles.csv, the forward rows of the same methods at latitudes beyond a pole
(refused) and within cct's rounding margin of one (1e-12 rad, taken for the pole), which only the geo2
tests read, and projection_globe_methods.csv, the same sweeps for the other methods the projection factory
builds, which the geo2 tests read. Columns: method, a, inverse flattening (0: a sphere), lat0, lon0, lat1,
lat2 (the standard parallels), alpha, gamma (Hotine's azimuth and grid angle), k0, fe, fn, direction,
in1, in2, out1, out2 (as in projection_globe.csv). Methods and their references:
  eqc    equidistant cylindrical on the ellipsoid: northings are meridian arcs from the equator, from
         GeographicLib's GeodSolve -i -E along the meridian (PROJ's eqc is the spherical formula on a);
         eastings a cos(lat1) / sqrt(1 - e2 sin2(lat1)) times the longitude from lon0; back, the latitude
         from GeodSolve -E along the meridian; a northing beyond the quarter meridian is refused.
  eqcs   its spherical form, cct +proj=eqc on the sphere of radius a (lat0 the latitude of origin).
  lcc1   Lambert conformal conic with one standard parallel (the natural origin) and a scale, cct +proj=lcc.
  lcc1w  its west-orientated form, cct +proj=lcc +axis=wnu +x_0=-fe (W = FE - E; PROJ turns x_0 with
         the axis).
  lcc2m  the two-parallel cone of Michigan, on the figure scaled by 1.0000382: cct +proj=lcc +k_0=1.0000382,
         as projinfo writes EPSG method 1051.
  aea    Albers equal-area, cct +proj=aea (its poles are arcs about the apex; projection_edges.csv holds
         them to the point).
  ost    the oblique stereographic, cct +proj=sterea, up to the poles (points within 2e-5 rad of one
         among them, where a pole band once took the latitude for the conformal sphere's: 5.5 m off).
  lcc2b  the two-parallel cone of Belgium: PROJ has none; cct's two-parallel cone (+proj=lcc) with its
         points turned about the apex (cct's image of the pole the cone opens to) by -29.2985 seconds,
         which is the method's theta - a; back, the grid point turned by +a and cct -I. Checked on the
         IOGP guidance note's example of the method (Belge 1972 / Belge Lambert 72).
  homa   Hotine oblique Mercator variant A, cct +proj=omerc +no_uoff; homb variant B, cct +proj=omerc
         (alpha = gamma = 90 is the Swiss form).
  stereb polar stereographic variant B, cct +proj=stere +lat_ts (lat0 the pole).
  sterec variant C: variant B whose false origin (fe, fn) is the image of (lat1, lon0), as the method
         defines it; cct +proj=stere +lat_ts with +y_0 taken from cct's own image of that point (PROJ
         has no variant C).
  tmso   transverse Mercator south orientated, cct +proj=tmerc +axis=wsu +x_0=-fe +y_0=-fn (the method
         gives W = FE - E, S = FN - N; PROJ turns x_0 and y_0 with the axes). Forward points more than 60
         degrees from the central meridian are forward-or-refused: the forward reaches eta' <= 1.5 only
         (tm_forward_domain.csv holds its reach to the point). On the sphere the reference figure has
         rf = 1e12: PROJ's spherical formulas take the sign of the inverse latitude from the northing's,
         wrong past the far pole.
  mercb  Mercator variant B, cct +proj=merc +lat_ts.
  mercc  variant C: variant B whose false origin is the image of (lat0, lon0), cct's y_0 found the same
         way as sterec's (PROJ has no variant C).
  webm   the pseudo-Mercator, cct +proj=webmerc.
Poles at infinity (Mercator's, the polar stereographic's opposite pole), inverse latitudes beyond a
pole and a cone's inverse answers that are no pre-image of the grid point (cct's forward of them more
than 1 m from it: a grid point outside the cone's sector, for which cct answers a longitude beyond half
a turn) are "refused", as in projection_globe.csv. A forward point where cct's answer lies more than 1 km
from its answers 1e-5 degrees east and west of it, which agree with each other within 100 m, is
"forward-beside" and holds the mean of those two (1 mm from the point between them): cct's own answer
there is a special case of its formulas, not the method (Hotine's u on the meridian 90 degrees / B from
lambda0, which PROJ takes as A (lambda - lambda0) when cos(B (lambda - lambda0)) is within 1e-7 of 0,
also beyond the pole of the central line, where the method's u is half a turn on: 20,000 km from both
neighbours).

The equal-area forward within 1e-4 degrees of a pole is the closed form in 50-digit mpmath
(make_azimuthal_band_references.py), where cct keeps the square root of q's rounding (0.11 m).

Run: python3 make_projection_globe_references.py (needs proj-bin, geographiclib-tools and python3-mpmath).
"""
import math
import os
import subprocess

from make_azimuthal_band_references import Laea

HERE = os.path.dirname(os.path.abspath(__file__))

# method, PROJ definition, a, rf, lat0, lon0, fe, fn
CASES = [
    ("merc", "+proj=merc", 6378137.0, 298.257223563, 0.0, 3.0, 500000.0, 0.0),
    ("nzmg", "+proj=nzmg", 6378388.0, 297.0, -41.0, 173.0, 2510000.0, 6023150.0),
    ("cass", "+proj=cass", 6378137.0, 298.257223563, 10.0, 3.0, 200000.0, 100000.0),
    ("poly", "+proj=poly", 6378137.0, 298.257223563, 10.0, 3.0, 200000.0, 100000.0),
    # The far half and spheres: the polyconic's closed forms hold on the whole globe, and so do the
    # sphere's Cassini-Soldner's; the ellipsoid's Cassini series reach less than 90 degrees from the
    # central meridian and are refused beyond (cct evaluates them there: a point 8,000 km off its
    # mirror, no point of the method).
    ("poly", "+proj=poly", 6378388.0, 297.0, 0.0, -54.0, 5000000.0, 10000000.0),
    ("poly", "+proj=poly", 6371000.0, 0.0, 40.0, -3.0, 0.0, 0.0),
    ("cass", "+proj=cass", 6378249.145, 293.465, -20.0, 57.5, 0.0, 0.0),
    ("cass", "+proj=cass", 6371000.0, 0.0, 40.0, -3.0, 500000.0, 0.0),
    ("laea", "+proj=laea", 6378137.0, 298.257222101, 52.0, 10.0, 4321000.0, 3210000.0),
    # The oblique stereographic beside the far pole, 120 degrees from the origin (the pole band once
    # took the latitude for the conformal sphere's there: 5.5 m off).
    ("ost", "+proj=sterea", 6378388.0, 297.0, 30.0, -100.0, 0.0, 0.0),
    # About the antipode of the centre, obliquely, at a pole and on a sphere.
    ("laea", "+proj=laea", 6378137.0, 298.257222101, -15.0, -60.0, 0.0, 0.0),
    ("laea", "+proj=laea", 6378137.0, 298.257223563, -90.0, 45.0, 0.0, 0.0),
    ("laea", "+proj=laea", 6371000.0, 0.0, 35.0, 20.0, 0.0, 0.0),
    ("stere", "+proj=stere", 6378137.0, 298.257223563, 90.0, 0.0, 2000000.0, 2000000.0),
    ("stere", "+proj=stere", 6378137.0, 298.257223563, -90.0, 0.0, 2000000.0, 2000000.0),
]


def definition(proj, a, rf, lat0, lon0, fe, fn):
    fig = "+R=%r" % a if rf == 0.0 else "+a=%r +rf=%r" % (a, rf)
    return "%s %s +lat_0=%r +lon_0=%r +x_0=%r +y_0=%r" % (proj, fig, lat0, lon0, fe, fn)


def whole_globe(method, rf):
    """The methods whose forward holds on the whole globe, the far half too."""
    return method == "poly" or (method == "cass" and rf == 0.0)


# The far half and the meridians 90 degrees from the central one (and 1e-9 degrees either side),
# the polyconic's example of a point the far half was mirrored for among them. (The meridian half a
# turn from the central one is a cut of the map, its points on both edges.)
FAR_OFFSETS = [-179.5, -150.0, -120.0, -90.000000001, -90.0, -89.999999999, 90.0, 100.0, 135.0, 165.0, 179.9]
FAR_POINTS = [(-53.83247799695262, 46.0), (-19.3546, 148.6877)]


# Latitudes beyond a pole, which cct refuses ("Invalid latitude"), and one within its rounding margin
# (1e-12 rad), which it takes for the pole.
BEYOND_POLES = [-91.0, -90.0000000001, 90.0000000001, 91.0, 180.0]
AT_POLE = [90.000000000001]


def antipode_points(lat0, lon0):
    """Points 1e-10 to 1e-4 degrees north, south, east and west of the antipode of (lat0, lon0), which cct
    refuses obliquely (farther out the rim holds a point to the rounding of 1 + cos of its distance: 2 m
    1e-3 degrees from the antipode); about a pole cct refuses them to 1e-10 rad and answers the rest."""
    lat, lon = -lat0, lon0 + 180.0
    pts = [(lat, lon)]
    for d in [1e-10, 1e-9, 1e-8, 1e-7, 1e-6, 1e-5, 1e-4]:
        if abs(lat) == 90.0:
            pts += [(lat - math.copysign(d, lat), lon + k * 90.0) for k in range(4)]
            continue
        east = d / math.cos(math.radians(lat))
        pts += [(lat + d, lon), (lat - d, lon), (lat, lon + east), (lat, lon - east)]
    return pts


def forward_points(method, rf, lat0, lon0):
    lats = [-90.0, -89.999999, -75.0, -37.0, 0.0, 37.0, 60.0, 89.999999, 90.0] + BEYOND_POLES + AT_POLE
    if whole_globe(method, rf) or (method == "cass" and lon0 == 57.5):
        offsets = [-179.5, -150.0, -90.0, -30.0, 0.0, 45.0, 120.0, 179.5] + FAR_OFFSETS
        lats = lats + [-60.0, -10.0, 10.0, 80.0]
        pts = [(lat, lon0 + d) for lat in lats for d in offsets] + FAR_POINTS
        return pts + [(lat, lon - 360.0) for lat, lon in pts if lon > 180.0]
    if method in ("cass", "poly", "nzmg"):
        # The series of these methods hold near their origins only; the table keeps to where they agree
        # with PROJ's and the tests hold the rest to their refusals.
        lats = [-50.0, -41.0, -37.0, -30.0] if method == "nzmg" else [-10.0, 0.0, 10.0, 25.0, 40.0]
        lats += BEYOND_POLES
        offsets = [-7.5, -3.0, 0.0, 3.0, 7.5]
    else:
        offsets = [-179.5, -150.0, -90.0, -30.0, 0.0, 45.0, 120.0, 179.5]
    if method == "stere":
        # The opposite pole lies at infinity (refused below); beside it the grid point holds no digits.
        lats = [lat for lat in lats if abs(lat) != 89.999999]
    pts = [(lat, lon0 + d) for lat in lats for d in offsets]
    if method == "ost":
        pts += [(lat, lon0 + d) for lat in (-89.99914612360284, -89.9995, 89.9995) for d in offsets]
        pts.append((-89.99914612360284, -126.33168880634281))
    if method == "laea" and lat0 != 52.0:
        # The cases about the antipode: beside a pole cct's authalic latitude keeps the square root of a
        # rounding (0.13 m 1e-6 degrees from it; the 52 N case and projection_edges.csv hold the poles).
        pts = [(lat, lon) for lat, lon in pts if abs(lat) != 89.999999] + antipode_points(lat0, lon0)
    # East of 180 degrees written as negative longitudes (NZMG's (-179.5, -37) once gave 4.4e11 m).
    pts += [(lat, lon - 360.0) for lat, lon in pts if lon > 180.0]
    return pts


def inverse_points(method, fe, fn):
    far = [-3e7, -1e7, -2e6, 0.0, 2e6, 1e7, 3e7]
    return [(fe + de, fn + dn) for de in far for dn in far]


def cct(defn, pts, inverse):
    text = "".join("%r %r 0 0\n" % ((p[1], p[0]) if not inverse else p) for p in pts)
    args = ["cct", "-d", "9"] + (["-I"] if inverse else []) + defn.split()
    out = subprocess.run(args, input=text, capture_output=True, text=True, check=True).stdout
    answers = []
    for line in out.splitlines():
        if line.startswith("#"):
            answers.append(None)
        elif line.strip() and not line.startswith(" ("):
            u, v = (float(w) for w in line.split()[:2])
            answers.append((u, v) if math.isfinite(u) and math.isfinite(v) else None)
    assert len(answers) == len(pts), out
    return answers


def main():
    rows = ["method,a,rf,lat0,lon0,fe,fn,direction,in1,in2,out1,out2"]
    pole_rows = rows[:]
    for method, proj, a, rf, lat0, lon0, fe, fn in CASES:
        defn = definition(proj, a, rf, lat0, lon0, fe, fn)
        head = "%s,%r,%r,%r,%r,%r,%r" % (method, a, rf, lat0, lon0, fe, fn)
        pts = forward_points(method, rf, lat0, lon0)
        forward = cct(defn, pts, False)
        for (lat, lon), r in zip(pts, forward):
            if (method == "merc" and abs(lat) >= 90.0) or (method == "stere" and lat * lat0 <= -8100.0):
                r = None
            if method == "cass" and rf != 0.0 and abs(math.remainder(lon - lon0, 360.0)) >= 90.0 - math.degrees(1e-8):
                # Beyond the reach of the ellipsoid's Cassini series.
                r = None
            if r is not None and method == "laea" and 0.0 < 90.0 - abs(lat) < 1e-4:
                # Beside a pole cct's equal-area forward keeps the square root of q's rounding (it puts
                # a point 0.11 m from the pole on it): the closed form in 50-digit mpmath instead.
                r = tuple(float(v) for v in Laea(a, rf, lat0, lon0, fe, fn).forward(lat, lon))
            out = "refused,refused" if r is None else "%.6f,%.6f" % r
            beyond = lat in BEYOND_POLES or lat in AT_POLE
            (pole_rows if beyond else rows).append("%s,forward,%r,%r,%s" % (head, lat, lon, out))
        grid = inverse_points(method, fe, fn)
        # The images of the poles (and of a point beside each) come back to them.
        poles = [(90.0, lon0), (-90.0, lon0), (89.9, lon0 + 20.0)] if method == "laea" and lat0 == 52.0 else []
        grid += [g for g in cct(defn, poles, False) if g]
        # The images of the whole-globe methods' points come back to them ("inverse-image": the
        # reference is the point, whose cct forward the grid point is; cct's inverse finds the point
        # only where |dlon sin lat| is within a quarter turn for the polyconic, and mirrors the rest).
        # Within 0.01 degrees of a pole the polyconic's iteration holds the latitude to the root of the
        # grid point's rounding (its equation is of second order in the distance from the pole there),
        # which the far-plane rows cover.
        come_back = []
        if whole_globe(method, rf):
            come_back = [(g, p) for g, p in zip(forward, pts)
                      if g and abs(p[0]) < 89.99]
        inverse = cct(defn, grid, True)
        # The NZMG polynomials and the Cassini and polyconic series hold near the origin only: far out
        # cct's inverse is no pre-image of the grid point (its own forward lands elsewhere), no point.
        images = cct(defn, [(r[1], r[0]) if r else (0.0, 0.0) for r in inverse], False)
        for (e, n), r, image in zip(grid, inverse, images):
            answer = None if r is None else (r[1], r[0])
            if answer and abs(answer[0]) > 90.0:
                answer = None
            direction = "inverse"
            if method in ("nzmg", "cass", "poly") and math.hypot(e - fe, n - fn) > 1.5e6:
                direction = "inverse-or-refused"
            if answer and method in ("nzmg", "cass", "poly"):
                residual = math.inf if image is None else math.hypot(image[0] - e, image[1] - n)
                if residual > 100.0:
                    answer = None
                elif residual > 0.01:
                    # About the 1 m within which the library takes an inverse for a pre-image, and far
                    # from the origin, where its series (or NZMG's two Newton steps; cct takes up to
                    # 20) leave one unsettled: it may refuse, or answer a pre-image.
                    direction = "inverse-or-refused"
            out = "refused,refused" if answer is None else "%.9f,%.9f" % answer
            rows.append("%s,%s,%r,%r,%s" % (head, direction, e, n, out))
        for (e, n), (lat, lon) in come_back:
            rows.append("%s,inverse-image,%r,%r,%.9f,%.9f" % (head, e, n, lat, math.remainder(lon, 360.0)))
    path = os.path.join(HERE, "projection_globe.csv")
    with open(path, "w") as fh:
        fh.write("\n".join(rows) + "\n")
    print("wrote %d rows to %s" % (len(rows) - 1, os.path.normpath(path)))
    # The latitudes beyond a pole (and within its rounding margin) of the same methods, for geo2 alone: the
    # classic grids, which read projection_globe.csv too, leave the latitude to the datum engine's check.
    path = os.path.join(HERE, "projection_globe_poles.csv")
    with open(path, "w") as fh:
        fh.write("\n".join(pole_rows) + "\n")
    print("wrote %d rows to %s" % (len(pole_rows) - 1, os.path.normpath(path)))


# method, a, rf, lat0, lon0, lat1, lat2, alpha, gamma, k0, fe, fn
METHOD_CASES = [
    ("eqc", 6378137.0, 298.257222101, 0.0, 3.0, 40.0, 0.0, 0.0, 0.0, 1.0, 1000000.0, 200000.0),
    ("eqc", 6371007.0, 0.0, 0.0, -60.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0),
    ("eqcs", 6371007.0, 0.0, 10.0, 3.0, 30.0, 0.0, 0.0, 0.0, 1.0, 500000.0, 100000.0),
    ("lcc1", 6378137.0, 298.257222101, 46.8, 2.337229166667, 46.8, 0.0, 0.0, 0.0, 0.99987742, 600000.0, 2200000.0),
    ("lcc1", 6371007.0, 0.0, -35.0, 150.0, -35.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0),
    ("lcc1w", 6378388.0, 297.0, 40.0, -3.0, 40.0, 0.0, 0.0, 0.0, 0.9999, 100000.0, 200000.0),
    ("lcc2m", 6378206.4, 294.9786982139, 43.3166666666667, -84.3333333333333, 44.1833333333333, 45.7, 0.0, 0.0, 1.0,
     2000000.0, 0.0),
    ("aea", 6378137.0, 298.257222101, 23.0, -96.0, 29.5, 45.5, 0.0, 0.0, 1.0, 0.0, 0.0),
    ("aea", 6371007.0, 0.0, -30.0, 135.0, -18.0, -36.0, 0.0, 0.0, 1.0, 1000000.0, 2000000.0),
    ("ost", 6377397.155, 299.1528128, 52.1561605555556, 5.38763888888889, 0.0, 0.0, 0.0, 0.0, 0.9999079, 155000.0,
     463000.0),
    ("ost", 6371007.0, 0.0, -35.0, 20.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0),
    # Its points beside the far pole, 120 degrees from the origin, where the pole band was 5.5 m off.
    ("ost", 6378388.0, 297.0, 30.0, -100.0, 0.0, 0.0, 0.0, 0.0, 0.9999, 0.0, 0.0),
    ("lcc2b", 6378388.0, 297.0, 90.0, 4.35693972222222, 49.8333333333333, 51.1666666666667, 0.0, 0.0, 1.0, 150000.01,
     5400088.44),
    ("homa", 6377298.556, 300.8017, 4.0, 115.0, 0.0, 0.0, 53.3158204722222, 53.1301023611111, 0.99984, 590476.87,
     442857.65),
    ("homb", 6377298.556, 300.8017, 4.0, 115.0, 0.0, 0.0, 53.3158204722222, 53.1301023611111, 0.99984, 590476.87,
     442857.65),
    ("homa", 6371007.0, 0.0, -30.0, -60.0, 0.0, 0.0, -20.0, -20.0, 1.0, 100000.0, 0.0),
    ("homb", 6377397.155, 299.1528128, 46.9524055555556, 7.43958333333333, 0.0, 0.0, 90.0, 90.0, 1.0, 2600000.0,
     1200000.0),
    ("stereb", 6378137.0, 298.257223563, 90.0, -45.0, 70.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0),
    ("stereb", 6378137.0, 298.257223563, -90.0, 0.0, -71.0, 0.0, 0.0, 0.0, 1.0, 6000000.0, 6000000.0),
    ("stereb", 6371007.0, 0.0, 90.0, 10.0, 60.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0),
    ("sterec", 6378388.0, 297.0, -90.0, 140.0, -67.0, 0.0, 0.0, 0.0, 1.0, 300000.0, 200000.0),
    ("sterec", 6371007.0, 0.0, 90.0, 0.0, 80.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0),
    ("sterec", 6378137.0, 298.257223563, 90.0, -100.0, 75.0, 0.0, 0.0, 0.0, 1.0, 100000.0, -50000.0),
    ("tmso", 6378249.145, 293.4663077, 0.0, 15.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0),
    ("tmso", 6371007.0, 0.0, 10.0, -120.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0),
    ("tmso", 6378137.0, 298.257223563, -22.0, 29.0, 0.0, 0.0, 0.0, 0.0, 0.9999, 40000.0, 3000000.0),
    ("mercb", 6378245.0, 298.3, 0.0, 51.0, 42.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0),
    ("mercb", 6371007.0, 0.0, 0.0, 3.0, -20.0, 0.0, 0.0, 0.0, 1.0, 100000.0, 200000.0),
    ("mercc", 6378245.0, 298.3, 42.0, 51.0, 42.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0),
    ("mercc", 6378137.0, 298.257223563, -25.0, 110.0, 35.0, 0.0, 0.0, 0.0, 1.0, 500000.0, 1000000.0),
    ("webm", 6378137.0, 298.257223563, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0),
    ("webm", 6378137.0, 298.257223563, 0.0, -70.0, 0.0, 0.0, 0.0, 0.0, 1.0, 300000.0, -200000.0),
]


def figure(a, rf):
    return "+R=%r" % a if rf == 0.0 else "+a=%r +rf=%r" % (a, rf)


def proj_definition(method, a, rf, lat0, lon0, lat1, lat2, alpha, gamma, k0, fe, fn):
    """cct's definition of a method; variant C is variant B with y_0 moved to put its false origin at fn."""
    fig = figure(a, rf)
    if method == "eqcs":
        return "+proj=eqc %s +lat_0=%r +lat_ts=%r +lon_0=%r +x_0=%r +y_0=%r" % (fig, lat0, lat1, lon0, fe, fn)
    if method == "lcc1":
        return "+proj=lcc %s +lat_0=%r +lat_1=%r +lon_0=%r +k_0=%r +x_0=%r +y_0=%r" % (fig, lat0, lat1, lon0, k0, fe,
                                                                                    fn)
    if method == "ost":
        return "+proj=sterea %s +lat_0=%r +lon_0=%r +k_0=%r +x_0=%r +y_0=%r" % (fig, lat0, lon0, k0, fe, fn)
    if method == "lcc1w":
        return "+proj=lcc +axis=wnu %s +lat_0=%r +lat_1=%r +lon_0=%r +k_0=%r +x_0=%r +y_0=%r" % (fig, lat0, lat1, lon0,
                                                                                              k0, -fe, fn)
    if method in ("lcc2", "lcc2b", "aea"):
        return "+proj=%s %s +lat_0=%r +lat_1=%r +lat_2=%r +lon_0=%r +x_0=%r +y_0=%r" % (
            "aea" if method == "aea" else "lcc", fig, lat0, lat1, lat2, lon0, fe, fn)
    if method == "lcc2m":
        return "+proj=lcc %s +lat_0=%r +lat_1=%r +lat_2=%r +lon_0=%r +k_0=1.0000382 +x_0=%r +y_0=%r" % (
            fig, lat0, lat1, lat2, lon0, fe, fn)
    if method in ("homa", "homb"):
        return "+proj=omerc %s%s +lat_0=%r +lonc=%r +alpha=%r +gamma=%r +k_0=%r +x_0=%r +y_0=%r" % (
            fig, " +no_uoff" if method == "homa" else "", lat0, lon0, alpha, gamma, k0, fe, fn)
    if method in ("stereb", "sterec"):
        base = "+proj=stere %s +lat_0=%r +lat_ts=%r +lon_0=%r +x_0=%r" % (fig, lat0, lat1, lon0, fe)
        if method == "stereb":
            return base + " +y_0=%r" % fn
        (_, n), = cct(base + " +y_0=0", [(lat1, lon0)], False)
        return base + " +y_0=%r" % (fn - n)
    if method == "tmso":
        if rf == 0.0:
            # PROJ's spherical transverse Mercator takes the sign of the latitude from the northing's, wrong
            # past the far pole, and answers any easting; its ellipsoidal algorithm, periodic in the northing
            # as the method is, on a figure 6 micrometres from the sphere.
            fig = "+a=%r +rf=1e12" % a
        # The method's westing and southing are the false origin less the easting and northing (W = FE - E),
        # PROJ's axis swap turns the false origin too: its x_0 and y_0 are the false origin's negatives.
        return "+proj=tmerc +axis=wsu %s +lat_0=%r +lon_0=%r +k_0=%r +x_0=%r +y_0=%r" % (fig, lat0, lon0, k0, -fe, -fn)
    if method in ("mercb", "mercc"):
        base = "+proj=merc %s +lat_ts=%r +lon_0=%r +x_0=%r" % (fig, lat1, lon0, fe)
        if method == "mercb":
            return base + " +y_0=%r" % fn
        (_, n), = cct(base + " +y_0=0", [(lat0, lon0)], False)
        return base + " +y_0=%r" % (fn - n)
    return "+proj=webmerc %s +lon_0=%r +x_0=%r +y_0=%r" % (fig, lon0, fe, fn)


def geodsolve(args, lines, a, rf):
    flattening = "0" if rf == 0.0 else "1/%r" % rf
    text = "".join(" ".join("%r" % v for v in line) + "\n" for line in lines)
    out = subprocess.run(["GeodSolve", "-E", "-p", "9", "-e", "%r" % a, flattening] + args, input=text,
                         capture_output=True, text=True, check=True).stdout
    return [[float(v) for v in line.split()] for line in out.splitlines()]


BELGIUM_TURN = math.radians(29.2985 / 3600.0)


def turned(points, apex, angle):
    """Points turned by angle about the apex: (dx, dy) to (dx cos a + dy sin a, dy cos a - dx sin a)."""
    c, s = math.cos(angle), math.sin(angle)
    out = []
    for p in points:
        if p is None:
            out.append(None)
            continue
        dx, dy = p[0] - apex[0], p[1] - apex[1]
        out.append((apex[0] + dx * c + dy * s, apex[1] + dy * c - dx * s))
    return out


def method_cct(method, defn, lat0, lon0, pts, inverse):
    """cct's answers for a method; the Belgian cone is the two-parallel one turned about its apex."""
    if method != "lcc2b":
        return cct(defn, pts, inverse)
    (apex,) = cct(defn, [(math.copysign(90.0, lat0), lon0)], False)
    if inverse:
        return cct(defn, turned(pts, apex, -BELGIUM_TURN), True)
    return turned(cct(defn, pts, False), apex, BELGIUM_TURN)


def check_belgium():
    # IOGP guidance note 7-2, method 9803 example: Belge 1972 / Belge Lambert 72, (50d40'46.461"N,
    # 5d48'26.533"E) is (251763.20, 153034.13).
    case = [c for c in METHOD_CASES if c[0] == "lcc2b"][0]
    defn = proj_definition(*case)
    (e, n), = method_cct("lcc2b", defn, case[3], case[4], [(50.6795725, 5.80737027777778)], False)
    assert abs(e - 251763.20) < 0.01 and abs(n - 153034.13) < 0.01, (e, n)


def eqc_forward(a, rf, lon0, lat1, fe, fn, pts):
    e2 = 0.0 if rf == 0.0 else (2.0 - 1.0 / rf) / rf
    s = math.sin(math.radians(lat1))
    r1 = a * math.cos(math.radians(lat1)) / math.sqrt(1.0 - e2 * s * s)
    # A latitude beyond a pole is no point (GeodSolve refuses it too); one within cct's rounding margin
    # of it is the pole.
    arcs = geodsolve(["-i"], [(0.0, 0.0, min(abs(lat), 90.0), 0.0) for lat, _ in pts], a, rf)
    out = []
    for (lat, lon), arc in zip(pts, arcs):
        if abs(math.radians(lat)) > math.pi / 2.0 + 1e-12:
            out.append(None)
            continue
        dl = math.remainder(lon - lon0, 360.0)
        out.append((fe + r1 * math.radians(dl), fn + math.copysign(arc[2], lat)))
    return out, r1


def eqc_inverse(a, rf, lon0, r1, fe, fn, grid):
    (quarter,), = [[row[2]] for row in geodsolve(["-i"], [(0.0, 0.0, 90.0, 0.0)], a, rf)]
    ends = geodsolve([], [(0.0, 0.0, 0.0, abs(n - fn)) for _, n in grid], a, rf)
    out = []
    for (e, n), end in zip(grid, ends):
        if abs(n - fn) > quarter:
            out.append(None)
            continue
        lon = math.remainder(lon0 + math.degrees((e - fe) / r1), 360.0)
        out.append((math.copysign(end[0], n - fn), lon))
    return out


def conformal_eta(rf, lat, dlon):
    """eta' = atanh(cos beta sin dlambda) on the conformal sphere of a geographic point."""
    if abs(lat) >= 90.0:
        return 0.0
    e = 0.0 if rf == 0.0 else math.sqrt((2.0 - 1.0 / rf) / rf)
    phi = math.radians(lat)
    beta = math.atan(math.sinh(math.asinh(math.tan(phi)) - e * math.atanh(e * math.sin(phi))))
    t = math.cos(beta) * math.sin(math.radians(dlon))
    return math.inf if abs(t) >= 1.0 else abs(math.atanh(t))


def method_forward_points(method, lat0, lon0):
    lats = [-90.0, -89.999999, -75.0, -37.0, 0.0, 37.0, 60.0, 89.999999, 90.0] + BEYOND_POLES + AT_POLE
    offsets = [-179.5, -150.0, -90.0, -61.0, -30.0, 0.0, 45.0, 59.0, 120.0, 179.5]
    if method in ("stereb", "sterec"):
        lats = [lat for lat in lats if abs(lat) != 89.999999 or lat * lat0 > 0.0]
    if method == "ost":
        # Within 2e-5 rad of a pole (the band the forward once took the latitude for the sphere's in).
        lats += [-89.99914612360284, -89.9995, 89.9995, 89.99999]
    pts = [(lat, lon0 + d) for lat in lats for d in offsets]
    if method == "ost":
        pts.append((-89.99914612360284, -126.33168880634281))
    pts += [(lat, lon - 360.0) for lat, lon in pts if lon > 180.0]
    pts += [(lat, lon + 360.0) for lat, lon in pts if lon < -180.0]
    return pts


def methods_table():
    rows = ["method,a,rf,lat0,lon0,lat1,lat2,alpha,gamma,k0,fe,fn,direction,in1,in2,out1,out2"]
    for method, a, rf, lat0, lon0, lat1, lat2, alpha, gamma, k0, fe, fn in METHOD_CASES:
        head = ",".join([method] + ["%r" % v for v in (a, rf, lat0, lon0, lat1, lat2, alpha, gamma, k0, fe, fn)])
        pts = method_forward_points(method, lat0, lon0)
        grid = inverse_points(method, fe, fn)
        beside = [None] * len(pts)
        if method == "eqc":
            forward, r1 = eqc_forward(a, rf, lon0, lat1, fe, fn, pts)
            grid += [g for g in forward if g]
            inverse = eqc_inverse(a, rf, lon0, r1, fe, fn, grid)
        else:
            defn = proj_definition(method, a, rf, lat0, lon0, lat1, lat2, alpha, gamma, k0, fe, fn)
            forward = method_cct(method, defn, lat0, lon0, pts, False)
            east = method_cct(method, defn, lat0, lon0, [(lat, lon + 1e-5) for lat, lon in pts], False)
            west = method_cct(method, defn, lat0, lon0, [(lat, lon - 1e-5) for lat, lon in pts], False)
            for i, (r, a_, b_) in enumerate(zip(forward, east, west)):
                if r and a_ and b_ and math.hypot(a_[0] - b_[0], a_[1] - b_[1]) < 100.0:
                    mean = ((a_[0] + b_[0]) / 2.0, (a_[1] + b_[1]) / 2.0)
                    if math.hypot(r[0] - mean[0], r[1] - mean[1]) > 1000.0:
                        beside[i] = mean
            # The images of the poles and of points beside them come back to them.
            grid += [g for g in method_cct(method, defn, lat0, lon0,
                                           [(90.0, lon0), (-90.0, lon0), (89.9, lon0 + 20.0), (-60.0, lon0 - 100.0)],
                                           False) if g]
            inverse = [None if r is None else (r[1], r[0]) for r in method_cct(method, defn, lat0, lon0, grid, True)]
            if method.startswith("lcc") or method == "aea":
                # A grid point outside a cone's sector is the image of no point: cct answers a longitude
                # beyond half a turn from the central meridian, whose forward lands elsewhere. (A
                # cylinder's longitude beyond half a turn is wrapped: its map repeats, a cone's does not.)
                images = method_cct(method, defn, lat0, lon0, [r if r else (0.0, 0.0) for r in inverse], False)
                # An Albers pole is an arc, and a sphere's point inside it is held to the pole: kept.
                inverse = [None if r is None or (abs(r[0]) != 90.0 and (image is None or math.hypot(
                    image[0] - g[0], image[1] - g[1]) > 1.0)) else r for g, r, image in zip(grid, inverse, images)]
        for (lat, lon), r, mean in zip(pts, forward, beside):
            if abs(lat) >= 90.0 and (method in ("mercb", "mercc", "webm") or
                                     (method in ("stereb", "sterec") and lat * lat0 < 0.0)):
                r = None
            direction = "forward"
            if method == "tmso" and abs(math.remainder(lon - lon0, 360.0)) > 60.0:
                direction = "forward-or-refused"
            if mean:
                direction, r = "forward-beside", mean
            out = "refused,refused" if r is None else "%.6f,%.6f" % r
            rows.append("%s,%s,%r,%r,%s" % (head, direction, lat, lon, out))
        for (e, n), answer in zip(grid, inverse):
            if answer and abs(answer[0]) > 90.0:
                answer = None
            if answer and method == "tmso":
                # The inverse keeps the forward's reach (eta' <= 1.5), refusing cct's answers beyond it;
                # rows about it are left out.
                eta = conformal_eta(rf, answer[0], answer[1] - lon0)
                if abs(eta - 1.5) < 0.01:
                    continue
                if eta > 1.5:
                    answer = None
            out = "refused,refused" if answer is None else "%.9f,%.9f" % answer
            rows.append("%s,inverse,%r,%r,%s" % (head, e, n, out))
    path = os.path.join(HERE, "projection_globe_methods.csv")
    with open(path, "w") as fh:
        fh.write("\n".join(rows) + "\n")
    print("wrote %d rows to %s" % (len(rows) - 1, os.path.normpath(path)))


# Longitudes no one can mean (cct refuses beyond 10 rad, "Invalid longitude") beside one within it that
# runs a turn on; cct cannot read a coordinate that is not finite, which the library refuses forward and
# passes as not-a-number back.
NONSENSE_LONGITUDES = [573.0, -573.0, 600.0, 1e10, 1e300, -1e300]
NOT_FINITE = [float("nan"), float("inf"), float("-inf")]


def nonsense_table():
    """Writes projection_nonsense.csv, for geo2: every definition of both tables (head as there, the
    table named first: globe or methods), forward from (30 N, lon) for the longitudes above and for
    lon0 + 370 degrees (cct's answer), and for a longitude or latitude that is not finite ("refused");
    back, grid points with a coordinate that is not finite ("nan": not-a-number, no refusal) and, for
    Hotine, grid points 1e20 m and more from the origin (cct refuses them: the aposphere's exponential
    has no value there)."""
    rows = ["table,method,a,rf,lat0,lon0,lat1,lat2,alpha,gamma,k0,fe,fn,direction,in1,in2,out1,out2"]
    defs = []
    for method, proj, a, rf, lat0, lon0, fe, fn in CASES:
        defs.append(("globe", method, a, rf, lat0, lon0, 0.0, 0.0, 0.0, 0.0, 1.0, fe, fn,
                     definition(proj, a, rf, lat0, lon0, fe, fn)))
    for method, a, rf, lat0, lon0, lat1, lat2, alpha, gamma, k0, fe, fn in METHOD_CASES:
        defn = None if method == "eqc" else proj_definition(method, a, rf, lat0, lon0, lat1, lat2, alpha, gamma, k0, fe,
                                                             fn)
        defs.append(("methods", method, a, rf, lat0, lon0, lat1, lat2, alpha, gamma, k0, fe, fn, defn))
    seen = set()
    for d in defs:
        table, method, a, rf, lat0, lon0 = d[:6]
        fe, fn, defn = d[11], d[12], d[13]
        head = ",".join([table, method] + ["%r" % v for v in d[2:13]])
        if head in seen:
            continue
        seen.add(head)
        lat = 30.0
        pts = [(lat, lon0 + 370.0)] + [(lat, lon) for lon in NONSENSE_LONGITUDES]
        if defn:
            run = method_cct(method, defn, lat0, lon0, pts, False) if table == "methods" else cct(defn, pts, False)
        else:
            # The ellipsoid's plate carree has no cct method: its answer a turn on is its answer at lon0 + 10.
            forward, _ = eqc_forward(a, rf, lon0, d[6], fe, fn, [(lat, lon0 + 10.0)])
            run = forward + [None] * len(NONSENSE_LONGITUDES)
        for (la, lo), r in zip(pts, run):
            rows.append("%s,forward,%r,%r,%s" % (head, la, lo, "refused,refused" if r is None else "%.6f,%.6f" % r))
        for v in NOT_FINITE:
            rows.append("%s,forward,%r,%r,refused,refused" % (head, lat, v))
            rows.append("%s,forward,%r,%r,refused,refused" % (head, v, lon0))
            rows.append("%s,inverse,%r,%r,nan,nan" % (head, v, fn))
            rows.append("%s,inverse,%r,%r,nan,nan" % (head, fe, v))
        if method in ("homa", "homb"):
            far = [(1e20, 1e20), (1e300, 1e300), (-1e20, 1e20), (1e20, -1e300), (0.0, 1e20), (1e20, 0.0)]
            for (e, n), r in zip(far, cct(defn, far, True)):
                rows.append("%s,inverse,%r,%r,%s" % (head, e, n, "refused,refused" if r is None else "%.9f,%.9f" % (
                    r[1], r[0])))
    path = os.path.join(HERE, "projection_nonsense.csv")
    with open(path, "w") as fh:
        fh.write("\n".join(rows) + "\n")
    print("wrote %d rows to %s" % (len(rows) - 1, os.path.normpath(path)))


if __name__ == "__main__":
    main()
    check_belgium()
    methods_table()
    nonsense_table()
