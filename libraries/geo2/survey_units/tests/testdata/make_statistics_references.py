#!/usr/bin/env python3
"""Writes the expected tables of the statistics tests from 40-digit mpmath:

- confidence.csv: dimensions, sqrt of the 95 % chi-square quantile (solved from the regularised
  lower incomplete gamma function).
- eigen.csv: n, the packed lower triangle (n(n+1)/2 values), the eigenvalues in descending order, then
  the eigenvectors (n rows of n, row k for eigenvalue k) from mp.eigsy; random symmetric positive
  matrices of sizes 2, 3 and 6.
- running.csv: a random set of values; its mean, the sum of squared deviations from the first value,
  and the same after removing the last value.
"""
import csv
import os
import random

import mpmath as mp

mp.mp.dps = 40
HERE = os.path.dirname(os.path.abspath(__file__))


def main():
    with open(os.path.join(HERE, "confidence.csv"), "w", newline="") as fh:
        w = csv.writer(fh, lineterminator="\n")
        for k in (1, 2, 3, 4):
            q = mp.findroot(lambda x: mp.gammainc(mp.mpf(k) / 2, 0, x / 2, regularized=True) - mp.mpf("0.95"), k + 2)
            w.writerow([k, mp.nstr(mp.sqrt(q), 25)])

    rng = random.Random(224)
    with open(os.path.join(HERE, "eigen.csv"), "w", newline="") as fh:
        w = csv.writer(fh, lineterminator="\n")
        for n in (2, 2, 3, 3, 6, 6):
            b = mp.matrix(n, n)
            for i in range(n):
                for j in range(n):
                    b[i, j] = mp.mpf(rng.uniform(-2, 2))
            a = b * b.T + mp.eye(n) * mp.mpf("0.1")
            values, vectors = mp.eigsy(a)
            order = sorted(range(n), key=lambda k: -values[k])
            packed = [a[i, j] for i in range(n) for j in range(i + 1)]
            row = [n] + [mp.nstr(v, 20) for v in packed] + [mp.nstr(values[k], 20) for k in order]
            for k in order:
                row += [mp.nstr(vectors[j, k], 20) for j in range(n)]
            w.writerow(row)

    with open(os.path.join(HERE, "running.csv"), "w", newline="") as fh:
        w = csv.writer(fh, lineterminator="\n")
        for size in (5, 50, 200):
            values = [round(rng.uniform(1000, 1010), 6) for _ in range(size)]
            ref = mp.mpf(values[0])
            mean = mp.fsum(mp.mpf(v) for v in values) / size
            ss = mp.fsum((mp.mpf(v) - ref) ** 2 for v in values)
            ss_removed = ss - (mp.mpf(values[-1]) - ref) ** 2
            w.writerow([mp.nstr(mean, 25), mp.nstr(ss, 25), mp.nstr(ss_removed, 25)] + ["%.6f" % v for v in values])


if __name__ == "__main__":
    main()
