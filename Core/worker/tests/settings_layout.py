#!/usr/bin/env python3
"""Prints the block layout of modules' settings buffers, read straight from
their shared-memory mapping files with mmap and struct (no code of the
controller): for every block its number (from 1), type, record size, capacity
in records and records in use.

usage: settings_layout.py ROLE=PATH_OF_NAME_MNGT [...]
The data mapping of generation g lies beside the management mapping as NAME_g.
"""
import sys

from shared_buffer import layout_lines


def main(args):
    for arg in args:
        role, _, path = arg.partition("=")
        print(role)
        for line in layout_lines(path):
            print("  " + line)


if __name__ == "__main__":
    main(sys.argv[1:])
