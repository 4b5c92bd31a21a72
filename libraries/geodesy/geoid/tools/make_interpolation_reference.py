#!/usr/bin/env python3
"""Writes tests/testdata/interpolation_reference.txt: expected values of the grid
interpolation routines, computed here by other means than the library uses.

  spline   natural cubic spline on unit spacing, solved by Gaussian elimination
           of the full system of second derivatives, evaluated piecewise
  bicubic  the patch matching value, both central-difference derivatives and the
           cross derivative at the four centre corners, by solving its 16 x 16
           system directly
  conv     the Keys cubic convolution kernel (a = -0.5) applied by distance
  plane    the plane through three points by Cramer's rule

Lines: "<kind> <inputs...> <expected>" with every number in repr form.
Run: python3 tools/make_interpolation_reference.py > tests/testdata/interpolation_reference.txt
"""
import random


def solve(a, b):
    n = len(b)
    m = [row[:] + [b[i]] for i, row in enumerate(a)]
    for col in range(n):
        piv = max(range(col, n), key=lambda r: abs(m[r][col]))
        m[col], m[piv] = m[piv], m[col]
        for r in range(n):
            if r != col and m[r][col] != 0.0:
                f = m[r][col] / m[col][col]
                for k in range(col, n + 1):
                    m[r][k] -= f * m[col][k]
    return [m[i][n] / m[i][i] for i in range(n)]


def natural_spline(y, x):
    n = len(y)
    a = [[0.0] * n for _ in range(n)]
    b = [0.0] * n
    a[0][0] = a[n - 1][n - 1] = 1.0
    for i in range(1, n - 1):
        a[i][i - 1], a[i][i], a[i][i + 1] = 1.0, 4.0, 1.0
        b[i] = 6.0 * (y[i + 1] - 2.0 * y[i] + y[i - 1])
    m = solve(a, b)
    if x <= 0:
        slope = (y[1] - y[0]) - (2 * m[0] + m[1]) / 6.0
        return y[0] + slope * x
    if x >= n - 1:
        slope = (y[n - 1] - y[n - 2]) + (m[n - 2] + 2 * m[n - 1]) / 6.0
        return y[n - 1] + slope * (x - (n - 1))
    i = int(x)
    t = x - i
    # Cubic Hermite form of the spline piece between nodes i and i+1.
    return ((1 - t) * y[i] + t * y[i + 1] +
            ((1 - t) ** 3 - (1 - t)) * m[i] / 6.0 + (t ** 3 - t) * m[i + 1] / 6.0)


def bicubic(g, x, y):
    def v(r, c):
        return g[4 * r + c]
    corners = [(1, 1), (1, 2), (2, 2), (2, 1)]  # (row, column) counter-clockwise from g5
    rows = []
    rhs = []
    for (r, c) in corners:
        px, py = c - 1, r - 1
        f = v(r, c)
        fx = (v(r, c + 1) - v(r, c - 1)) / 2.0
        fy = (v(r + 1, c) - v(r - 1, c)) / 2.0
        fxy = (v(r + 1, c + 1) - v(r - 1, c + 1) - v(r + 1, c - 1) + v(r - 1, c - 1)) / 4.0
        for kind, val in ((0, f), (1, fx), (2, fy), (3, fxy)):
            row = []
            for i in range(4):
                for j in range(4):
                    if kind == 0:
                        row.append(px ** i * py ** j)
                    elif kind == 1:
                        row.append(i * px ** (i - 1) * py ** j if i > 0 else 0.0)
                    elif kind == 2:
                        row.append(j * px ** i * py ** (j - 1) if j > 0 else 0.0)
                    else:
                        row.append(i * j * px ** (i - 1) * py ** (j - 1) if i > 0 and j > 0 else 0.0)
            rows.append(row)
            rhs.append(val)
    c = solve(rows, rhs)
    return sum(c[4 * i + j] * x ** i * y ** j for i in range(4) for j in range(4))


def keys(s):
    s = abs(s)
    a = -0.5
    if s <= 1:
        return (a + 2) * s ** 3 - (a + 3) * s ** 2 + 1
    if s < 2:
        return a * s ** 3 - 5 * a * s ** 2 + 8 * a * s - 4 * a
    return 0.0


def convolution(g, x, y):
    total = 0.0
    for r in range(4):
        ny = 2 - r  # row 0 is the sample at +2 in y, row 3 at -1
        for k in range(4):
            nx = k - 1
            total += g[4 * r + k] * keys(x - nx) * keys(y - ny)
    return total


def plane(x, y, p1, p2, p3):
    (x1, y1, z1), (x2, y2, z2), (x3, y3, z3) = p1, p2, p3
    a, b, c = solve([[x1, y1, 1.0], [x2, y2, 1.0], [x3, y3, 1.0]], [z1, z2, z3])
    return a * x + b * y + c


def main():
    rnd = random.Random(20261218)
    out = []
    for n in (2, 3, 4, 7):
        for _ in range(3):
            y = [round(rnd.uniform(-50, 50), 3) for _ in range(n)]
            for x in (-0.75, 0.0, 0.3, n / 2.0 - 0.2, n - 1.0, n - 1 + 0.6):
                out.append("spline %d %s %r %r" % (n, " ".join(repr(v) for v in y), x, natural_spline(y, x)))
    for _ in range(6):
        g = [round(rnd.uniform(-30, 30), 3) for _ in range(16)]
        for (x, y) in ((0.0, 0.0), (0.25, 0.75), (0.5, 0.5), (0.9, 0.1), (1.0, 1.0)):
            out.append("bicubic %s %r %r %r" % (" ".join(repr(v) for v in g), x, y, bicubic(g, x, y)))
            out.append("conv %s %r %r %r" % (" ".join(repr(v) for v in g), x, y, convolution(g, x, y)))
    for _ in range(6):
        pts = [(rnd.uniform(-100, 100), rnd.uniform(-100, 100), rnd.uniform(-10, 10)) for _ in range(3)]
        x, y = rnd.uniform(-100, 100), rnd.uniform(-100, 100)
        flat = " ".join(repr(v) for p in pts for v in p)
        out.append("plane %r %r %s %r" % (x, y, flat, plane(x, y, *pts)))
    print("\n".join(out))


if __name__ == "__main__":
    main()
