#!/usr/bin/env python3
"""Writes azimuthal_bands.csv: the oblique stereographic and the azimuthal equal-area beside the poles and
beside the equal-area's antipode of its centre, where a form that cancels keeps few digits.

Both engines' tests read it (the classic engine's through its build's path to this folder). Each row's
reference is the method's closed form (the EPSG formulas) evaluated in 50-digit mpmath, not cct: beside a
pole and beside the antipode cct loses the same digits (its inverse of the oblique stereographic takes the
latitude from an arc sine near 1, its polar equal-area radius from qp - q, its equal-area band from
1 + cos psi), so cct only checks the evaluation where it keeps them (the script says how far they agree).

- ost: the oblique stereographic, through the conformal sphere (EPSG 9809): w = c (Sa Sb^e)^n, chi = 2
  atan(sqrt w) - pi / 2 (the same as asin((w - 1) / (w + 1))), B = 1 + sin chi sin chi0 + cos chi cos chi0
  cos(n dlambda), E = FE + 2 R k0 cos chi sin(n dlambda) / B, N = FN + 2 R k0 (sin chi cos chi0 - cos chi
  sin chi0 cos(n dlambda)) / B. Back: the sphere's inverse from its arc tangents, then the latitude of the
  isometric latitude (psi(chi) - ln(c) / 2) / n by EPSG's iteration, to the working precision.
- laea: the azimuthal equal-area (EPSG 9820), oblique (B = Rq sqrt(2 / (1 + cos psi)), E = FE + B D cos beta
  sin dlambda, N = FN + (B / D)(cos beta0 sin beta - sin beta0 cos beta cos dlambda)) and polar (rho = a
  sqrt(qp -+ q)); back, the authalic latitude of the grid point from its arc tangents and the latitude that
  has its q by Newton's method on q(phi), to the working precision. A forward point whose 1 + cos psi (psi
  its angular distance from the centre on the authalic sphere) is below 1e-10 is "refused", as the library
  refuses it, and so is one of a polar aspect within 1e-10 rad of the opposite pole; points within a part
  in 1e6 of that bound are left out.

Points (from fixed seeds, so that the table is the same on every run): both poles of the oblique cases,
1e-9 to 2 degrees from the pole on random meridians, and the centre of the polar ones; about the
equal-area's antipode, 1e-5 to 0.03 degrees from it in random directions and more at the edge of the
refused band (those within about 8e-4 degrees refused); the polar aspects' opposite pole, 1e-9 to 0.01
degrees from it (the rim of the disk): a grid point beyond the rim, or whose pre-image lies within 1e-8 of
the opposite pole (cos beta on the authalic sphere), is "refused" back, as the library refuses it. Each forward point's image, rounded to a double, is an inverse row; its reference is the point
whose exact image it is (checked: the closed form's forward of it is within 1e-9 m of the grid point).

Columns: method (ost, laea), a, rf (0: a sphere), lat0, lon0, k0, fe, fn, direction (forward, inverse),
in1, in2 (lat, lon degrees forward; easting, northing back), out1, out2 (easting, northing; lat, lon), or
"refused" in both.

Run: python3 make_azimuthal_band_references.py (needs python3-mpmath and proj-bin).
"""
import math
import os
import random
import subprocess

import mpmath as mp

mp.mp.dps = 50
HERE = os.path.dirname(os.path.abspath(__file__))
RAD = mp.pi / 180
# 1 + cos psi below this is refused (about 1.4e-5 rad from the antipode), forward and back.
ANTIPODE_BAND = mp.mpf("1e-10")

