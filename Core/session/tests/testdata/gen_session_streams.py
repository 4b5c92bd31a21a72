#!/usr/bin/env python3
"""Writes the session streams of the tests from the stored form's tables,
independently of the C++ code: little-endian int32 fields, MFC strings with a
one-byte length below 255, MFC counts as 16-bit words, fixed records of 264
and 312 bytes. Prints C++ string constants of hex; with --corpus DIR writes the fuzz
corpora of the session's readers instead."""
import struct


def i32(v):
    return struct.pack('<i', v)


def mfc_string(s):
    b = s.encode('cp1252')
    assert len(b) < 255
    return bytes([len(b)]) + b


def priority(index, name, record):
    return i32(index) + name.encode().ljust(256, b'\0') + i32(record)


def main_line(type_, name, record, label, source, offset):
    return (i32(type_) + name.encode().ljust(256, b'\0') + i32(record) + label.encode().ljust(16, b'\0') +
            i32(source) + struct.pack('<f', offset) + i32(0) * 3 + i32(0) + struct.pack('<d', 0.0))


def terrain(type_, file, desc, layer, prop, manual):
    return i32(1) + i32(type_) + mfc_string(file) + mfc_string(desc) + i32(layer) + i32(prop) + struct.pack('<d', manual)


streams = {}
# Version 5 without groups: no trailer counters are read.
streams['kV5Empty'] = i32(5) + i32(0)
# Version 6: the storage-name choice follows.
streams['kV6Empty'] = i32(6) + i32(0) + i32(1)
# Version 7: storage-name choice, unique counter, three reserved words.
streams['kV7Empty'] = i32(7) + i32(0) + i32(2) + i32(42) + i32(0) * 3
# Version 7 with the lines group only: no lines, two selection entries (their
# lines do not exist, so validation drops them), one line database, an MRU of
# two, twelve main-line records (the last two are skipped), no main-line
# geometries and two terrains.
lines = i32(0)
lines += i32(2) + priority(0, 'a.ylm', 3) + priority(1, 'b.ylm', 4)
lines += i32(1) + mfc_string('/data/lines.ylm') + struct.pack('<q', 1700000000)
lines += struct.pack('<H', 2) + mfc_string('/old/one.ylm') + mfc_string('/old/two.ylm')
lines += i32(12) + b''.join(main_line(1, '', 0, 'Wing %d' % k, -1, 5.5 * k) for k in range(12))
lines += i32(77)
lines += i32(0)
lines += i32(2) + terrain(1, '', 'Seabed', 0, 0, -12.5) + terrain(4, 'model.dtm', 'Design', 3, 2, 0.0)
streams['kV7Lines'] = i32(7) + i32(1) + lines + i32(0) + i32(9) + i32(0) * 3


def counted(text):
    b = text.encode()
    assert len(b) <= 254
    return bytes([len(b)]) + b


def survey_line(file, name, record, sections, flags=1 | 4 | 8 | 4096):
    # Storable form of a survey line: version 5, counted texts, type, record,
    # colour, flags, sections (version 3, eleven doubles, flags), search window.
    out = i32(5) + counted(file) + counted(name) + i32(1 if len(sections) == 1 else 2) + i32(record) + i32(0)
    out += i32(flags) + i32(len(sections))
    for sec in sections:
        out += i32(3) + struct.pack('<11d', *sec) + i32(0)
    return out + struct.pack('<d', 10.0)


# Version 7 with two lines, both selected (the second is current), and the
# first as an additional main line with a manual offset.
two = i32(2) + survey_line('/p/a.ylm', 'A', 1, [(0, 0, 0, 100, 0, 0, 0, 0, 100, 0, 0)])
two += survey_line('/p/a.ylm', 'B', 2, [(0, 10, 0, 100, 10, 0, 0, 0, 100, 0, 0), (100, 10, 0, 100, 60, 0, 0, 100, 150, 0, 0)])
two += i32(2) + priority(1, '/p/a.ylm', 2) + priority(0, '/p/a.ylm', 1)
two += i32(0) + struct.pack('<H', 0)
two += i32(10) + main_line(0, '', 0, '', 0, 0.0) + main_line(1, '/p/a.ylm', 1, 'Wing', -1, 5.0)
two += b''.join(main_line(0, '', 0, '', 0, 0.0) for _ in range(8))
two += i32(100) + i32(0) + i32(0)
streams['kV7TwoLines'] = i32(7) + i32(1) + two + i32(3) + i32(2) + i32(0) * 3
# Eleven terrains: the stream stops at the eleventh.
eleven = (i32(0) + i32(0) + i32(0) + struct.pack('<H', 0) + i32(0) + i32(100) + i32(0) +
          i32(11) + b''.join(terrain(1, '', 'T%d' % k, 0, 0, float(k)) for k in range(11)))
