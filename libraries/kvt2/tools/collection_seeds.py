#!/usr/bin/env python3
"""Seeds for the collection entry point, made from the whole results files of
the file entry point's corpus: each file as it is, cut short at its half and
at three quarters (history, extents and index records lost or broken), and
with runs of bytes zeroed in the last quarter, where the survey records
(history, extents, coverage, spatial index) and the stream index lie.

    tools/collection_seeds.py SOURCE_CORPUS OUT_DIR
"""
import os
import sys


def main():
    source, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    for name in ("mixed", "attrstreams"):
        data = open(os.path.join(source, name), "rb").read()
        seeds = {name: data,
                 name + "_half": data[: len(data) // 2],
                 name + "_three_quarters": data[: 3 * len(data) // 4]}
        for k in range(3):
            start = len(data) * (12 + k) // 16
            damaged = bytearray(data)
            damaged[start:start + 64] = bytes(64)
            seeds["%s_zeroed%d" % (name, k)] = bytes(damaged)
        for seed, content in seeds.items():
            with open(os.path.join(out, seed), "wb") as f:
                f.write(content)


if __name__ == "__main__":
    main()