# method, a, rf, lat0, lon0, k0, fe, fn, where the points lie ("poles", "centre" or "antipode"), seed
CASES = [
    # A grid whose south pole lies 120 degrees from the origin.
    ("ost", 6378388.0, 297.0, 30.0, -100.0, 0.9999, 500000.0, 0.0, "poles", 1871),
    ("ost", 6377397.155, 299.1528128, 52.1561605555556, 5.38763888888889, 0.9999079, 155000.0, 463000.0, "poles",
     1872),
    ("ost", 6371007.0, 0.0, -35.0, 20.0, 1.0, 0.0, 0.0, "poles", 1873),
    ("laea", 6378137.0, 298.257223563, 90.0, -40.0, 1.0, 0.0, 0.0, "centre", 1874),
    ("laea", 6378137.0, 298.257223563, -90.0, 0.0, 1.0, 2000000.0, 2000000.0, "centre", 1875),
    ("laea", 6371007.0, 0.0, 90.0, 0.0, 1.0, 0.0, 0.0, "centre", 1876),
    ("laea", 6371007.0, 0.0, -90.0, 30.0, 1.0, 0.0, 0.0, "centre", 1877),
    ("laea", 6378137.0, 298.257222101, 52.0, 10.0, 1.0, 4321000.0, 3210000.0, "poles", 1878),
    ("laea", 6371007.0, 0.0, 35.0, 20.0, 1.0, 0.0, 0.0, "poles", 1879),
    ("laea", 6378137.0, 298.257222101, -15.0, -60.0, 1.0, 0.0, 0.0, "antipode", 1880),
    ("laea", 6371007.0, 0.0, 35.0, 20.0, 1.0, 0.0, 0.0, "antipode", 1881),
    ("laea", 6378137.0, 298.257223563, 70.0, 150.0, 1.0, 1000.0, -2000.0, "antipode", 1882),
    # The polar aspects beside their opposite pole, the rim of the disk.
    ("laea", 6378137.0, 298.257223563, 90.0, -40.0, 1.0, 0.0, 0.0, "rim", 1883),
    ("laea", 6371007.0, 0.0, -90.0, 30.0, 1.0, 0.0, 0.0, "rim", 1884),
]
# The polar inverse refuses an answer whose cos beta is below this (within 1e-8 rad of the opposite
# pole on the authalic sphere); points within a part in 1e3 of it are left out.
POLAR_RIM_REFUSED = mp.mpf("1e-8")


class Figure:
    def __init__(self, a, rf):
        self.a = mp.mpf(a)
        if rf == 0.0:
            self.e = mp.mpf(0)
        else:
            f = 1 / mp.mpf(rf)
            self.e = mp.sqrt(f * (2 - f))
        self.e2 = self.e * self.e

    def q(self, phi):
        s = mp.sin(phi)
        if self.e == 0:
            return 2 * s
        e = self.e
        return (1 - self.e2) * (s / (1 - self.e2 * s * s) - 1 / (2 * e) * mp.log((1 - e * s) / (1 + e * s)))

    def dq(self, phi):
        s = mp.sin(phi)
        return 2 * (1 - self.e2) * mp.cos(phi) / (1 - self.e2 * s * s) ** 2

    def latitude_of_q(self, q, start):
        """The latitude whose q is q: Newton's method from start (the authalic latitude), kept inside a
        bracket of the root that halves where a step would leave it (q is monotonic, flat at the poles)."""
        if self.e == 0:
            return mp.asin(q / 2)
        lo, hi = -mp.pi / 2, mp.pi / 2
        phi = start
        for _ in range(400):
            r = self.q(phi) - q
            if r > 0:
                hi = phi
            else:
                lo = phi
            d = self.dq(phi)
            nxt = phi - r / d if d > 0 else (lo + hi) / 2
            if not lo < nxt < hi:
                nxt = (lo + hi) / 2
            if abs(nxt - phi) < mp.mpf(10) ** (-mp.mp.dps + 5) or hi - lo < mp.mpf(10) ** (-mp.mp.dps + 5):
                return nxt
            phi = nxt
        raise RuntimeError("no latitude for q")

    def psi(self, phi):
        """The isometric latitude."""
        s = mp.sin(phi)
        e = self.e
        return mp.log(mp.tan(mp.pi / 4 + phi / 2)) + e / 2 * mp.log((1 - e * s) / (1 + e * s))


def wrap(lon):
    lon = mp.fmod(lon + 180, 360)
    if lon < 0:
        lon += 360
    return lon - 180


