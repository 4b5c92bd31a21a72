#!/usr/bin/env python3
"""Prints the values of one key of a settings store file, independently of the
program's own reader: sqlite3 for the file, struct for the value images.

usage: store_values.py <store file> <key path with backslashes>
Each value prints as 'name type: numbers', binary values as little-endian
signed 32-bit integers, DWORD values as one unsigned number. Prints
'no key' when the key does not exist."""
import sqlite3
import struct
import sys

db = sqlite3.connect(sys.argv[1])
key = 0
for part in sys.argv[2].split("\\"):
    row = db.execute("SELECT id FROM keys WHERE parent=? AND name=? COLLATE NOCASE", (key, part)).fetchone()
    if row is None:
        print("no key")
        sys.exit(0)
    key = row[0]
for name, kind, data in db.execute("SELECT name, type, data FROM vals WHERE key=? ORDER BY name", (key,)):
    if kind == 4:
        print(f"{name} dword: {struct.unpack('<I', data)[0]}")
    elif len(data) % 4 == 0:
        nums = struct.unpack(f"<{len(data) // 4}i", data)
        print(f"{name} binary: {' '.join(str(n) for n in nums)}")
    else:
        print(f"{name} bytes: {data.hex()}")
