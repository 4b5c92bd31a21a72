#!/usr/bin/env python3
"""Writes the committed fuzz corpora of the display code from the set-file
format (run from this folder)."""
import os

NAV = "RuxNavDsp"
ANALOG = "RuxAnalogDsp"


def set_file(groups, count="1"):
    return ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\r\n'
            '<settings xmlns:dt="urn:schemas-microsoft-com:datatypes" version="1.0"><Displays><General>'
            '<Version dt:dt="int">1</Version><Description>d</Description><TemplateDb>t.db</TemplateDb>'
            '<UserName>u</UserName><Number_of_Displays dt:dt="int">%s</Number_of_Displays></General>'
            '<Displays>%s</Displays></Displays></settings>\r\n' % (count, groups))


def group(n, name, title, extra=""):
    return ("<Display_%d><Name>%s</Name><Title>%s</Title>%s</Display_%d>" % (n, name, title, extra, n))


POS = ('<Active dt:dt="Boolean">1</Active><State dt:dt="ui1">3</State><PositionLeft dt:dt="i4">-10</PositionLeft>'
       '<PositionTop dt:dt="i4">20</PositionTop><PositionRight dt:dt="i4">300</PositionRight>'
       '<PositionBottom dt:dt="i4">400</PositionBottom>')

sets = {
    "full.xml": set_file(group(1, ANALOG, "Depth", POS) + group(2, NAV, "Nav", POS), "2"),
    "iconic.xml": set_file(group(1, NAV, "T", '<Iconic dt:dt="Boolean">1</Iconic>')),
    "exe.xml": set_file(group(1, NAV + ".exe", "T")),
    "unknown.xml": set_file(group(1, "NoSuch", "T")),
    "emptytitle.xml": set_file(group(1, NAV, "")),
    "hugecount.xml": set_file(group(1, NAV, "T"), "1000000000"),
    "state9.xml": set_file(group(1, NAV, "T", '<State dt:dt="ui1">9</State>')),
    "badtypes.xml": set_file(group(1, NAV, "T", '<State dt:dt="ui1">-1</State><PositionLeft dt:dt="i4">x</PositionLeft>')),
    "truncated.xml": set_file(group(1, NAV, "T"))[:180],
}
names = {
    "id.txt": "Survey.%s.Port" % NAV,
    "id_dots.txt": "A.B.%s.C.D" % NAV,
    "id_none.txt": "A.B.C",
    "id_last.txt": "A.B.%s" % NAV,
    "settings.txt": "/d/S/Settings.%s.Title.xml" % NAV,
    "setfile.txt": "C:\\d\\S\\Settings.Displays.S.xml",
    "dots.txt": "...",
    "upper.txt": "S.%s.t" % NAV.upper(),
}


for folder, files, binary in (("corpus/set_file", sets, False), ("corpus/display_names", names, False)):
    os.makedirs(folder, exist_ok=True)
    for name, content in files.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(content if binary else content.encode())