class Laea:
    def __init__(self, a, rf, lat0, lon0, fe, fn):
        self.f = Figure(a, rf)
        self.lat0, self.lon0 = mp.mpf(lat0) * RAD, mp.mpf(lon0)
        self.fe, self.fn = mp.mpf(fe), mp.mpf(fn)
        self.qp = self.f.q(mp.pi / 2)
        self.rq = self.f.a * mp.sqrt(self.qp / 2)
        self.aspect = 0 if abs(lat0) < 90.0 else (1 if lat0 > 0 else 2)
        if self.aspect == 0:
            b0 = mp.asin(self.f.q(self.lat0) / self.qp)
            self.sb0, self.cb0 = mp.sin(b0), mp.cos(b0)
            s0 = mp.sin(self.lat0)
            self.d = self.f.a * mp.cos(self.lat0) / mp.sqrt(1 - self.f.e2 * s0 * s0) / (self.rq * self.cb0)

    def forward_margin(self, lat, lon):
        """What the forward refuses below ANTIPODE_BAND: 1 + cos psi obliquely, and the polar aspects'
        latitude from the opposite pole (radians)."""
        phi = mp.mpf(lat) * RAD
        dl = wrap(mp.mpf(lon) - self.lon0) * RAD
        if self.aspect == 1:
            return phi + mp.pi / 2
        if self.aspect == 2:
            return mp.pi / 2 - phi
        b = mp.asin(self.f.q(phi) / self.qp)
        return 1 + self.sb0 * mp.sin(b) + self.cb0 * mp.cos(b) * mp.cos(dl)

    def forward(self, lat, lon):
        phi = mp.mpf(lat) * RAD
        dl = wrap(mp.mpf(lon) - self.lon0) * RAD
        q = self.f.q(phi)
        if self.aspect == 1:
            rho = self.f.a * mp.sqrt(self.qp - q)
            return self.fe + rho * mp.sin(dl), self.fn - rho * mp.cos(dl)
        if self.aspect == 2:
            rho = self.f.a * mp.sqrt(self.qp + q)
            return self.fe + rho * mp.sin(dl), self.fn + rho * mp.cos(dl)
        b = mp.asin(q / self.qp)
        big_b = self.rq * mp.sqrt(2 / (1 + self.sb0 * mp.sin(b) + self.cb0 * mp.cos(b) * mp.cos(dl)))
        return (self.fe + big_b * self.d * mp.cos(b) * mp.sin(dl),
                self.fn + big_b / self.d * (self.cb0 * mp.sin(b) - self.sb0 * mp.cos(b) * mp.cos(dl)))

    def polar_cos_beta(self, e, n):
        """cos beta of a polar aspect's grid point, None beyond the rim."""
        rho = mp.hypot(mp.mpf(e) - self.fe, mp.mpf(n) - self.fn)
        u = (rho / self.f.a) ** 2 / self.qp
        return None if u > 2 else mp.sqrt(u * (2 - u))

    def inverse(self, e, n):
        x, y = mp.mpf(e) - self.fe, mp.mpf(n) - self.fn
        if self.aspect == 0:
            x, y = x / self.d, y * self.d
        rho = mp.hypot(x, y)
        if self.aspect == 0:
            c = 2 * mp.asin(rho / (2 * self.rq))
            east = x * mp.sin(c)
            north = rho * self.cb0 * mp.cos(c) - y * self.sb0 * mp.sin(c)
            sin_b = mp.cos(c) * self.sb0 + y * mp.sin(c) * self.cb0 / rho
            b = mp.atan2(sin_b * rho, mp.hypot(east, north))
            lam = mp.atan2(east, north)
        else:
            u = (rho / self.f.a) ** 2 / self.qp
            b = mp.atan2(1 - u, mp.sqrt(u * (2 - u)))
            if self.aspect == 1:
                lam = mp.atan2(x, -y)
            else:
                b = -b
                lam = mp.atan2(x, y)
        phi = self.f.latitude_of_q(self.qp * mp.sin(b), b)
        return phi / RAD, wrap(self.lon0 + lam / RAD)


