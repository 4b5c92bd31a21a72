#!/usr/bin/env python3
"""Writes projection_globe.csv: methods at the edges of the globe and far out on the plane, from PROJ's cct.

Both engines' tests read it (the classic engine's through its build's path to this folder). The forward
runs over every meridian (east of 180 degrees written as negative longitudes too) and every parallel up
to the poles; the inverse over grid points far from the origin, the images of the poles among them.

Columns: method (merc, nzmg, cass, poly, laea, stere: the polar stereographic, variant A), a, inverse flattening, lat0, lon0 (degrees), fe, fn,
direction (forward, inverse, or inverse-or-refused for an NZMG, Cassini or polyconic grid point more
than 1,500 km from the false origin or whose cct inverse lands its forward 0.01 to 100 m from it), the input (lat, lon degrees forward; easting, northing inverse) and cct's
output (easting, northing forward; lat, lon inverse), or "refused" in both where cct refuses the point
or where what it answers is no point: a Mercator pole, or the polar stereographic's opposite pole, which
lie at infinity (cct gives a northing of 242,000 km from the rounding of pi / 2, and 1e23 m), and an inverse latitude beyond a pole (cct gives 269.9 degrees
on the Cassini grid 30,000 km north of its origin), or an NZMG inverse that is no pre-image of the grid
point (cct's forward of it more than 100 m from it: the NZMG polynomials and the Cassini and polyconic
series hold near the origin only).

Run: python3 make_projection_globe_references.py (needs proj-bin).
"""
import math
import os
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))

# method, PROJ definition, a, rf, lat0, lon0, fe, fn
CASES = [
    ("merc", "+proj=merc", 6378137.0, 298.257223563, 0.0, 3.0, 500000.0, 0.0),
    ("nzmg", "+proj=nzmg", 6378388.0, 297.0, -41.0, 173.0, 2510000.0, 6023150.0),
    ("cass", "+proj=cass", 6378137.0, 298.257223563, 10.0, 3.0, 200000.0, 100000.0),
    ("poly", "+proj=poly", 6378137.0, 298.257223563, 10.0, 3.0, 200000.0, 100000.0),
    ("laea", "+proj=laea", 6378137.0, 298.257222101, 52.0, 10.0, 4321000.0, 3210000.0),
    ("stere", "+proj=stere", 6378137.0, 298.257223563, 90.0, 0.0, 2000000.0, 2000000.0),
    ("stere", "+proj=stere", 6378137.0, 298.257223563, -90.0, 0.0, 2000000.0, 2000000.0),
]


def definition(proj, a, rf, lat0, lon0, fe, fn):
    return "%s +a=%r +rf=%r +lat_0=%r +lon_0=%r +x_0=%r +y_0=%r" % (proj, a, rf, lat0, lon0, fe, fn)


def forward_points(method, lon0):
    lats = [-90.0, -89.999999, -75.0, -37.0, 0.0, 37.0, 60.0, 89.999999, 90.0]
    if method in ("cass", "poly", "nzmg"):
        # The series of these methods hold near their origins only; the table keeps to where they agree
        # with PROJ's and the tests hold the rest to their refusals.
        lats = [-50.0, -41.0, -37.0, -30.0] if method == "nzmg" else [-10.0, 0.0, 10.0, 25.0, 40.0]
        offsets = [-7.5, -3.0, 0.0, 3.0, 7.5]
    else:
        offsets = [-179.5, -150.0, -90.0, -30.0, 0.0, 45.0, 120.0, 179.5]
    if method == "stere":
        # The opposite pole lies at infinity (refused below); beside it the grid point holds no digits.
        lats = [lat for lat in lats if abs(lat) != 89.999999]
    pts = [(lat, lon0 + d) for lat in lats for d in offsets]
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
    for method, proj, a, rf, lat0, lon0, fe, fn in CASES:
        defn = definition(proj, a, rf, lat0, lon0, fe, fn)
        head = "%s,%r,%r,%r,%r,%r,%r" % (method, a, rf, lat0, lon0, fe, fn)
        pts = forward_points(method, lon0)
        for (lat, lon), r in zip(pts, cct(defn, pts, False)):
            if (method == "merc" and abs(lat) == 90.0) or (method == "stere" and lat == -lat0):
                r = None
            out = "refused,refused" if r is None else "%.6f,%.6f" % r
            rows.append("%s,forward,%r,%r,%s" % (head, lat, lon, out))
        grid = inverse_points(method, fe, fn)
        # The images of the poles (and of a point beside each) come back to them.
        poles = [(90.0, lon0), (-90.0, lon0), (89.9, lon0 + 20.0)] if method in ("laea",) else []
        grid += [g for g in cct(defn, poles, False) if g]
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
    path = os.path.join(HERE, "projection_globe.csv")
    with open(path, "w") as fh:
        fh.write("\n".join(rows) + "\n")
    print("wrote %d rows to %s" % (len(rows) - 1, os.path.normpath(path)))


if __name__ == "__main__":
    main()
