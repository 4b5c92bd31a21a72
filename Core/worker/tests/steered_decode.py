#!/usr/bin/env python3
"""Decodes the line information buffer ("STEERED_" + process id) straight
from its shared-memory mapping files with mmap and struct (no code of the
controller) and prints one line per block and per line information record.

usage: steered_decode.py PATH_OF_NAME_MNGT

Printed:
  block N type=T record=R used=U
  info B.I comp=C node=N status=S e=E n=N v=V1,...,V8    (blocks 1, 3 and 7)
  steered B.I name=NAME sections=S current=C             (blocks 2, 4 and 8)
  touchdown catenary=V offset=E,N lengths=A,B           (block 5)
  extension position=E,N value=V lengths=A,B             (block 9)
  converted survey=LAT,LON wgs84=LAT,LON                 (block 9)
  flag value=V                                           (block 6)
"""
import struct
import sys

from shared_buffer import read_blocks

# sLineOffsetInfo: SYSTEMTIME, computation id, 4 zero bytes, then the
# 496-byte position result (node id at 8, status at 12, easting and northing
# at 176 and 184) and eight floats at 520.
LINE_INFO = 552
STEERED = 464


def info(number, index, data):
    comp = struct.unpack_from("<i", data, 16)[0]
    node, status = struct.unpack_from("<ii", data, 24 + 8)
    east, north = struct.unpack_from("<dd", data, 24 + 176)
    values = struct.unpack_from("<8f", data, 520)
    return "info %d.%d comp=%d node=%d status=%d e=%.3f n=%.3f v=%s" % (
        number, index, comp, node, status, east, north, ",".join("%.3f" % v for v in values))


def steered(number, index, data):
    name = data[260:341].split(b"\0")[0].decode("latin-1")
    sections, = struct.unpack_from("<i", data, 344)
    current, = struct.unpack_from("<i", data, 452)
    return "steered %d.%d name=%s sections=%d current=%d" % (number, index, name, sections, current)


def main(path):
    for number, btype, _, recsize, used, _, _, data in read_blocks(path):
        print("block %d type=%d record=%d used=%d" % (number, btype, recsize, used))
        for i in range(used):
            record = data[i * recsize: (i + 1) * recsize]
            if len(record) < recsize:
                raise SystemExit("record %d.%d beyond its block" % (number, i + 1))
            if btype == 37 and recsize == LINE_INFO:
                print(info(number, i + 1, record))
            elif btype == 34 and recsize == STEERED:
                print(steered(number, i + 1, record))
            elif btype == 69:
                catenary, = struct.unpack_from("<i", record, 16)
                east, north, l41 = struct.unpack_from("<ddd", record, 24)
                l24, = struct.unpack_from("<d", record, 56)
                print("touchdown catenary=%d offset=%.3f,%.3f lengths=%.3f,%.3f" % (catenary, east, north, l41, l24))
            elif btype == 34 and recsize == 568:
                east, north = struct.unpack_from("<dd", record, 200)
                value, l4, l2 = struct.unpack_from("<ddd", record, 544)
                print("extension position=%.3f,%.3f value=%.3f lengths=%.3f,%.3f" % (east, north, value, l4, l2))
                first = struct.unpack_from("<dd", record, 184)
                second = struct.unpack_from("<dd", record, 296)
                print("converted survey=%.9f,%.9f wgs84=%.9f,%.9f" % (first + second))
            elif btype == 66:
                print("flag value=%d" % struct.unpack_from("<i", record, 0)[0])


if __name__ == "__main__":
    main(sys.argv[1])