class Ost:
    def __init__(self, a, rf, lat0, lon0, k0, fe, fn):
        self.f = Figure(a, rf)
        f = self.f
        self.lat0, self.lon0 = mp.mpf(lat0) * RAD, mp.mpf(lon0)
        self.k0, self.fe, self.fn = mp.mpf(k0), mp.mpf(fe), mp.mpf(fn)
        s0 = mp.sin(self.lat0)
        w0 = 1 - f.e2 * s0 * s0
        self.r = mp.sqrt(f.a * (1 - f.e2) / w0 ** 1.5 * f.a / mp.sqrt(w0))
        self.n = mp.sqrt(1 + f.e2 * mp.cos(self.lat0) ** 4 / (1 - f.e2))
        s1 = (1 + s0) / (1 - s0)
        s2 = (1 - f.e * s0) / (1 + f.e * s0)
        w1 = (s1 * s2 ** f.e) ** self.n
        sin_chi = (w1 - 1) / (w1 + 1)
        self.c = (self.n + s0) * (1 - sin_chi) / ((self.n - s0) * (1 + sin_chi))
        w2 = self.c * w1
        self.chi0 = mp.asin((w2 - 1) / (w2 + 1))

    def forward(self, lat, lon):
        f = self.f
        phi = mp.mpf(lat) * RAD
        s = mp.sin(phi)
        sa = (1 + s) / (1 - s)
        sb = (1 - f.e * s) / (1 + f.e * s)
        w = self.c * (sa * sb ** f.e) ** self.n
        chi = 2 * mp.atan(mp.sqrt(w)) - mp.pi / 2
        lam = self.n * wrap(mp.mpf(lon) - self.lon0) * RAD
        b = 1 + mp.sin(chi) * mp.sin(self.chi0) + mp.cos(chi) * mp.cos(self.chi0) * mp.cos(lam)
        k = 2 * self.r * self.k0 / b
        return (self.fe + k * mp.cos(chi) * mp.sin(lam),
                self.fn + k * (mp.sin(chi) * mp.cos(self.chi0) - mp.cos(chi) * mp.sin(self.chi0) * mp.cos(lam)))

    def inverse(self, e, n):
        f = self.f
        x, y = (mp.mpf(e) - self.fe) / self.k0, (mp.mpf(n) - self.fn) / self.k0
        rho = mp.hypot(x, y)
        c = 2 * mp.atan(rho / (2 * self.r))
        east = x * mp.sin(c)
        north = rho * mp.cos(self.chi0) * mp.cos(c) - y * mp.sin(self.chi0) * mp.sin(c)
        sin_chi = mp.cos(c) * mp.sin(self.chi0) + y * mp.sin(c) * mp.cos(self.chi0) / rho
        chi = mp.atan2(sin_chi * rho, mp.hypot(east, north))
        lam = mp.atan2(east, north)
        psi = mp.log((1 + mp.sin(chi)) / (self.c * (1 - mp.sin(chi)))) / (2 * self.n)
        phi = 2 * mp.atan(mp.exp(psi)) - mp.pi / 2
        for _ in range(400):
            s = mp.sin(phi)
            nxt = 2 * mp.atan(mp.exp(psi) * ((1 + f.e * s) / (1 - f.e * s)) ** (f.e / 2)) - mp.pi / 2
            done = abs(nxt - phi) < mp.mpf(10) ** (-mp.mp.dps + 5)
            phi = nxt
            if done:
                break
        return phi / RAD, wrap(self.lon0 + lam / self.n / RAD)


def proj_definition(method, a, rf, lat0, lon0, k0, fe, fn):
    fig = "+R=%r" % a if rf == 0.0 else "+a=%r +rf=%r" % (a, rf)
    proj = "+proj=sterea" if method == "ost" else "+proj=laea"
    return "%s %s +lat_0=%r +lon_0=%r +k_0=%r +x_0=%r +y_0=%r" % (proj, fig, lat0, lon0, k0, fe, fn)


def cct(defn, pts, inverse):
    text = "".join("%r %r 0 0\n" % ((p[1], p[0]) if not inverse else p) for p in pts)
    args = ["cct", "-d", "12"] + (["-I"] if inverse else []) + defn.split()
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


def destination(lat, lon, distance, azimuth):
    """The point at an angular distance (degrees) and azimuth from (lat, lon) on the sphere, in doubles."""
    p, l, d, az = (math.radians(v) for v in (lat, lon, distance, azimuth))
    s = math.sin(p) * math.cos(d) + math.cos(p) * math.sin(d) * math.cos(az)
    lat2 = math.asin(max(-1.0, min(1.0, s)))
    lon2 = l + math.atan2(math.sin(az) * math.sin(d) * math.cos(p), math.cos(d) - math.sin(p) * s)
    return math.degrees(lat2), math.remainder(math.degrees(lon2), 360.0)


def points(where, lat0, lon0, seed):
    rng = random.Random(seed)
    pts = []
    if where == "antipode":
        alat, alon = -lat0, math.remainder(lon0 + 180.0, 360.0)
        for _ in range(90):
            pts.append(destination(alat, alon, 10.0 ** rng.uniform(-5.0, math.log10(0.03)), rng.uniform(0.0, 360.0)))
        # The edge of the refused band, where the rounding of a grid point's distance from the rim moves
        # its pre-image most.
        for _ in range(60):
            pts.append(destination(alat, alon, rng.uniform(7e-4, 1.1e-3), rng.uniform(0.0, 360.0)))
        return pts
    if where == "rim":
        pole = -90.0 if lat0 > 0 else 90.0
        for _ in range(80):
            d = 10.0 ** rng.uniform(-9.0, -2.0)
            pts.append((pole - math.copysign(d, pole), rng.uniform(-180.0, 180.0)))
        return pts
    poles = [90.0 if lat0 > 0 else -90.0] if where == "centre" else [90.0, -90.0]
    for pole in poles:
        for _ in range(45):
            d = 10.0 ** rng.uniform(-9.0, math.log10(2.0))
            pts.append((pole - math.copysign(d, pole), rng.uniform(-180.0, 180.0)))
    return pts


