#!/usr/bin/env python3
"""Geoid heights of egm96_15.gtx from PROJ's cct (+proj=vgridshift), for the grid shift tests.

Writes grid_shift_reference.txt, one line per point: "<kind> <lon> <lat> <N>" where kind is
"point" for the checked points and "line" for the 1000 points of a line across the grid.
Needs cct and proj-data's egm96_15.gtx.
"""
import subprocess

points = [(5.0, 52.0), (-70.0, -10.0), (0.0, 0.0), (179.7, 89.9), (-179.875, -89.875), (12.3456, -45.6789),
          (179.75, 0.0), (-180.0, 10.0), (100.125, 30.25)]
line = [(-179.5 + 359.0 * i / 999.0, -75.0 + 150.0 * i / 999.0) for i in range(1000)]

text = ''.join('%.12f %.12f 0 0\n' % p for p in points + line)
out = subprocess.run(['cct', '-d', '9', '+proj=vgridshift', '+grids=egm96_15.gtx', '+multiplier=1'],
                     input=text, capture_output=True, text=True, check=True).stdout.split('\n')
rows = [r.split() for r in out if r.strip()]
assert len(rows) == len(points) + len(line)
with open(__file__.replace('.py', '.txt'), 'w') as f:
    for i, (p, r) in enumerate(zip(points + line, rows)):
        f.write('%s %.12f %.12f %s\n' % ('point' if i < len(points) else 'line', p[0], p[1], r[2]))
