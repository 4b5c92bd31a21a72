#!/usr/bin/env python3
"""Writes the leap-second table utc2gps.xml from the system's leap-second list.

The list (tzdata's leap-seconds.list) gives, from which moment on, the offset
TAI - UTC; GPS time runs 19 seconds behind TAI, so GPS - UTC is that offset
minus 19. Only the dates with a positive GPS - UTC offset are written.

usage: UTC2GPSTable_generate.py [leap-seconds.list] [output.xml]
"""
import datetime
import sys

NTP_EPOCH = datetime.datetime(1900, 1, 1)
TAI_MINUS_GPS = 19


def read_list(path):
    entries = []
    expires = None
    with open(path) as f:
        for line in f:
            if line.startswith("#@"):
                expires = NTP_EPOCH + datetime.timedelta(seconds=int(line.split()[1]))
            if line.startswith("#") or not line.strip():
                continue
            fields = line.split()
            when = NTP_EPOCH + datetime.timedelta(seconds=int(fields[0]))
            entries.append((when, int(fields[1]) - TAI_MINUS_GPS))
    return [e for e in entries if e[1] > 0], expires


def write_table(entries, expires, out):
    out.write('<?xml version="1.0" encoding="ISO-8859-1"?>\r\n')
    out.write("<UTC2GPSTable>\r\n")
    version = "generated from the system leap-second list"
    if expires:
        version += ", valid until %s" % expires.strftime("%Y-%m-%d")
    out.write("  <Version>%s</Version>\r\n" % version)
    for when, seconds in entries:
        out.write("  <UTC2GPS>\r\n")
        out.write("    <ValidFrom>%s</ValidFrom>\r\n" % when.strftime("%Y-%m-%dT%H:%M:%S"))
        out.write("    <Seconds>%d</Seconds>\r\n" % seconds)
        out.write("  </UTC2GPS>\r\n")
    out.write("</UTC2GPSTable>\r\n")


def main():
    source = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/zoneinfo/leap-seconds.list"
    entries, expires = read_list(source)
    if len(sys.argv) > 2:
        with open(sys.argv[2], "w", newline="") as out:
            write_table(entries, expires, out)
    else:
        write_table(entries, expires, sys.stdout)


if __name__ == "__main__":
    main()
