#!/usr/bin/env python3
"""Independent node stream of an XML file, from Python's expat binding.

Feeds the file in 1024-byte chunks like the pull reader and prints one line per
node: kind depth name value, then the attributes. Kinds use the reader's numbers.
A parse failure prints "ERROR".
"""
import sys
import xml.parsers.expat as expat


def esc(s):
    return s.replace("\\", "\\\\").replace("\n", "\\n").replace("\r", "\\r").replace("\t", "\\t")


def main(path):
    out = []
    depth = [0]
    p = expat.ParserCreate(namespace_separator="|")
    p.buffer_text = False

    def split(name):
        if "|" in name:
            uri, local = name.split("|", 1)
            return uri + ":" + local
        return name

    def start(name, attrs):
        depth[0] += 1
        a = " ".join(esc(k) + "=" + esc(v) for k, v in zip(attrs[0::2], attrs[1::2]))
        out.append("5 %d %s | %s" % (depth[0], esc(split(name)), a))

    def end(name):
        depth[0] -= 1
        out.append("6 %d %s |" % (depth[0], esc(split(name))))

    def chars(data):
        kind = 15 if all(c in " \t\r\n" for c in data) else 14
        out.append("%d %d  %s" % (kind, depth[0], esc(data)))

    def comment(data):
        out.append("2 %d  %s" % (depth[0], esc(data)))

    def pi(target, data):
        out.append("12 %d %s %s" % (depth[0], esc(target), esc(data)))

    def decl(version, encoding, standalone):
        v = []
        if version:
            v.append('version="%s"' % version)
        if encoding:
            v.append('encoding="%s"' % encoding)
        out.append("16 %d xml %s" % (depth[0], " ".join(v)))

    p.ordered_attributes = True
    p.StartElementHandler = start
    p.EndElementHandler = end
    p.CharacterDataHandler = chars
    p.CommentHandler = comment
    p.ProcessingInstructionHandler = pi
    p.XmlDeclHandler = decl
    with open(path, "rb") as f:
        data = f.read()
    try:
        pos = 0
        while True:
            chunk = data[pos:pos + 1024]
            pos += len(chunk)
            final = len(chunk) < 1024
            p.Parse(chunk, final)
            if final:
                break
    except expat.ExpatError:
        out.append("ERROR")
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main(sys.argv[1])
