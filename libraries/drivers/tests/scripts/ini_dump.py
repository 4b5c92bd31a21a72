#!/usr/bin/env python3
"""Independent reading of a driver INI file: prints {section: {key: value}} as
JSON, read by Python's configparser from Windows-1252 text. Keys keep their
spelling; the first of duplicate keys or sections is what counts."""
import configparser
import json
import sys


def main(path):
    parser = configparser.ConfigParser(interpolation=None, strict=False,
                                       comment_prefixes=(';',), inline_comment_prefixes=None,
                                       delimiters=('=',), empty_lines_in_values=False)
    parser.optionxform = str
    with open(path, encoding='cp1252', newline='') as f:
        parser.read_file(f)
    out = {s: dict(parser.items(s, raw=True)) for s in parser.sections()}
    json.dump(out, sys.stdout, ensure_ascii=False, sort_keys=True)


if __name__ == '__main__':
    main(sys.argv[1])
