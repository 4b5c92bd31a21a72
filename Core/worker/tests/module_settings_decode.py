#!/usr/bin/env python3
"""Decodes what the running controller gave its modules, read straight from
the shared-memory mapping files with mmap and struct (no code of the
controller): every settings buffer of one controller process, told apart by
its block layout, and the ADCP settings buffer. Prints one JSON object.

usage: module_settings_decode.py IPC_FOLDER CONTROLLER_PID

The byte layouts are the modules' interface:
  system definition (776 bytes): id at 64;
  height definition (16): system id at 8, enabled at 12;
  echosounder/DTM definition (768): system id at 8, option word at 760;
  computation record (176): id at 4, prediction age (float) at 92;
  run state block: {run state, display window mode};
  ADCP settings stream: version 1, record count, 80-byte records with the
  observation id at 20, the filter flags (16 bits) at 24, the maximum speed
  (double) at 32 and the maximum depth (double) at 64.
"""
import glob
import json
import os
import struct
import sys

from shared_buffer import read_blocks

T_TEXT, T_RUN_STATE, T_GEODETIC, T_HEIGHTS = 3, 96, 28, 76
T_COMPUTATION, T_WATER_COLUMN, T_STORAGE_VALUE = 16, 66, 62
T_MULTIBEAM, T_DEVICE_COMMAND, T_BYTE_120, T_BYTE_128 = 101, 97, 120, 128
T_ECHOSOUNDERS, T_FIRST_SYSTEM = 88, 2


def typed(blocks, number, btype):
    return len(blocks) >= number and blocks[number - 1].type == btype


def role_of(blocks):
    """The module a settings buffer belongs to, by its start layout."""
    if typed(blocks, 2, T_RUN_STATE) and typed(blocks, 3, T_GEODETIC):
        return "pre-processor"
    if typed(blocks, 17, T_HEIGHTS) and typed(blocks, 19, T_MULTIBEAM):
        return "multibeam"
    if typed(blocks, 10, T_STORAGE_VALUE) and typed(blocks, 11, T_WATER_COLUMN):
        return "raw-database output"
    if typed(blocks, 30, T_DEVICE_COMMAND) and typed(blocks, 33, T_BYTE_120) and typed(blocks, 34, T_BYTE_128):
        return "driver"
    if typed(blocks, 18, T_RUN_STATE):
        return "display"
    return "other"


def ints(data, count, offset=0):
    return list(struct.unpack_from("<%di" % count, data, offset))


def records(block):
    return [block.data[i * block.record:(i + 1) * block.record] for i in range(block.used)]


def decode_buffer(name, blocks):
    role = role_of(blocks)
    out = {"buffer": name, "role": role}
    out["prediction_ages"] = [struct.unpack_from("<f", b.data, 92)[0]
                              for b in blocks if b.type == T_COMPUTATION and b.record == 176 and b.used == 1]
    if role in ("pre-processor", "display"):
        b = blocks[1] if role == "pre-processor" else blocks[17]
        out["run_state"] = ints(b.data, 2) if b.used == 1 else None
    elif role == "multibeam":
        out["heights"] = [ints(r, 2, 8) for r in records(blocks[16])]
    elif role == "raw-database output":
        b = blocks[10]
        out["water_column"] = ints(b.data, 1)[0] if b.used == 1 else None
    elif role == "driver":
        first = blocks[1]
        out["first_system"] = ints(first.data, 1, 64)[0] if first.used == 1 else None
        out["output_values"] = [ints(r, 1)[0] for r in records(blocks[7])]
        out["redundancy"] = [r[0] for r in records(blocks[32])]
        out["large_device_command"] = [r[0] for r in records(blocks[33])]
        out["echosounder_systems"] = [ints(r, 1, 8)[0] for r in records(blocks[24])]
        out["echosounder_options"] = [ints(r, 1, 760)[0] for r in records(blocks[24])]
        # The layout written at the start leaves the height-aiding name empty;
        # the refresh that follows fills it after the output binding and the
        # redundancy flag.
        out["refreshed"] = blocks[28].used == 1
    return out


def decode_adcp(folder):
    path = os.path.join(folder, "map.ADCP_SETTINGS_BUFFER_MNGT")
    if not os.path.exists(path):
        return None
    blocks = read_blocks(path)
    if not blocks or blocks[0].type != 125 or blocks[0].used < 1:
        return {"write_count": 0, "settings": []}
    stream = blocks[0].data[:blocks[0].record]
    version, count = struct.unpack_from("<iI", stream, 0)
    if version != 1 or 8 + 80 * count > len(stream):
        raise SystemExit("ADCP settings stream: version %d, %d records in %d bytes" % (version, count, len(stream)))
    settings = []
    for i in range(count):
        r = stream[8 + 80 * i: 8 + 80 * (i + 1)]
        observation, = struct.unpack_from("<i", r, 20)
        flags, = struct.unpack_from("<H", r, 24)
        speed_max, = struct.unpack_from("<d", r, 32)
        depth_max, = struct.unpack_from("<d", r, 64)
        settings.append({"observation": observation, "flags": flags, "speed_max": speed_max,
                         "depth_max": depth_max})
    return {"settings": settings}


def main(args):
    folder, pid = args[0], int(args[1])
    buffers = []
    for mngt in sorted(glob.glob(os.path.join(folder, "map.%08X_*_SETTINGS_MNGT" % pid))):
        name = os.path.basename(mngt)[len("map."):-len("_MNGT")]
        buffers.append(decode_buffer(name, read_blocks(mngt)))
    print(json.dumps({"buffers": buffers, "adcp": decode_adcp(folder)}))


if __name__ == "__main__":
    main(sys.argv[1:])
