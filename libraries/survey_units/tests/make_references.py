#!/usr/bin/env python3
"""Writes the mpmath references of the survey-units tests into testdata/.

- confidence.txt: dimensions, sqrt of the 95 % chi-square quantile, its reciprocal.
- eigen.txt: one symmetric positive definite matrix a line: n, packed lower triangle,
  eigenvalues (descending), eigenvector rows (mpmath eigsy, 30 digits).
- running.txt: random sets with a split point: the values, the mean and the sum of
  squared deviations of the whole set, of the set without its tail, and of the tail.
- weighted.txt: values and standard deviations with the weighted mean and weight sum.
- circular.txt: headings scattered around a random centre (taken modulo 360) with their
  mean heading computed from the offsets themselves, away from any wrap.
Run from this folder with python3 and mpmath.
"""
import random

import mpmath as mp

mp.mp.dps = 40
rnd = random.Random(43)


def chi2_cdf(x, k):
    return mp.gammainc(mp.mpf(k) / 2, 0, x / 2, regularized=True)


def confidence():
    with open("testdata/confidence.txt", "w") as f:
        for k in (1, 2, 3, 4):
            q = mp.findroot(lambda x: chi2_cdf(x, k) - mp.mpf("0.95"), k + 2)
            r = mp.sqrt(q)
            f.write(f"{k} {mp.nstr(r, 25)} {mp.nstr(1 / r, 25)}\n")


def random_spd(n):
    a = mp.matrix(n, n)
    for i in range(n):
        for j in range(n):
            a[i, j] = mp.mpf(rnd.uniform(-1, 1))
    m = a * a.T
    for i in range(n):
        m[i, i] += mp.mpf(rnd.uniform(0.05, 1.0))
    # Round to doubles so that the test reads exactly the matrix decomposed here.
    for i in range(n):
        for j in range(i + 1):
            v = mp.mpf(float(m[i, j]))
            m[i, j] = v
            m[j, i] = v
    return m


def eigen():
    with open("testdata/eigen.txt", "w") as f:
        for n, count in ((2, 20), (3, 20), (6, 10)):
            for _ in range(count):
                m = random_spd(n)
                e, q = mp.eigsy(m)
                order = sorted(range(n), key=lambda k: -e[k])
                packed = [m[i, j] for i in range(n) for j in range(i + 1)]
                values = [e[k] for k in order]
                vectors = [q[j, k] for k in order for j in range(n)]
                f.write(" ".join([str(n)] + [repr(float(v)) for v in packed] +
                                 [mp.nstr(v, 30) for v in values] + [mp.nstr(v, 30) for v in vectors]) + "\n")


def moments(values):
    n = len(values)
    mean = mp.fsum(values) / n
    return mean, mp.fsum((v - mean) ** 2 for v in values)


def running():
    with open("testdata/running.txt", "w") as f:
        for _ in range(20):
            n = rnd.randint(4, 40)
            base = rnd.uniform(-1e6, 1e6)
            values = [base + rnd.gauss(0, rnd.choice((0.001, 1, 100))) for _ in range(n)]
            split = rnd.randint(1, n - 1)
            mp_values = [mp.mpf(v) for v in values]
            whole = moments(mp_values)
            head = moments(mp_values[:split])
            tail = moments(mp_values[split:])
            f.write(" ".join([str(n), str(split)] + [repr(v) for v in values] +
                             [mp.nstr(x, 25) for x in (*whole, *head, *tail)]) + "\n")


def weighted():
    with open("testdata/weighted.txt", "w") as f:
        for _ in range(10):
            n = rnd.randint(2, 20)
            xs = [rnd.uniform(-100, 100) for _ in range(n)]
            sds = [rnd.uniform(0.01, 3) for _ in range(n)]
            w = [1 / mp.mpf(s) ** 2 for s in sds]
            mean = mp.fsum(wi * x for wi, x in zip(w, xs)) / mp.fsum(w)
            f.write(" ".join([str(n)] + [repr(x) for x in xs] + [repr(s) for s in sds] +
                             [mp.nstr(mean, 25), mp.nstr(mp.fsum(w), 25)]) + "\n")


def circular():
    with open("testdata/circular.txt", "w") as f:
        for _ in range(20):
            n = rnd.randint(2, 30)
            centre = rnd.uniform(0, 360)
            offsets = [rnd.gauss(0, rnd.choice((1, 10, 30))) for _ in range(n)]
            headings = [(centre + o) % 360 for o in offsets]
            mean = (mp.mpf(centre) + mp.fsum(offsets) / n) % 360
            f.write(" ".join([str(n)] + [repr(h) for h in headings] + [mp.nstr(mean, 25)]) + "\n")


if __name__ == "__main__":
    confidence()
    eigen()
    running()
    weighted()
    circular()
