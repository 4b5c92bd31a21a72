#!/usr/bin/env python3
"""Prints what a session buffer holds, read straight from its shared-memory
mapping files with mmap and struct (no code of the controller): its block
layout, the block's time stamp, and the head of the session's stored form
(version, part flags, option flags, prefix sequence number, user format).

usage: session_buffer.py PATH_OF_NAME_MNGT [session]
The data mapping of generation g lies beside the management mapping as NAME_g.
"""
import struct
import sys

from shared_buffer import read_blocks


def mfc_string(data, pos):
    """An archive string: 1-byte length, or 0xFF + 16-bit, or 0xFF 0xFFFF + 32-bit."""
    n = data[pos]
    pos += 1
    if n == 0xFF:
        n = struct.unpack_from("<H", data, pos)[0]
        pos += 2
        if n == 0xFFFF:
            n = struct.unpack_from("<I", data, pos)[0]
            pos += 4
    if pos + n > len(data):
        raise SystemExit("string runs past the block")
    return data[pos:pos + n].decode("latin-1"), pos + n


def main(args):
    blocks = read_blocks(args[0])
    print("blocks=%d" % len(blocks))
    if not blocks:
        return
    first = blocks[0]
    print("type=%d size=%d record=%d used=%d" % (first.type, first.size, first.record, first.used))
    print("stamped=%d" % (1 if first.seconds > -1.0 and first.mjd > 0 else 0))
    block = first.data
    if len(args) > 1 and args[1] == "session":
        version, flags = struct.unpack_from("<iI", block, 0)
        print("version=%d flags=0x%X" % (version, flags))
        if flags & 2:
            options, sequence = struct.unpack_from("<ii", block, 8)
            user, _ = mfc_string(block, 16)
            print("options=%d sequence=%d" % (options, sequence))
            print("userformat_length=%d userformat_head=%s" % (len(user), user[:16]))


if __name__ == "__main__":
    main(sys.argv[1:])
