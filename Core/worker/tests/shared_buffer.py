"""Reads a shared buffer straight from its shared-memory mapping files with mmap
and struct (no code of the controller), for the decoder scripts beside it.

The management mapping NAME_MNGT starts with the data mapping's size and
generation; the data mapping of generation g lies beside it as NAME_g and
starts with the buffer header, one descriptor per block, then the blocks.
"""
import collections
import mmap
import struct

HEADER = struct.Struct("<IIiId")        # block count, changes, mjd, reserved, seconds
INFO = struct.Struct("<IIIIiIdIIIIII")  # one block descriptor
assert HEADER.size == 24 and INFO.size == 56

# One block: its number (from 1), type, size in bytes, record size, records in
# use, its time stamp (mjd, seconds) and its bytes.
Block = collections.namedtuple("Block", "number type size record used mjd seconds data")


def read_blocks(mngt_path):
    with open(mngt_path, "rb") as f:
        size, generation = struct.unpack("<II", f.read(8))
    data_path = mngt_path[: -len("_MNGT")] + "_%d" % generation
    with open(data_path, "rb") as f:
        view = mmap.mmap(f.fileno(), 0, access=mmap.ACCESS_READ)
    limit = min(size, len(view))
    count = HEADER.unpack_from(view, 0)[0]
    base = HEADER.size + INFO.size * count
    if base > limit:
        raise SystemExit("%s: descriptors outside the mapping" % mngt_path)
    out = []
    for i in range(count):
        (btype, bsize, _, _, mjd, _, seconds, used, _, recsize, _, offset, _) = INFO.unpack_from(
            view, HEADER.size + INFO.size * i)
        if base + offset + bsize > limit:
            raise SystemExit("%s: block %d outside the mapping" % (mngt_path, i + 1))
        out.append(Block(i + 1, btype, bsize, recsize, used, mjd, seconds,
                         bytes(view[base + offset: base + offset + bsize])))
    return out


def layout_lines(mngt_path):
    """One line per block: number, type, record size, capacity in records, records in use."""
    return ["%d type=%d record=%d capacity=%d used=%d"
            % (b.number, b.type, b.record, b.size // b.record if b.record else 0, b.used)
            for b in read_blocks(mngt_path)]
