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

# Horizontal shifts of one-sub-grid NTv2 files: "hshift <file> <lon> <lat> <lon'> <lat'>" from
# cct +proj=hgridshift, forward. Points spread over each grid, including its border nodes.
HSHIFT = {
    # ntf_r93: also points on the east and north borders between nodes, whose pre-images lie
    # outside the grid.
    'ntf_r93.gsb': [(2.5, 48.5), (-5.0, 41.0), (9.5, 51.0), (0.1234, 45.6789), (7.77, 43.21),
                    (10.0, 46.5333), (2.3333, 52.0), (10.0, 49.95), (-1.2345, 52.0), (-5.5, 44.4444),
                    (6.6666, 41.0)],
    'BETA2007.gsb': [(10.0, 50.0), (6.0, 47.0), (15.0, 55.0), (8.123, 52.456), (13.3, 48.8)],
    'nzgd2kgrid0005.gsb': [(173.0, -41.0), (166.0, -47.0), (178.5, -34.5), (170.3, -45.9), (175.11, -37.77)],
    'CHENYX06.gsb': [(8.0, 47.0), (6.0, 45.9), (10.5, 47.8), (7.4321, 46.5432)],
    'CHENYX06_etrs.gsb': [(8.0, 47.0), (7.4321, 46.5432)],
}


def limits(grid):
    """(west, east, south, north) of a one-sub-grid NTv2 file, in degrees as the header gives them
    (seconds / 3600, longitudes positive east)."""
    import os
    import struct
    data = open(os.path.join('/usr/share/proj', grid), 'rb').read()
    s_lat, n_lat, e_long, w_long = (struct.unpack_from('<d', data, 176 + o)[0] for o in (72, 88, 104, 120))
    return -w_long / 3600.0, -e_long / 3600.0, s_lat / 3600.0, n_lat / 3600.0


def border_points(grid):
    """The four corners and a point inside each border of a one-sub-grid NTv2 file."""
    west, east, south, north = limits(grid)
    mid_lon, mid_lat = west + 0.37 * (east - west), south + 0.61 * (north - south)
    return [(west, south), (east, south), (west, north), (east, north),
            (mid_lon, north), (mid_lon, south), (west, mid_lat), (east, mid_lat)]


for grid in HSHIFT:
    HSHIFT[grid] = HSHIFT[grid] + border_points(grid)
with open(__file__.replace('.py', '.txt'), 'a') as f:
    for grid, pts in HSHIFT.items():
        text = ''.join('%.12f %.12f 0 0\n' % p for p in pts)
        res = subprocess.run(['cct', '-d', '12', '+proj=hgridshift', '+grids=' + grid], input=text,
                             capture_output=True, text=True, check=True).stdout.split('\n')
        for p, r in zip(pts, [r.split() for r in res if r.strip()]):
            f.write('hshift %s %.12f %.12f %s %s\n' % (grid, p[0], p[1], r[0], r[1]))

# The same points through the inverse (cct -I): "hshift_inverse <file> <lon> <lat> <lon'> <lat'>",
# with a last word "stopped" where PROJ's answer is not a pre-image of the point: its forward shift
# refuses it or misses the point by more than 1e-10 degrees (on a border, where PROJ's iteration
# stops at its first estimate outside the grid).
with open(__file__.replace('.py', '.txt'), 'a') as f:
    for grid, pts in HSHIFT.items():
        text = ''.join('%.12f %.12f 0 0\n' % p for p in pts)
        res = subprocess.run(['cct', '-I', '-d', '12', '+proj=hgridshift', '+grids=' + grid], input=text,
                             capture_output=True, text=True, check=True).stdout.split('\n')
        rows = [r.split() for r in res if r.strip()]
        for p, r in zip(pts, rows):
            # One point a run: cct reports a refused point in comment lines instead of a result.
            back = subprocess.run(['cct', '-d', '12', '+proj=hgridshift', '+grids=' + grid],
                                  input='%s %s 0 0\n' % (r[0], r[1]), capture_output=True, text=True,
                                  check=True).stdout.split()
            refused = len(back) < 2 or back[0].startswith('#') or back[0] == 'inf'
            stopped = refused or max(abs(float(back[0]) - p[0]), abs(float(back[1]) - p[1])) > 1e-10
            f.write('hshift_inverse %s %.12f %.12f %s %s%s\n' % (grid, p[0], p[1], r[0], r[1],
                                                              ' stopped' if stopped else ''))

# The forward images of the border and corner points above, through the inverse: their pre-images
# lie on the border, and cct -I gives the border point back. "hshift_inverse" lines as above; an
# image that cct -I refuses (it lies outside the grid) is marked "refused" instead.
with open(__file__.replace('.py', '.txt'), 'a') as f:
    for grid, pts in HSHIFT.items():
        west, east, south, north = limits(grid)
        on_border = [p for p in pts if min(abs(p[0] - west), abs(p[0] - east), abs(p[1] - south),
                                           abs(p[1] - north)) < 1e-9]
        text = ''.join('%.12f %.12f 0 0\n' % p for p in on_border)
        res = subprocess.run(['cct', '-d', '12', '+proj=hgridshift', '+grids=' + grid], input=text,
                             capture_output=True, text=True, check=True).stdout.split('\n')
        images = [(float(r.split()[0]), float(r.split()[1])) for r in res if r.strip()]
        assert len(images) == len(on_border)
        for image in images:
            back = subprocess.run(['cct', '-I', '-d', '12', '+proj=hgridshift', '+grids=' + grid],
                                  input='%.12f %.12f 0 0\n' % image, capture_output=True, text=True,
                                  check=True).stdout.split()
            if len(back) < 2 or back[0].startswith('#'):
                f.write('hshift_inverse %s %.12f %.12f refused refused\n' % (grid, image[0], image[1]))
                continue
            again = subprocess.run(['cct', '-d', '12', '+proj=hgridshift', '+grids=' + grid],
                                   input='%s %s 0 0\n' % (back[0], back[1]), capture_output=True, text=True,
                                   check=True).stdout.split()
            stopped = max(abs(float(again[0]) - image[0]), abs(float(again[1]) - image[1])) > 1e-10
            f.write('hshift_inverse %s %.12f %.12f %s %s%s\n' % (grid, image[0], image[1], back[0], back[1],
                                                              ' stopped' if stopped else ''))
