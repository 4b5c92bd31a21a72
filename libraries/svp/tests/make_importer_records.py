#!/usr/bin/env python3
"""Records 193 and 194 the importer must write for the test profile of
profile_importer_tests.cpp (HeaderRecordProfile), packed field by field."""
import struct, sys, os

out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), 'testdata')

def dms(d, m, s, hem):
    return struct.pack('<iif', d, m, s) + hem + bytes(3)

# 2024-03-05 12:34:56.75 UTC; 52.5 N, 4.25 W; units 3 and 9; values 1.5, -2.25; the name cut to 27.
name = (b'Cast' + b'x' * 36)[:27]
r193 = struct.pack('<6id', 7, 2024, 3, 5, 12, 34, 56.0) + dms(52, 30, 0.0, b'N') + dms(4, 15, 0.0, b'W') \
    + struct.pack('<ii', 3, 9) + bytes(20) + struct.pack('<ff', 1.5, -2.25) + name.ljust(28, b'\0') + bytes(8)
assert len(r193) == 136
# Sorted by depth, the repeated sample once; only temperature of the other columns is present.
r194 = struct.pack('<i7f', 7, 0.0, 1500.25, 12.0, 0, 0, 0, 0) + struct.pack('<i7f', 7, 10.0, 1490.5, 8.5, 0, 0, 0, 0)
open(os.path.join(out, 'importer_record193.bin'), 'wb').write(r193)
open(os.path.join(out, 'importer_records194.bin'), 'wb').write(r194)
