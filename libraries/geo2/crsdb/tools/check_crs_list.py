#!/usr/bin/env python3
"""Checks the structure of a coordinate-system list file, independently of the C++ reader.

The file is 8-bit text: a header line "<Ostrevalen Coordinate System File Version - Version X>",
then sections opened by <dir="name"> and closed by </dir>, nested and indented by two blanks a
level, whose other lines are single-line WKT texts with balanced brackets outside quotes.
With --user only the user list's three top-level sections are allowed, with --common none of
them. Prints the section tree and exits non-zero with the first fault found.
"""
import re
import sys

HEADER = re.compile(rb'^<Ostrevalen Coordinate System File Version - Version ([0-9.]+)>$')
OPEN = re.compile(rb'^( *)<dir="([^"\n]*)">$')
CLOSE = re.compile(rb'^( *)</dir>$')
WKT = re.compile(rb'^( *)([A-Z_0-9]+)\[')


def balanced(text):
    depth, quoted = 0, False
    for c in text:
        if c == ord('"'):
            quoted = not quoted
        elif not quoted and c in b'[(':
            depth += 1
        elif not quoted and c in b'])':
            depth -= 1
            if depth < 0:
                return False
    return depth == 0 and not quoted


def check(data, top_names=None, refused_top_names=()):
    if not data.endswith(b'\n'):
        raise ValueError('the file does not end with a line feed')
    lines = data[:-1].split(b'\n')
    if not HEADER.match(lines[0]):
        raise ValueError('bad header: %r' % lines[0][:80])
    stack, tree = [], []
    for number, line in enumerate(lines[1:], start=2):
        m = OPEN.match(line)
        if m:
            if len(m.group(1)) != 2 * len(stack):
                raise ValueError('line %d: section indented by %d' % (number, len(m.group(1))))
            if not stack and top_names is not None and m.group(2).decode('latin-1') not in top_names:
                raise ValueError('line %d: unexpected top-level section %r' % (number, m.group(2)))
            if not stack and m.group(2).decode('latin-1') in refused_top_names:
                raise ValueError('line %d: top-level section %r belongs to the user list' % (number, m.group(2)))
            stack.append(m.group(2).decode('latin-1'))
            tree.append('  ' * (len(stack) - 1) + stack[-1])
            continue
        m = CLOSE.match(line)
        if m:
            if not stack:
                raise ValueError('line %d: unmatched </dir>' % number)
            stack.pop()
            if len(m.group(1)) != 2 * len(stack):
                raise ValueError('line %d: closing marker indented by %d' % (number, len(m.group(1))))
            continue
        m = WKT.match(line)
        if not m or not stack:
            raise ValueError('line %d: not an entry inside a section: %r' % (number, line[:80]))
        if len(m.group(1)) != 2 * len(stack):
            raise ValueError('line %d: entry indented by %d' % (number, len(m.group(1))))
        if not balanced(line[len(m.group(1)):]):
            raise ValueError('line %d: unbalanced WKT' % number)
    if stack:
        raise ValueError('sections left open: %r' % stack)
    return tree


def main():
    if len(sys.argv) < 2:
        print('usage: check_crs_list.py FILE [--user | --common]', file=sys.stderr)
        return 2
    user = ['Common Coordinate Systems', 'User-Defined Coordinate Systems', 'User-Defined Vertical Datums']
    with open(sys.argv[1], 'rb') as f:
        data = f.read()
    try:
        # The user list holds only its three sections; the common list none of them.
        tree = check(data, user if '--user' in sys.argv[2:] else None,
                     user if '--common' in sys.argv[2:] else ())
    except ValueError as e:
        print(e, file=sys.stderr)
        return 1
    print('\n'.join(tree))
    return 0


if __name__ == '__main__':
    sys.exit(main())
