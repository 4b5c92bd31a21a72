#!/usr/bin/env python3
"""Regenerates the independent references of the WKT tests.

- testdata/projinfo_wkt1.txt: the WKT1 text of each EPSG code below as PROJ's projinfo
  writes it, texts separated by a line holding only "----".
- testdata/md5_cases.txt: input description and hashlib MD5 digest, one case a line.
- testdata/number_text_cases.txt: value, policy, expected text of the number writer,
  computed with python's correctly rounded formatting.

Run from this folder; needs projinfo (proj-bin) for the first file.
"""
import hashlib
import math
import random
import shutil
import subprocess

CODES = [4326, 4258, 4150, 4289, 4272, 4148, 4047, 2056, 27700, 32631, 32760, 3857, 28992,
         2193, 27200, 3035, 5041, 3032, 2053, 29873, 4087, 4088, 3413, 26915, 2154, 31467,
         5514, 6350, 3067, 25832, 7405, 5773, 4978, 3995, 2227, 22275]


def projinfo_corpus():
    if not shutil.which("projinfo"):
        print("projinfo not found; keeping testdata/projinfo_wkt1.txt")
        return
    texts = []
    for code in CODES:
        out = subprocess.run(["projinfo", "-q", "-o", "WKT1_GDAL", f"EPSG:{code}"],
                             check=True, capture_output=True, text=True).stdout.strip()
        texts.append(out)
    with open("testdata/projinfo_wkt1.txt", "w", encoding="utf-8") as f:
        f.write("\n----\n".join(texts) + "\n")


def md5_cases():
    # name | input as hex | digest
    cases = [("empty", b"")]
    for n in (1, 3, 55, 56, 57, 63, 64, 65, 119, 120, 128, 1000):
        cases.append((f"{n}x", bytes((i * 7 + 3) & 0xFF for i in range(n))))
    cases.append(("utf8", "Réseau géodésique 1° ±".encode("utf-8")))
    cases.append(("abc", b"abc"))
    with open("testdata/md5_cases.txt", "w") as f:
        for name, data in cases:
            f.write(f"{name} {data.hex() or '-'} {hashlib.md5(data).hexdigest()}\n")


def balanced(a, extra):
    if a <= 1e-16:
        return extra + 12
    if 1e-5 <= a <= 1e8:
        if a > 100000:
            return extra + 4
        if a > 1000:
            return extra + 6
        if a > 1:
            return extra + 10
        return extra + 12
    return extra + 8


def text_of(x, decimals_for):
    """The number writer's rule, written independently with python's formatting.
    decimals_for gives the decimals for a magnitude."""
    a = abs(x)
    if a <= 1e-16:
        return "0"
    if a < 1e-5 or a > 1e8:
        s = f"{x:.{decimals_for(a)}e}"
        # A text that reads back inside the fixed range is written as that
        # number in fixed notation, as the next save would write it.
        if 1e-5 <= abs(float(s)) <= 1e8:
            return text_of(float(s), decimals_for)
        return s
    s = f"{x:.{decimals_for(a)}f}"
    if "." in s:
        s = s.rstrip("0").rstrip(".")
    return s


def number_cases():
    rnd = random.Random(45)
    values = [123456.789, 0.5, 6378137, 298.257223563, 1234.5, 2e-6, 1.5e9, 1e-16, -1e-16, 1.1e-16,
              1e-5, 1e8, 1.0, 1000.0, 100000.0, 1e10, 1e-10, -0.0, -2.5, 0.1, 1 / 3, 2 / 3 * 1e7,
              0.0174532925199433, 0.3048006096012192, 99999.99999999, 1e8 * (1 + 2**-52), 100000005.0,
              1.4e8, 9.9999999996e-6]
    for _ in range(200):
        e = rnd.uniform(-20, 20)
        values.append(rnd.choice((-1, 1)) * 10 ** e)
    with open("testdata/number_text_cases.txt", "w") as f:
        for x in values:
            for extra in (0, 3):
                f.write(f"{x!r} balanced {extra} {text_of(x, lambda a: balanced(a, extra))}\n")
            for fixed in (0, 3, 7):
                f.write(f"{x!r} fixed {fixed} {text_of(x, lambda a: fixed)}\n")


if __name__ == "__main__":
    projinfo_corpus()
    md5_cases()
    number_cases()
