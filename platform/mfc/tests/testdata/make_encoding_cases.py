#!/usr/bin/env python3
"""Writes encoding_cases.txt: expected results of the text conversions, taken
from Python's own codecs.

Each line: <function> <input> <expected>, where input and expected are hex
(2 digits per byte, 4 per UTF-16 unit, 8 per UTF-32 value), "-" for an empty
text, and expected is ERROR when the conversion must throw.

Where our conversions differ from Python's strict codecs on purpose, the
reference is adjusted here, visibly:
  * the UTF-8 decoders drop NUL characters;
  * the five code page 1252 bytes left undefined map to the code points of the
    same value (Python's cp1252 rejects them);
  * UTF-32 and UCS-2 to UTF-8 encode surrogate values like any other
    ('surrogatepass');
  * utf8_to_ucs2 keeps the low 16 bits of a value, but gives U+FFFD where
    they would be 0 (U+10000, U+20000 ...), so that no NUL appears.
Run: python3 make_encoding_cases.py > encoding_cases.txt
"""
import struct

UNDEFINED_1252 = {0x81, 0x8D, 0x8F, 0x90, 0x9D}


def hx(b):
    return b.hex().upper() if b else "-"


def u16(units):
    return "".join("%04X" % u for u in units) or "-"


def u32(values):
    return "".join("%08X" % v for v in values) or "-"


def units16(s):
    b = s.encode("utf-16-le", "surrogatepass")
    return list(struct.unpack("<%dH" % (len(b) // 2), b))


def strict_utf8(b):
    return b.decode("utf-8").replace("\0", "")


def cp1252_decode(b):
    return "".join(chr(x) if x in UNDEFINED_1252 else bytes([x]).decode("cp1252") for x in b)


def cp1252_encode(s):
    out = bytearray()
    for ch in s:
        o = ord(ch)
        if o in UNDEFINED_1252:
            out.append(o)
            continue
        try:
            out += ch.encode("cp1252")
        except UnicodeEncodeError:
            pass  # not in the code page: dropped
    return bytes(out)


UTF8_INPUTS = [
    b"", b"abc", b"A\x00B", b"\x00", b"caf\xc3\xa9", b"\xe2\x82\xac", b"\xf0\x9f\x98\x80",
    b"\xef\xbf\xbf", b"\xf4\x8f\xbf\xbf", b"\xc2\x80", b"\xc3\xbf", b"\xe4\xb8\xad\xe6\x96\x87",
    b"\xc2\x81\xc2\x8d\xc2\x9d", b"\xe2\x80\x9e\xc5\xa0", b"\xc2\xa0\xc2\xbf",
    # malformed
    b"\x80", b"\xbf", b"\xc0\x80", b"\xc1\xbf", b"\xc3", b"\xc3\x28", b"\xe2\x82", b"\xe2\x28\xac",
    b"\xe0\x80\x80", b"\xe0\x9f\xbf", b"\xf0\x80\x80\x80", b"\xf0\x8f\xbf\xbf", b"\xed\xa0\x80",
    b"\xed\xbf\xbf", b"\xed\xa0\xbd\xed\xb8\x80", b"\xf4\x90\x80\x80", b"\xf7\xbf\xbf\xbf",
    b"\xf8\x88\x80\x80\x80", b"\xfc\x84\x80\x80\x80\x80", b"\xfe", b"\xff", b"a\xffb",
    b"\xf0\x9f\x98", b"abc\xe2",
    # values whose low 16 bits are 0
    b"\xf0\x90\x80\x80", b"a\xf0\xa0\x80\x80b", b"\xf4\x80\x80\x80",
]

UTF16_INPUTS = [
    [], [0x41, 0x42], [0x0000], [0x00E9], [0x20AC], [0xFFFF], [0xD83D, 0xDE00], [0xDBFF, 0xDFFF],
    [0x4E2D, 0x0041], [0x0081, 0x009D, 0x0080, 0x00FF, 0x0100], [0x2122, 0x0178, 0x02DC],
    [0xD800], [0xDFFF], [0xDC00, 0xD800], [0xD83D, 0x0041], [0x0041, 0xD83D],
]

UTF32_INPUTS = [
    [], [0x41], [0x0], [0xE9], [0x20AC], [0x1F600], [0x10FFFF], [0x110000], [0xFFFFFFFF],
    [0xD800], [0xDFFF], [0xFFFF],
]

BYTES_INPUTS = [bytes(range(0, 256)), b"", b"abc", b"\xe9", b"\x80\x81\x8d\x8f\x90\x9d\x9f", b"\x00\x7f\xa0\xff"]


def case(func, inp, fn):
    try:
        out = fn()
    except (UnicodeError, ValueError, OverflowError):
        out = None
    print(func, inp, "ERROR" if out is None else out)


def main():
    for b in UTF8_INPUTS:
        case("utf8_to_utf16", hx(b), lambda: u16(units16(strict_utf8(b))))
        case("utf8_to_ucs2", hx(b), lambda: u16([(ord(c) & 0xFFFF) or 0xFFFD for c in strict_utf8(b)]))
        case("utf8_to_utf32", hx(b), lambda: u32([ord(c) for c in strict_utf8(b)]))
        case("utf8_to_latin1", hx(b), lambda: hx(strict_utf8(b).encode("latin-1")))
        case("utf8_to_cp1252", hx(b), lambda: hx(cp1252_encode(strict_utf8(b))))
    for units in UTF16_INPUTS:
        raw = struct.pack("<%dH" % len(units), *units)
        case("utf16_to_utf8", u16(units), lambda: hx(raw.decode("utf-16-le").encode("utf-8")))
        case("utf16_to_utf32", u16(units), lambda: u32([ord(c) for c in raw.decode("utf-16-le")]))
        case("ucs2_to_utf8", u16(units),
             lambda: hx("".join(chr(u) for u in units).encode("utf-8", "surrogatepass")))
    for values in UTF32_INPUTS:
        raw = struct.pack("<%dI" % len(values), *values)
        case("utf32_to_utf16", u32(values), lambda: u16(units16(raw.decode("utf-32-le"))))
        case("utf32_to_utf8", u32(values),
             lambda: hx("".join(chr(v) for v in values).encode("utf-8", "surrogatepass")))
    for b in BYTES_INPUTS:
        case("latin1_to_utf8", hx(b), lambda: hx(b.decode("latin-1").encode("utf-8")))
        case("cp1252_to_utf8", hx(b), lambda: hx(cp1252_decode(b).encode("utf-8")))
        case("cp1252_to_utf16", hx(b), lambda: u16(units16(cp1252_decode(b))))


if __name__ == "__main__":
    main()
