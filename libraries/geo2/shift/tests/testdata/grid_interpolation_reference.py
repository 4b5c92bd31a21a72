#!/usr/bin/env python3
"""Expected values for the grid interpolation tests, computed independently of the library.

Writes grid_interpolation_reference.txt with lines:
  cell <method> <fallback> <mask_bits> <x> <y> <value|undefined>      (2 x 2 cell, see below)
  spline <x> <y> <value|undefined>                                     (6 x 5 grid, see below)

The 2 x 2 cell has origin (10, 20), steps (2, 4), nodes c00=1, c10=3, c01=5, c11=13; the nodes whose
bit is clear in mask_bits (bit 0 c00, 1 c10, 2 c01, 3 c11) carry the no-data value -88.
The 6 x 5 grid has origin (2, 48), steps (0.25, 0.5) and node value f(c, r) below; node (2, 2)
carries -88 in the 'masked' lines.
"""
import math

NODATA = -88.0


def cell_case(bits, u, v, nodes=None):
    nodes = nodes or {0: 1.0, 1: 3.0, 2: 5.0, 3: 13.0}
    ok = [(bits >> i) & 1 == 1 for i in range(4)]
    c00, c10, c01, c11 = nodes[0], nodes[1], nodes[2], nodes[3]
    # Nodes of the cell: the value is taken at a node, the neighbours ignored.
    corners = {(0, 0): 0, (1, 0): 1, (0, 1): 2, (1, 1): 3}
    if (u, v) in corners:
        i = corners[(u, v)]
        return nodes[i] if ok[i] else None
    n = sum(ok)
    if n == 4:
        return (1 - u) * (1 - v) * c00 + u * (1 - v) * c10 + (1 - u) * v * c01 + u * v * c11
    if n == 1:
        return nodes[ok.index(True)]

    def diag_a():  # c00 to c11
        if abs(u - v) > 0.5:
            return None
        return c00 + math.hypot(u, v) / math.sqrt(2) * (c11 - c00)

    def diag_b():  # c01 to c10
        if abs(u - (1 - v)) > 0.5:
            return None
        return c01 + math.hypot(u, 1 - v) / math.sqrt(2) * (c10 - c01)

    if bits == 3:
        return (1 - u) * c00 + u * c10 if v <= 0.5 else None
    if bits == 12:
        return (1 - u) * c01 + u * c11 if v >= 0.5 else None
    if bits == 5:
        return (1 - v) * c00 + v * c01 if u <= 0.5 else None
    if bits == 10:
        return (1 - v) * c10 + v * c11 if u >= 0.5 else None
    if bits == 9:
        return diag_a()
    if bits == 6:
        return diag_b()
    # Three nodes: the plane through them on their own half of the cell.
    if bits == 7:
        return c00 + u * (c10 - c00) + v * (c01 - c00) if u + v < 1 else diag_b()
    if bits == 11:
        return c10 + (1 - u) * (c00 - c10) + v * (c11 - c10) if u > v else diag_a()
    if bits == 13:
        return c01 + (1 - v) * (c00 - c01) + u * (c11 - c01) if v > u else diag_a()
    if bits == 14:
        return c11 + (1 - u) * (c01 - c11) + (1 - v) * (c10 - c11) if u + v > 1 else diag_b()
    return None


def f(c, r):
    return 3.0 * math.sin(0.7 * c) + 2.0 * math.cos(0.4 * r) + 0.1 * c * r


COLS, ROWS, X0, Y0, DX, DY = 6, 5, 2.0, 48.0, 0.25, 0.5


def catmull_rom(s):
    # Cardinal spline with tension 0.5, written as the Hermite form.
    return [(-s ** 3 + 2 * s ** 2 - s) / 2, (3 * s ** 3 - 5 * s ** 2 + 2) / 2,
            (-3 * s ** 3 + 4 * s ** 2 + s) / 2, (s ** 3 - s ** 2) / 2]


def spline(x, y, masked):
    fx, fy = (x - X0) / DX, (y - Y0) / DY
    ix, iy = math.floor(fx), math.floor(fy)
    val = (lambda c, r: NODATA if masked and (c, r) == (2, 2) else f(c, r))
    if fx == ix and fy == iy:
        return None if val(ix, iy) == NODATA else val(ix, iy)
    if not (1 <= fx < COLS - 2 and 1 <= fy < ROWS - 2):
        return 'fallback'
    wx, wy = catmull_rom(fx - ix), catmull_rom(fy - iy)
    total = 0.0
    for i in range(4):
        for j in range(4):
            v = val(ix - 1 + j, iy - 1 + i)
            if v == NODATA:
                return 'fallback'
            total += wy[i] * wx[j] * v
    return total


def bilinear(x, y, masked):
    fx, fy = (x - X0) / DX, (y - Y0) / DY
    ix, iy = math.floor(fx), math.floor(fy)
    u, v = fx - ix, fy - iy
    # Nodes beyond the last column or row count as missing, like the no-data node.
    ids = [(ix, iy), (ix + 1, iy), (ix, iy + 1), (ix + 1, iy + 1)]
    bits = 0
    for k, (c, r) in enumerate(ids):
        if c < COLS and r < ROWS and not (masked and (c, r) == (2, 2)):
            bits |= 1 << k
    nodes = {k: (f(c, r) if (bits >> k) & 1 else 0.0) for k, (c, r) in enumerate(ids)}
    return cell_case(bits, u, v, nodes)


def fmt(v):
    return 'undefined' if v is None else repr(v)


lines = []
uv = [(0.25, 0.25), (0.75, 0.25), (0.25, 0.75), (0.75, 0.75), (0.5, 0.5), (0.5, 0.1), (0.1, 0.5),
      (0.5001, 0.2), (0.4999, 0.8), (0.2, 0.5001), (0.8, 0.4999), (0.9, 0.05), (0.05, 0.9), (0.6, 0.3),
      (0.3, 0.6), (0.0, 0.0), (1.0, 1.0), (0.0, 1.0)]
for bits in range(16):
    for u, v in uv:
        lines.append('cell %d %.17g %.17g %s' % (bits, 10 + 2 * u, 20 + 4 * v, fmt(cell_case(bits, u, v))))

points = [(2.3, 48.7), (2.61, 49.2), (2.5, 48.9), (2.26, 49.49), (2.749, 48.5), (2.5, 49.0), (2.1, 48.2),
          (3.2, 49.6), (2.3, 49.9), (3.25, 48.7), (3.25, 49.2), (2.3, 50.0),
          (2.55, 48.95), (2.45, 49.05)]
for masked in (0, 1):
    for x, y in points:
        s = spline(x, y, masked)
        if s == 'fallback':
            lines.append('spline %d %.17g %.17g fallback %s' % (masked, x, y, fmt(bilinear(x, y, masked))))
        else:
            lines.append('spline %d %.17g %.17g value %s' % (masked, x, y, fmt(s)))

with open(__file__.replace('.py', '.txt'), 'w') as out:
    out.write('\n'.join(lines) + '\n')
