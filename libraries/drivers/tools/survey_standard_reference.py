#!/usr/bin/env python3
"""Published limits of IHO S-44 (4th edition 1998, Table 1; 5th edition 2008,
Table 1) for a set of depths, typed from the publications, not from the code.
Prints one line per (standard, order, depth): the horizontal and vertical TPE
in metres at the 95 % level, the positioning of fixed aids to navigation, the
feature detection size and the maximum line spacing, "-" where the standard
gives no figure (a full search or no requirement)."""
import math

DEPTHS = [0.0, 5.0, 39.9, 40.0, 99.0]
DEEP = [200.0, 450.0, 1000.0]


def vertical(a, b, d):
    return math.sqrt(a * a + (b * d) ** 2)


def rows():
    # 4th edition: Special Order, Order 1, Order 2, Order 3 (codes 1..4).
    for d in DEPTHS:
        yield (1, 1, d, 2.0, vertical(0.25, 0.0075, d), 2.0, 1.0, None)
        yield (1, 2, d, 5 + 0.05 * d, vertical(0.5, 0.013, d), 2.0,
               2.0 if d < 40 else 0.1 * d, max(3 * d, 25.0))
    for d in DEEP:
        yield (1, 4, d, 150 + 0.05 * d, vertical(1.0, 0.023, d), 5.0, None, 4 * d)
    # 5th edition: Special Order, Order 1a (detection, full search), Order 2.
    for d in DEPTHS:
        yield (5, 1, d, 2.0, vertical(0.25, 0.0075, d), 2.0, 1.0, None)
        yield (5, 2, d, 5 + 0.05 * d, vertical(0.5, 0.013, d), 2.0,
               2.0 if d < 40 else 0.1 * d, None)
        yield (5, 3, d, 5 + 0.05 * d, vertical(0.5, 0.013, d), 2.0, None, max(3 * d, 25.0))
    for d in DEEP:
        yield (5, 4, d, 20 + 0.1 * d, vertical(1.0, 0.023, d), 5.0, None, 4 * d)


def fmt(v):
    return "-" if v is None else "%.9f" % v


for s, o, d, h, v, fixed, detect, spacing in rows():
    print(s, o, "%.3f" % d, fmt(h), fmt(v), fmt(fixed), fmt(detect), fmt(spacing))
