#!/usr/bin/env python3
"""Writes the seed archives of the survey-line and polygon fuzzers (little-endian archive form)."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def counted(s):
    b = s.encode()
    return bytes([len(b)]) + b


def section(se, sn, ee, en, kp0, kp1, radius=0.0, flags=0):
    return struct.pack('<i', 3) + struct.pack('<11d', se, sn, 0, ee, en, 0, radius, kp0, kp1, 0, 0) + struct.pack('<i', flags)


def line(version, sections, window=10.0):
    out = struct.pack('<i', version) + counted('C:\\lines\\route.ylm') + counted('Main')
    out += struct.pack('<iiiii', 2 if len(sections) > 1 else 1, 7, 0, 13, len(sections))
    out += b''.join(sections)
    if version == 5:
        out += struct.pack('<d', window)
    return out


def polygon(points):
    out = struct.pack('<i', 1) + struct.pack('<H', len(points))
    for p in points:
        out += struct.pack('<3d', *p)
    return out


def write(folder, name, data):
    path = os.path.join(HERE, 'corpus', folder)
    os.makedirs(path, exist_ok=True)
    with open(os.path.join(path, name), 'wb') as f:
        f.write(data)


write('survey_line_load', 'route_v5', line(5, [section(0, 0, 0, 100, 0, 100), section(0, 100, 100, 200, 100, 241.4, 100.0)]))
write('survey_line_load', 'single_v4', line(4, [section(5, 5, 50, 5, 1000, 955)]))
write('survey_line_load', 'point_v5', line(5, [section(1, 1, 1, 1, 0, 1)], 25.0))
write('real_polygon_load', 'square', polygon([(0, 0, 0), (2, 0, 1), (2, 2, 2), (0, 2, 3), (1, 2, 0)]))
write('real_polygon_load', 'triangle', polygon([(0, 0, 0), (1, 0, 0), (0, 1, 0)]))
write('real_polygon_load', 'empty', polygon([]))
