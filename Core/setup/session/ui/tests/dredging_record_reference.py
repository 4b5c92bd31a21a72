#!/usr/bin/env python3
"""The bytes the dredging pages' tests expect in the version 4 dredging
record (packed little-endian, 1700 bytes): the version at 0, the spill double
at 1692 for the spills the various page's test types, and the dumping part
(1600 to 1692) and the material description (1300, 260 bytes) as the dumping
page's test leaves them."""
import struct

print("version", struct.pack("<i", 4).hex())
for spill in (-1.5, 12.25, 0.0):
    print("spill", spill, struct.pack("<d", spill).hex())

# Discharge by rate (1) at -2.5 as typed, the time left at its default 10.0;
# current from the sensor (1), absolute (1); the velocity overrule cleared (0)
# and the direction's forced on (1) as the system has no direction sensor;
# velocity 1.25, direction 270.0; bay 1 closed (2), bay 2 automatic (3),
# bay 3 not used (0), the other seven at the default open (1).
dumping = struct.pack("<iddiiiidd10i", 1, -2.5, 10.0, 1, 1, 0, 1, 1.25, 270.0,
                      2, 3, 0, 1, 1, 1, 1, 1, 1, 1)
assert len(dumping) == 92
print("dumping", dumping.hex())
print("material", "Gravel".encode().ljust(260, b"\0")[:16].hex())
