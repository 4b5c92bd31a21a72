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
        end_run()
        depth[0] += 1
        a = " ".join(esc(k) + "=" + esc(v) for k, v in zip(attrs[0::2], attrs[1::2]))
        out.append("5 %d %s | %s" % (depth[0], esc(split(name)), a))

    def end(name):
        end_run()
        depth[0] -= 1
        out.append("6 %d %s |" % (depth[0], esc(split(name))))

    # One run of character data reaches the handler in pieces. A blank piece is
    # whitespace (15) only while its run has had no other text; blanks that
    # opened the run lead the first piece with other text; every later piece
    # of that run is text (14). Any other node ends the run.
    run = {"text": False, "blanks": ""}

    def end_run():
        run["text"] = False
        run["blanks"] = ""

    def chars(data):
        if run["text"]:
            kind = 14
        elif all(c in " \t\r\n" for c in data):
            kind = 15
            run["blanks"] += data
        else:
            kind = 14
            data = run["blanks"] + data
            run["blanks"] = ""
            run["text"] = True
        out.append("%d %d  %s" % (kind, depth[0], esc(data)))

    def comment(data):
        end_run()
        out.append("2 %d  %s" % (depth[0], esc(data)))

    def pi(target, data):
        end_run()
        out.append("12 %d %s %s" % (depth[0], esc(target), esc(data)))

    def decl(version, encoding, standalone):
        end_run()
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
