#!/usr/bin/env python3
"""One text saved in every encoding the line reader knows, with CR LF and with
LF line ends, and the text itself as UTF-8 lines (lines.txt)."""
LINES = ["Depth;Velocity", "", "12.5;1480.25", "Température 4°C", "last line without line feed"]
ENCODINGS = {"cp1252": "eightbit", "utf-8-sig": "utf8mark", "utf-16": "utf16le", "utf-16-be": "utf16be"}


def main():
    for codec, name in ENCODINGS.items():
        for ending, tag in (("\r\n", "crlf"), ("\n", "lf")):
            text = ending.join(LINES)
            data = text.encode(codec)
            if codec == "utf-16-be":
                data = b"\xfe\xff" + data
            if codec == "utf-16":
                assert data[:2] == b"\xff\xfe"
            with open("%s_%s.txt" % (name, tag), "wb") as f:
                f.write(data)
    with open("lines.txt", "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(LINES) + "\n")


if __name__ == "__main__":
    main()
