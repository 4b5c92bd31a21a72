#!/usr/bin/env python3
"""Seeds for the collection entry point, written from the stored layouts by the
independent encoders of this folder's reference tools: a results file whose
members a collection takes (metadata, a recording history item, extents, node
data at the pings' times, validated pings and a spatial index), and copies of
it with the history, the extents or the spatial index damaged, cut short, or
missing; and the whole files of the file entry point's corpus.

    tools/collection_seeds.py OUT_DIR
"""
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "..", "genbin2", "tools"))
import genbin2_ref  # noqa: E402
import kvt2_ref  # noqa: E402
import survey_ref  # noqa: E402


def results_file(history=True, extents=True, index=True, history_bytes=None, extents_bytes=None,
                 index_bytes=None):
    w = genbin2_ref.Writer(name="DORVU_RESULTS", fid=9)
    w.append((1000, 0, 0), 11, 1, survey_ref.metadata([]))
    base = kvt2_ref.ping()
    if history:
        item = history_bytes if history_bytes is not None else survey_ref.history_item(
            3, 1, "", "", start=(int(base["time"] // 86400), base["time"] % 86400),
            end=(int(base["time"] // 86400), base["time"] % 86400 + 3))
        w.append((1010, 0, 0), 15, 3, item)
    box = (900.0, -2100.0, -50.0, 1100.0, -1900.0, 50.0)
    if extents:
        body = extents_bytes if extents_bytes is not None else struct.pack("<BI", 2, 1) + survey_ref.extents_entry(
            2, 1, 1, box, box, (0,) * 6, (9, 9, 0))
        w.append((1005, 0, 0), 12, 2, body)
    positions = []
    for k in range(3):
        node = dict(kvt2_ref.NODE, time=base["time"] + k, object=0, node=0)
        w.append((2005, 1, 1), 14, 4, kvt2_ref.node_record(4, node))
        p = dict(base, time=base["time"] + k, ping_id=k, ping_number=k)
        positions.append(w.append((2010, 1, 1), 19, 7, kvt2_ref.body7(p)))
    if index:
        if index_bytes is None:
            child = struct.pack("<I4d4B", 0, 900, -2100, 1000, -2000, 0, 0, 0, 0)
            root = struct.pack("<I3I4d", 1, 1, 1, positions[0], 900, -2100, 1100, -1900) + b"\1" + child + b"\0\0\0"
            index_bytes = struct.pack("<iI", 0, 1) + root
        w.append((1035, 0, 0), 18, 1, index_bytes)
    return w.close()


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    whole = results_file()
    seeds = {
        "whole": whole,
        "cut_half": whole[: len(whole) // 2],
        "cut_end": whole[: len(whole) - 9],
        "no_history": results_file(history=False),
        "short_history": results_file(history_bytes=struct.pack("<ii", 3, 1)),
        "no_extents": results_file(extents=False),
        "bad_extents": results_file(extents_bytes=struct.pack("<BI", 2, 1000) + bytes(12)),
        "no_index": results_file(index=False),
        "bad_index": results_file(index_bytes=struct.pack("<iI", 0, 1) + struct.pack("<I", 40) + bytes(30)),
    }
    for name in ("mixed", "attrstreams"):
        with open(os.path.join(HERE, "..", "fuzz", "corpus", "kvt2_file", name), "rb") as f:
            seeds["file_" + name] = f.read()
    for name, data in seeds.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