streams['kV7ElevenTerrains'] = i32(7) + i32(1) + eleven + i32(1) + i32(5) + i32(0) * 3

if __name__ == '__main__' and len(__import__('sys').argv) == 1:
    for name, data in streams.items():
        print('const char* %s = "%s";' % (name, data.hex()))


def history_event(fix, e, n):
    time = struct.pack('<8H', 2024, 3, 2, 5, 14, 7, 9, 250)
    return i32(0) + time + i32(fix) + struct.pack('<6d', e, n, 52.1, 4.3, 10.0, -0.5) + struct.pack('<2d', 0, 0)


def history_image(lines):
    out = i32(0) + i32(1)
    out += i32(0) + struct.pack('<17d', *([0.0] * 16 + [2.5])) + i32(1)
    out += i32(0) + struct.pack('<4i', -1, 20, -1, -1)
    out += i32(len(lines))
    for record, name, file in lines:
        out += mfc_string('%d %s %s' % (record, name, file))
        out += i32(0) + i32(0) + i32(0) + mfc_string(file) + mfc_string(name) + i32(record) + i32(1) + i32(3) + i32(1)
        out += i32(1)
        out += i32(0) + i32(0) + i32(1) + i32(7) + history_event(100, 1000, 2000) + history_event(160, 1600, 2800)
        out += b''.join(mfc_string(s) for s in ('t.db', 's.db', 'd.dtm', 'g.grd', 'note', 'user'))
    return out


XML = '''<?xml version="1.0" encoding="ISO-8859-1"?>
<root><PROJECT Name="P1"/><SETTINGS><STATS SpeedMode="1" Speed="2.000000"/><COLORS Planned="-1" Surveyed="20" Replayed="-1" Replanned="-1"/></SETTINGS>
<HISTORY><SESSION><LINE Name="L1" Rec="3" File="a.ylm" Type="1" Color="2"><EVENT Action="1" Sequence="4" User="u">
<START Time="2024-03-05T14:00:00.250+00:00" Fix="1" Easting="10.00" Northing="20.00" MP="0.00" Across="0.00"/>
<END Time="2024-03-05T14:10:00.250+00:00" Fix="9"/><FILES Template="" Storage="s.db" Dtm="" Grid=""/></EVENT></LINE></SESSION></HISTORY></root>
'''

if __name__ == '__main__' and len(__import__('sys').argv) > 2 and __import__('sys').argv[1] == '--corpus':
    import os
    root = __import__('sys').argv[2]
    for sub in ('session_stream', 'session_registry', 'history_stream', 'history_xml'):
        os.makedirs(os.path.join(root, sub), exist_ok=True)
    for name, data in streams.items():
        open(os.path.join(root, 'session_stream', name + '.bin'), 'wb').write(data)
    open(os.path.join(root, 'history_stream', 'empty.bin'), 'wb').write(history_image([])[:0] + i32(0) * 2 + i32(0) + b'\0' * 140 + i32(0) + struct.pack('<4i', -1, 20, -1, -1) + i32(0))
    open(os.path.join(root, 'history_stream', 'two_lines.bin'), 'wb').write(history_image([(3, 'L1', 'a.ylm'), (4, 'L2', 'a.ylm')]))
    open(os.path.join(root, 'history_xml', 'basic.xml'), 'w').write(XML)
    open(os.path.join(root, 'history_xml', 'legacy.xml'), 'w').write(
        '<root><HISTORY><SESSION><LINE Name="A" Rec="1" File="f"><EVENT Action="1" StartTime="2024-03-05T10:00:00.000+00:00" '
        'EndTime="bad" StartFix="1" EndFix="2"/></LINE></SESSION></HISTORY></root>')
    open(os.path.join(root, 'session_registry', 'selection.bin'), 'wb').write(
        bytes([3, 2]) + priority(0, 'a.ylm', 1) + b'\1' + priority(5, 'x' * 256, 2)[:264] + b'\0' + bytes([3]) +
        main_line(1, 'a.ylm', 1, 'W' * 16, 7, 3.0) + main_line(2, '', 0, 'M', -1, 1.0) + b'\xff' * 20)
    open(os.path.join(root, 'session_registry', 'short.bin'), 'wb').write(bytes([5, 1, 7, 7, 7]))
