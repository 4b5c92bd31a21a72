#!/usr/bin/env python3
"""Reference points of B-splines for the display-list tests, by the textbook recursive Cox-de Boor
definition over every basis function (0/0 taken as 0), independent of the span-based evaluation
under test. Prints C++ table rows: {spline, t, x, y}."""


def basis(i, p, t, U):
    if p == 0:
        return 1.0 if U[i] <= t < U[i + 1] else 0.0
    a = 0.0 if U[i + p] == U[i] else (t - U[i]) / (U[i + p] - U[i]) * basis(i, p - 1, t, U)
    b = 0.0 if U[i + p + 1] == U[i + 1] else (U[i + p + 1] - t) / (U[i + p + 1] - U[i + 1]) * basis(i + 1, p - 1, t, U)
    return a + b


def point(P, U, t):
    p = len(U) - len(P) - 1
    x = sum(basis(i, p, t, U) * P[i][0] for i in range(len(P)))
    y = sum(basis(i, p, t, U) * P[i][1] for i in range(len(P)))
    return x, y


SPLINES = {
    # clamped cubic with uneven knots
    0: ([(0, 0), (1, 3), (4, 4), (6, 1), (8, -2), (10, 0)], [0, 0, 0, 0, 0.2, 0.55, 1, 1, 1, 1],
        [0.0, 0.05, 0.2, 1 / 3, 0.55, 0.7, 0.9999]),
    # uniform quadratic, not clamped
    1: ([(0, 0), (2, 5), (5, 5), (7, 0), (9, 3)], [0, 1, 2, 3, 4, 5, 6, 7], [2.0, 2.5, 3.0, 3.75, 4.999]),
    # linear through repeated interior knots
    2: ([(0, 0), (1, 1), (2, 0), (3, 1)], [0, 0, 0.5, 0.5, 1, 1], [0.0, 0.25, 0.5, 0.75]),
}

if __name__ == "__main__":
    for key, (P, U, ts) in SPLINES.items():
        for t in ts:
            x, y = point(P, U, t)
            print("{%d, %.17g, %.17g, %.17g}," % (key, t, x, y))
