#!/usr/bin/env python3
"""Writes the seed inputs of the computation fuzzers from the layouts alone
(python struct, not the program's structures), so the seeds also serve the
tests as an independent reference of the stored and shared forms."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def record(name, ident, status, priority, lower=0.0, kinds=0, rate=0, ref=(0.0, 0.0, 0.0)):
    # 176 bytes: name[50], 2 reserved, id, trigger, status, kinds, options,
    # iteration threshold, redundancy, power, significance, lower limit,
    # prediction age, ref 1..3, label[21], format flag, format 1, kind,
    # 4 reserved, ref 4, ref node, X, Y, Z, priority, rate, 3 reserved.
    r = struct.pack('<50s2xiiiIIiiffffiii21sBBB4xii3di B3x'.replace(' ', ''),
                    name.encode(), ident, -1, status, kinds, 0x11, 10, 1, 80.0, 1.0, lower, 0.0,
                    10000, 0, 0, b'ref', 1, 25, 2, -2, 0, *ref, priority, rate)
    assert len(r) == 176
    return r


def entry_v6(obs, state=0, sd_mode=0x20, sd=0.5, max_age=3.0, skew=0.0):
    e = struct.pack('<iIff8xIfiiiff24xi', state, 7, 1.0, 5.0, sd_mode, sd, obs, 0, 0, max_age, skew, -1)
    assert len(e) == 80
    return e


def entry_v3(obs, state=0):
    e = bytearray(80)
    struct.pack_into('<iifififfi', e, 0, state, 1, 2.0, 1, 7.5, 0, 0x21, 0.25, obs)
    struct.pack_into('<f', e, 52, 0.0)  # 0: the type's default time-out
    e[56] = 1
    struct.pack_into('<i', e, 64, 9)
    e[68] = 1
    struct.pack_into('<ff', e, 72, 3.9, -2.5)
    return bytes(e)


def entry_v0(obs, state=0):
    return struct.pack('<iififiIIfi8x', state, 1, 1.0, 0, 5.0, 1, 4, 0, 0.75, obs)


def stream(version, computations, with_version=True):
    out = bytearray()
    if with_version:
        out += struct.pack('<B', version)
    out += struct.pack('<I', len(computations))
    for rec, entries in computations:
        out += rec if version >= 2 else rec[:168]
        if version == 0:
            out += struct.pack('<I', 0) + bytes(144)
        out += struct.pack('<I', len(entries)) + b''.join(entries)
    return bytes(out)


def write(folder, name, data):
    path = os.path.join(HERE, 'corpus', folder)
    os.makedirs(path, exist_ok=True)
    with open(os.path.join(path, name), 'wb') as f:
        f.write(data)


def blocks(items):
    out = bytearray()
    for btype, rsize, count, data in items:
        out += struct.pack('<IIII', btype, rsize, count, len(data)) + data
    return bytes(out)


def node_result(node, status):
    r = bytearray(496)
    struct.pack_into('<IH2xii', r, 0, 496, 258, node, status)
    return bytes(r)


def main():
    two = [(record('Vessel', 1, 0, 0, lower=12.0, kinds=1, ref=(3875000.0, 332000.0, 5000000.0)),
            [entry_v6(1000001, sd_mode=0x35, max_age=5.0, skew=5.0), entry_v6(1000003, sd_mode=0x24),
             entry_v6(1000004, sd_mode=0x20, sd=0.0), entry_v6(999)]),
           (record('Backup', 3, 2, -1, rate=25), [entry_v6(1000002, state=2), entry_v6(1000002)])]
    # block fuzzer input: a flag byte (version present), then the stream
    write('adjdef_block', 'v6.bin', b'\x01' + stream(6, two))
    write('adjdef_block', 'v3.bin', b'\x01' + stream(3, [(two[0][0], [entry_v3(1000001), entry_v3(1000005)])]))
    write('adjdef_block', 'v1.bin', b'\x01' + stream(1, [(two[0][0], [entry_v0(1000001)]), (two[1][0], [])]))
    write('adjdef_block', 'v0.bin', b'\x00' + stream(0, [(two[1][0], [entry_v0(1000003)])], with_version=False))
    write('adjdef_block', 'short.bin', (b'\x01' + stream(6, two))[:300])
    write('adjdef_block', 'huge_count.bin', b'\x01' + struct.pack('<BI', 6, 0xFFFFFFFF) + two[0][0])

    shared = [(16, 176, 1, two[0][0]), (18, 80, 2, entry_v6(1000001) + entry_v6(1000002)),
              (16, 176, 1, two[1][0]), (18, 80, 0, b'')]
    write('adjdef_ipc', 'list.bin', blocks(shared))
    write('adjdef_ipc', 'lying_count.bin', blocks([(16, 176, 1, two[0][0]), (18, 80, 70000, entry_v6(1000001))]))
    head = bytearray(40)
    struct.pack_into('<i', head, 32, 1)
    results = [(1, 40, 1, bytes(head)), (2, 496, 2, node_result(12, 0x20000000) + node_result(11, 0)),
               (1, 40, 1, bytes(head[:32]) + struct.pack('<i', 2) + bytes(4)), (2, 496, 9, node_result(11, 1))]
    write('adjdef_ipc', 'results.bin', blocks(results))
    write('adjdef_ipc', 'short_records.bin', blocks([(1, 8, 1, bytes(8)), (2, 12, 3, bytes(36))]))


if __name__ == '__main__':
    main()
