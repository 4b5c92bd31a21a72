#!/usr/bin/env python3
"""Coverage masks of small fixture scenes, drawn by Pillow from the same
geometry and transform as the canvas tests use (3000 pixels per metre, no
anti-aliasing), for the Qt canvas's pixel tests.

Prints JSON: a list of scenes, each with its geometry in metres and its mask
as rows of '0' and '1'. Pillow puts pixel centres on whole coordinates; the
canvas puts them half a pixel further, so every point is moved by -0.5 px.
"""
import json
import math

from PIL import Image, ImageDraw

RES = 3000.0


def px(p):
    return (p[0] * RES - 0.5, p[1] * RES - 0.5)


def mask_of(size, draw_fn):
    image = Image.new("L", size, 0)
    draw_fn(ImageDraw.Draw(image))
    w, h = size
    data = image.load()
    return ["".join("1" if data[x, y] else "0" for x in range(w)) for y in range(h)]


def polygon_scene(name, size, ring):
    return {
        "name": name,
        "kind": "polygon",
        "width": size[0],
        "height": size[1],
        "rings": [ring],
        "mask": mask_of(size, lambda d: d.polygon([px(p) for p in ring], fill=255)),
    }


def holed_scene(name, size, outer, holes):
    def draw(d):
        d.polygon([px(p) for p in outer], fill=255)
        for h in holes:
            d.polygon([px(p) for p in h], fill=0)

    return {
        "name": name,
        "kind": "holed",
        "width": size[0],
        "height": size[1],
        "rings": [outer] + holes,
        "mask": mask_of(size, draw),
    }


def line_scene(name, size, a, b, width):
    # The pen is half the stored width wide, with flat caps: a rectangle
    # along the segment, half of that to either side.
    half = width * 0.25
    dx, dy = b[0] - a[0], b[1] - a[1]
    length = math.hypot(dx, dy)
    nx, ny = -dy / length * half, dx / length * half
    corners = [(a[0] + nx, a[1] + ny), (b[0] + nx, b[1] + ny), (b[0] - nx, b[1] - ny), (a[0] - nx, a[1] - ny)]
    return {
        "name": name,
        "kind": "line",
        "width": size[0],
        "height": size[1],
        "rings": [[a, b]],
        "line_width": width,
        "mask": mask_of(size, lambda d: d.polygon([px(p) for p in corners], fill=255)),
    }


def main():
    mm = 0.001
    scenes = [
        polygon_scene("slanted quadrilateral", (48, 40),
                      [(2 * mm, 3 * mm), (14 * mm, 1.2 * mm), (15.1 * mm, 11 * mm), (4.3 * mm, 12.4 * mm)]),
        polygon_scene("concave arrow", (48, 48),
                      [(1 * mm, 1 * mm), (15 * mm, 8 * mm), (1 * mm, 15 * mm), (6.2 * mm, 8 * mm)]),
        holed_scene("square with a triangular hole", (48, 48),
                    [(1 * mm, 1 * mm), (15 * mm, 1 * mm), (15 * mm, 15 * mm), (1 * mm, 15 * mm)],
                    [[(4 * mm, 4 * mm), (12 * mm, 5 * mm), (6 * mm, 12 * mm)]]),
        holed_scene("two holes", (60, 36),
                    [(0.5 * mm, 0.5 * mm), (19.5 * mm, 0.5 * mm), (19.5 * mm, 11.5 * mm), (0.5 * mm, 11.5 * mm)],
                    [[(2 * mm, 2 * mm), (8 * mm, 2 * mm), (8 * mm, 10 * mm), (2 * mm, 10 * mm)],
                     [(11 * mm, 3 * mm), (18 * mm, 6 * mm), (11 * mm, 9 * mm)]]),
        line_scene("thick diagonal line", (48, 48), (2 * mm, 3 * mm), (13 * mm, 12.5 * mm), 4 * mm),
        line_scene("thick shallow line", (60, 24), (1 * mm, 3 * mm), (19 * mm, 4.7 * mm), 6 * mm),
    ]
    print(json.dumps(scenes))


if __name__ == "__main__":
    main()
