#!/usr/bin/env python3
"""Writes the session streams of the tests from the stored form's tables,
independently of the C++ code: little-endian int32 fields, MFC strings with a
one-byte length below 255, MFC counts as 16-bit words, fixed records of 264
and 312 bytes. Prints C++ string constants of hex."""
import struct


def i32(v):
    return struct.pack('<i', v)


def mfc_string(s):
    b = s.encode('cp1252')
    assert len(b) < 255
    return bytes([len(b)]) + b


def priority(index, name, record):
    return i32(index) + name.encode().ljust(256, b'\0') + i32(record)


def main_line(type_, name, record, label, source, offset):
    return (i32(type_) + name.encode().ljust(256, b'\0') + i32(record) + label.encode().ljust(16, b'\0') +
            i32(source) + struct.pack('<f', offset) + i32(0) * 3 + i32(0) + struct.pack('<d', 0.0))


def terrain(type_, file, desc, layer, prop, manual):
    return i32(1) + i32(type_) + mfc_string(file) + mfc_string(desc) + i32(layer) + i32(prop) + struct.pack('<d', manual)


streams = {}
# Version 5 without groups: no trailer counters are read.
streams['kV5Empty'] = i32(5) + i32(0)
# Version 6: the storage-name choice follows.
streams['kV6Empty'] = i32(6) + i32(0) + i32(1)
# Version 7: storage-name choice, unique counter, three reserved words.
streams['kV7Empty'] = i32(7) + i32(0) + i32(2) + i32(42) + i32(0) * 3
# Version 7 with the lines group only: no lines, two selection entries (their
# lines do not exist, so validation drops them), one line database, an MRU of
# two, twelve main-line records (the last two are skipped), no main-line
# geometries and two terrains.
lines = i32(0)
lines += i32(2) + priority(0, 'a.ylm', 3) + priority(1, 'b.ylm', 4)
lines += i32(1) + mfc_string('/data/lines.ylm') + struct.pack('<q', 1700000000)
lines += struct.pack('<H', 2) + mfc_string('/old/one.ylm') + mfc_string('/old/two.ylm')
lines += i32(12) + b''.join(main_line(1, '', 0, 'Wing %d' % k, -1, 5.5 * k) for k in range(12))
lines += i32(77)
lines += i32(0)
lines += i32(2) + terrain(1, '', 'Seabed', 0, 0, -12.5) + terrain(4, 'model.dtm', 'Design', 3, 2, 0.0)
streams['kV7Lines'] = i32(7) + i32(1) + lines + i32(0) + i32(9) + i32(0) * 3
# Eleven terrains: the stream stops at the eleventh.
eleven = (i32(0) + i32(0) + i32(0) + struct.pack('<H', 0) + i32(0) + i32(100) + i32(0) +
          i32(11) + b''.join(terrain(1, '', 'T%d' % k, 0, 0, float(k)) for k in range(11)))
streams['kV7ElevenTerrains'] = i32(7) + i32(1) + eleven + i32(1) + i32(5) + i32(0) * 3

for name, data in streams.items():
    print('const char* %s = "%s";' % (name, data.hex()))
