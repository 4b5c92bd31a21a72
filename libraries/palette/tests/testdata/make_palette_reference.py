#!/usr/bin/env python3
"""Reference tables for the palette tests, computed without the C++ code.

palette.csv: index, 16-colour entry (or empty), 256-colour entry, as RRGGBB.
nearest.csv: red, green, blue (floats) and the nearest 16- and 256-colour
indices by brute force, with the single-precision arithmetic of the search
emulated (each operation rounded to float32).
"""
import colorsys
import struct

EGA = [0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
       0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF]


def hue_entry(step, level, pale):
    v = [0xFF, 0xBD, 0x81, 0x68, 0x4F][level]
    low = round(v * 2 / 3) if pale else 0
    # colorsys gives the channel shares at full saturation; scale them between low and v
    shares = colorsys.hsv_to_rgb(step * 15 / 360, 1.0, 1.0)
    return [int(low + (v - low) * s + 1e-9) for s in shares]


def vga():
    e = [0x000000, 0xFF0000, 0xFFFF00, 0x00FF00, 0x00FFFF, 0x0000FF, 0xFF00FF, 0xFFFFFF, 0x414141, 0x808080]
    for i in range(10, 250):
        r, g, b = hue_entry((i - 10) // 10, (i - 10) % 10 // 2, (i - 10) % 2 == 1)
        e.append(r << 16 | g << 8 | b)
    e += [0x333333, 0x505050, 0x696969, 0x828282, 0xBEBEBE, 0xFFFFFF]
    return e


def f32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


def channels(rgb):
    return [f32(f32((rgb >> s) & 0xFF) / f32(255.0)) for s in (16, 8, 0)]


def nearest(palette, c):
    best, best_d = 0, None
    for i, rgb in enumerate(palette):
        p = channels(rgb)
        d = [f32(p[k] - c[k]) for k in range(3)]
        dist = f32(f32(f32(d[0] * d[0]) + f32(d[1] * d[1])) + f32(d[2] * d[2]))
        if dist == 0:
            return i
        if best_d is None or dist < best_d:
            best, best_d = i, dist
    return best


def main():
    v = vga()
    with open("palette.csv", "w") as f:
        for i in range(256):
            f.write("%d,%s,%06X\n" % (i, "%06X" % EGA[i] if i < 16 else "", v[i]))
    steps = [k / 8 for k in range(9)]
    with open("nearest.csv", "w") as f:
        for r in steps:
            for g in steps:
                for b in steps:
                    c = [f32(r), f32(g), f32(b)]
                    f.write("%r,%r,%r,%d,%d\n" % (c[0], c[1], c[2], nearest(EGA, c), nearest(v, c)))


if __name__ == "__main__":
    main()
