#!/usr/bin/env python3
"""The bytes the dredging various page's test expects in the version 4
dredging record (packed little-endian, 1700 bytes): the version at 0 and the
spill double at 1692, for the spills the test types."""
import struct

print("version", struct.pack("<i", 4).hex())
for spill in (-1.5, 12.25, 0.0):
    print("spill", spill, struct.pack("<d", spill).hex())
