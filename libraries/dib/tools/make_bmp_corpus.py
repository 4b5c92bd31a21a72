#!/usr/bin/env python3
"""Writes the BMP corpus of the bitmap tests and the pixels Pillow reads.

For every picture NAME.bmp it writes NAME.rgb: width and height as two
little-endian uint32, then the red, green, blue bytes of every pixel from the
top row down, as Pillow decodes the file. Pillow writes the 1-, 4-(through
the palette), 8-, 24- and 32-bit files; the core-header and top-down files
and the files with the 108- and 124-byte (v4, v5) headers, which the reader
refuses, are put together here byte by byte; Pillow reads them all.

    make_bmp_corpus.py OUTDIR
"""
import io
import os
import struct
import sys

from PIL import Image

W, H = 7, 5  # odd width: every depth pads its rows


def palette_image(colours):
    img = Image.new("P", (W, H))
    flat = []
    for c in colours:
        flat += list(c)
    img.putpalette(flat + [0] * (768 - len(flat)))
    img.putdata([(x * 3 + y * 5) % len(colours) for y in range(H) for x in range(W)])
    return img


def rgb_image():
    img = Image.new("RGB", (W, H))
    img.putdata([(x * 37 % 256, y * 51 % 256, (x * y * 13 + 7) % 256) for y in range(H) for x in range(W)])
    return img


def bmp_bytes(img, **kw):
    buf = io.BytesIO()
    img.save(buf, "BMP", **kw)
    return buf.getvalue()


def top_down(rgb):
    """A 24-bit file with a negative height (rows stored top first)."""
    stride = (24 * W + 31) // 32 * 4
    rows = b""
    for y in range(H):
        row = b"".join(bytes((b, g, r)) for (r, g, b) in (rgb.getpixel((x, y)) for x in range(W)))
        rows += row + b"\0" * (stride - len(row))
    info = struct.pack("<IiiHHIIiiII", 40, W, -H, 1, 24, 0, 0, 0, 0, 0, 0)
    return struct.pack("<HIHHI", 0x4D42, 54 + len(rows), 0, 0, 54) + info + rows


def core_header(colours):
    """An 8-bit file with the 12-byte core header and 3-byte table entries."""
    stride = (W + 3) & ~3
    rows = b""
    for y in reversed(range(H)):
        row = bytes((x + 2 * y) % len(colours) for x in range(W))
        rows += row + b"\0" * (stride - len(row))
    table = b"".join(bytes((b, g, r)) for (r, g, b) in colours) + b"\0" * 3 * (256 - len(colours))
    info = struct.pack("<IHHHH", 12, W, H, 1, 8)
    off = 14 + 12 + len(table)
    return struct.pack("<HIHHI", 0x4D42, off + len(rows), 0, 0, off) + info + table + rows


def long_header(rgb, size):
    """A 24-bit file whose information header is the longer v4 or v5 form."""
    stride = (24 * W + 31) // 32 * 4
    rows = b""
    for y in reversed(range(H)):
        row = b"".join(bytes((b, g, r)) for (r, g, b) in (rgb.getpixel((x, y)) for x in range(W)))
        rows += row + b"\0" * (stride - len(row))
    info = struct.pack("<IiiHHIIiiII", size, W, H, 1, 24, 0, 0, 0, 0, 0, 0)
    info += b"\0" * (size - len(info))
    off = 14 + size
    return struct.pack("<HIHHI", 0x4D42, off + len(rows), 0, 0, off) + info + rows


def quads():
    """Four colours in quarters of an 8 x 8 palette picture: the shortcut
    bar's fixture (a smoothed stretch keeps each quarter's middle pure)."""
    img = Image.new("P", (8, 8))
    img.putpalette([200, 30, 40, 20, 180, 60, 30, 50, 220, 240, 220, 20] + [0] * (768 - 12))
    img.putdata([(x // 4) + 2 * (y // 4) for y in range(8) for x in range(8)])
    return bmp_bytes(img)


def write_expected(path, data):
    img = Image.open(io.BytesIO(data)).convert("RGB")
    with open(path, "wb") as f:
        f.write(struct.pack("<II", *img.size))
        f.write(img.tobytes())


def main(out):
    colours16 = [((i * 53) % 256, (i * 97) % 256, (i * 151) % 256) for i in range(16)]
    pictures = {
        "bits1": bmp_bytes(palette_image([(10, 20, 30), (200, 210, 220)]).convert("1")),
        "bits4": None,
        "bits8": bmp_bytes(palette_image(colours16)),
        "bits24": bmp_bytes(rgb_image()),
        "bits32": bmp_bytes(rgb_image().convert("RGBA")),
        "topdown24": top_down(rgb_image()),
        "core8": core_header(colours16),
        "quads8": quads(),
        "v4": long_header(rgb_image(), 108),
        "v5": long_header(rgb_image(), 124),
    }
    # Pillow writes palettes of up to 256 entries as 8 bits; a 4-bit file is
    # the 8-bit one with its rows packed two indexes a byte and 16 entries.
    p8 = pictures["bits8"]
    off = struct.unpack_from("<I", p8, 10)[0]
    stride8 = (W + 3) & ~3
    stride4 = (4 * W + 31) // 32 * 4
    rows = b""
    for r in range(H):
        src = p8[off + r * stride8: off + r * stride8 + W]
        packed = bytes((src[i] << 4) | (src[i + 1] if i + 1 < W else 0) for i in range(0, W, 2))
        rows += packed + b"\0" * (stride4 - len(packed))
    table = p8[54:54 + 64]
    info = struct.pack("<IiiHHIIiiII", 40, W, H, 1, 4, 0, 0, 0, 0, 16, 0)
    pictures["bits4"] = struct.pack("<HIHHI", 0x4D42, 54 + 64 + len(rows), 0, 0, 54 + 64) + info + table + rows
    os.makedirs(out, exist_ok=True)
    for name, data in pictures.items():
        with open(os.path.join(out, name + ".bmp"), "wb") as f:
            f.write(data)
        write_expected(os.path.join(out, name + ".rgb"), data)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "libraries/dib/tests/testdata")