def metres(a, p, q):
    """The chord between two geographic points (degrees) on the sphere of radius a."""
    def xyz(r):
        la, lo = math.radians(r[0]), math.radians(r[1])
        return math.cos(la) * math.cos(lo), math.cos(la) * math.sin(lo), math.sin(la)
    u, v = xyz(p), xyz(q)
    return a * math.dist(u, v)


def main():
    rows = ["method,a,rf,lat0,lon0,k0,fe,fn,direction,in1,in2,out1,out2"]
    for method, a, rf, lat0, lon0, k0, fe, fn, where, seed in CASES:
        m = Ost(a, rf, lat0, lon0, k0, fe, fn) if method == "ost" else Laea(a, rf, lat0, lon0, fe, fn)
        defn = proj_definition(method, a, rf, lat0, lon0, k0, fe, fn)
        head = "%s,%r,%r,%r,%r,%r,%r,%r" % (method, a, rf, lat0, lon0, k0, fe, fn)
        pts = points(where, lat0, lon0, seed)
        forward, grid, truth = [], [], []
        for lat, lon in pts:
            refused = False
            if method == "laea":
                t = m.forward_margin(lat, lon)
                if abs(t - ANTIPODE_BAND) < ANTIPODE_BAND * mp.mpf("1e-6"):
                    continue
                refused = t < ANTIPODE_BAND
            if refused:
                rows.append("%s,forward,%r,%r,refused,refused" % (head, lat, lon))
                # Its image lies on the rim's band, whose grid points the inverse refuses as well (their
                # answers are points the forward refuses); those beside the band's edge are left out.
                if where == "antipode" and t < ANTIPODE_BAND * (1 - mp.mpf("1e-4")):
                    e, n = m.forward(lat, lon)
                    rows.append("%s,inverse,%r,%r,refused,refused" % (head, float(e), float(n)))
                continue
            e, n = m.forward(lat, lon)
            forward.append(((lat, lon), (e, n)))
            rows.append("%s,forward,%r,%r,%s,%s" % (head, lat, lon, mp.nstr(e, 17), mp.nstr(n, 17)))
            # The image rounded to doubles, and the point whose exact image that is.
            g = (float(e), float(n))
            if where == "rim":
                # Beside the rim the rounded image may lie beyond it (no pre-image), or its pre-image
                # within the band the inverse refuses.
                cb = m.polar_cos_beta(*g)
                if cb is not None and abs(cb / POLAR_RIM_REFUSED - 1) < mp.mpf("1e-3"):
                    continue
                if cb is None or cb < POLAR_RIM_REFUSED:
                    rows.append("%s,inverse,%r,%r,refused,refused" % (head, g[0], g[1]))
                    continue
            back = m.inverse(*g)
            image = m.forward(*back)
            assert mp.hypot(image[0] - g[0], image[1] - g[1]) < 1e-9, (method, lat, lon)
            # Beside the rim the rounding of the grid point alone moves its pre-image millimetres.
            if where in ("poles", "centre"):
                assert metres(a, (lat, lon), (float(back[0]), float(back[1]))) < 1e-3, (method, lat, lon)
            grid.append(g)
            truth.append(back)
            rows.append("%s,inverse,%r,%r,%s,%s" % (head, g[0], g[1], mp.nstr(back[0], 17), mp.nstr(back[1], 17)))
        # cct beside the same points: how far it agrees with the closed form.
        ours_f = cct(defn, [p for p, _ in forward], False)
        off_f = [math.hypot(r[0] - float(x[0]), r[1] - float(x[1])) for r, (_, x) in zip(ours_f, forward) if r]
        ours_i = cct(defn, grid, True)
        off_i = [metres(a, (r[1], r[0]), (float(t[0]), float(t[1]))) for r, t in zip(ours_i, truth) if r]
        print("%s %s: %d points; cct forward within %.2e m (%d refused), inverse within %.2e m (%d refused)"
              % (defn, where, len(pts), max(off_f, default=0.0), len(forward) - len(off_f), max(off_i, default=0.0),
                 len(grid) - len(off_i)))
    path = os.path.join(HERE, "azimuthal_bands.csv")
    with open(path, "w") as fh:
        fh.write("\n".join(rows) + "\n")
    print("wrote %d rows to %s" % (len(rows) - 1, os.path.normpath(path)))


if __name__ == "__main__":
    main()
