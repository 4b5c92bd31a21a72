#!/usr/bin/env python3
"""Independent reader and writer of the binary record container, for tests.

Written from the stored layouts alone (file header, 20-byte record headers,
the 14344-byte stream index, the stream meta record, and the read-only
version-1 layouts), sharing no code with the library.

    genbin2_ref.py layout PATH      3 objects in 2 streams, closed (DUMMY format)
    genbin2_ref.py badmeta PATH     two streams, one meta value not JSON
    genbin2_ref.py v1 PATH          a version-1 file with 72-byte headers
    genbin2_ref.py dump PATH...     each file as a line of JSON: header, index, meta,
                                    and every record found scanning from the data start
    genbin2_ref.py corpus DIR       seed files for the fuzz entry point
"""
import json
import struct
import sys

INDEX_PAYLOAD = 4 + 4 + 256 * 56


class Writer:
    """Appends records the way a version-2 container does and closes it."""

    def __init__(self, name="DUMMY", fid=0):
        self.name, self.fid = name, fid
        self.data = bytearray(256 + 20 + INDEX_PAYLOAD)
        self.streams = {}  # key -> [id, first, last, count]
        self.meta = {}     # key -> JSON text

    def append(self, key, rtype, version, payload, meta=True):
        pos = len(self.data)
        if key not in self.streams:
            sid = max([s[0] for s in self.streams.values()], default=0) + 1
            self.streams[key] = [sid, pos, pos, 1]
            prev = 0
        else:
            s = self.streams[key]
            prev = s[2]
            struct.pack_into("<I", self.data, prev + 12, pos)
            s[2] = pos
            s[3] += 1
        if meta:
            self.meta.setdefault(key, "null")
        sid = self.streams[key][0]
        self.data += struct.pack("<HIHB3xII", sid, len(payload), rtype, version, 0, prev) + payload
        return pos

    def close(self):
        if self.meta:
            body = struct.pack("<iH", 0, len(self.meta))
            for key in sorted(self.meta):
                text = self.meta[key].encode()
                body += struct.pack("<III", *key) + struct.pack("<I", len(text)) + text
            self.append((1, 0, 0), 2, 0, body, meta=False)
        header = struct.pack("<ii20siI", 1, self.fid, self.name.encode()[:19], 2, 256)
        self.data[0:256] = header + bytes(256 - len(header))
        entries = sorted(self.streams.items(), key=lambda kv: kv[1][0])
        index = struct.pack("<ii", 1, len(entries))
        for key, (sid, first, last, count) in entries:
            index += struct.pack("<I3IIII", sid, *key, first, last, count) + bytes(28)
        index += bytes(INDEX_PAYLOAD - len(index))
        self.data[256:256 + 20 + INDEX_PAYLOAD] = struct.pack("<HIHB3xII", 0, INDEX_PAYLOAD, 1, 2, 0, 0) + index
        return bytes(self.data)


def layout():
    w = Writer()
    w.append((100, 0, 0), 10, 1, b"first")
    w.append((200, 1, 2), 11, 2, b"second!")
    w.append((100, 0, 0), 10, 1, b"third")
    return w.close()


def bad_meta():
    """Two streams whose meta values are one good JSON text and one that is not JSON."""
    w = Writer()
    w.append((100, 0, 0), 10, 1, b"a")
    w.append((200, 0, 0), 10, 1, b"b")
    w.meta[(100, 0, 0)] = '{"a":1}'
    w.meta[(200, 0, 0)] = "{oops"
    return w.close()


def v1_header(first, second, rtype, version, nxt, prev, size):
    none = 0xFFFFFFFFFFFFFFFF
    return struct.pack("<iiiiQQii", first, second, rtype, version, nxt if nxt else none, prev if prev else none,
                       size - size // 3, size // 3) + bytes(32)


def v1_file():
    """Streams (5, 1) and (7, 2) in index entries 0 and 2; entry 1 is unused."""
    index_pos = 254
    n = 3
    index_payload_size = 4 + n * 72
    data_start = index_pos + 72 + index_payload_size
    payloads = [((5, 1), 20, 3, b"alpha"), ((7, 2), 21, 4, b"beta-beta"), ((5, 1), 20, 3, b"gamma!")]
    positions = []
    pos = data_start
    for (_, _, _, p) in payloads:
        positions.append(pos)
        pos += 72 + len(p)
    chains = {}
    for i, (key, _, _, _) in enumerate(payloads):
        chains.setdefault(key, []).append(i)
    records = b""
    for i, (key, rtype, version, p) in enumerate(payloads):
        chain = chains[key]
        k = chain.index(i)
        nxt = positions[chain[k + 1]] if k + 1 < len(chain) else 0
        prev = positions[chain[k - 1]] if k > 0 else 0
        records += v1_header(key[0], key[1], rtype, version, nxt, prev, len(p)) + p
    entries = []
    for key in [(5, 1), None, (7, 2)]:
        if key is None:
            entries.append(bytes(72))
        else:
            chain = chains[key]
            entries.append(struct.pack("<iiQQ", key[0], key[1], positions[chain[0]], positions[chain[-1]]) + bytes(48))
    index = struct.pack("<I", n) + b"".join(entries)
    header = struct.pack("<20siiQ", b"DUMMY", 0, 1, index_pos)
    header += bytes(254 - len(header))
    return header + v1_header(0, 0, 1, 1, 0, 0, len(index)) + index + records


def dump(path):
    data = open(path, "rb").read()
    out = {"size": len(data)}
    one, fid, name, version, index_pos = struct.unpack_from("<ii20siI", data, 0)
    out["header"] = {"first": one, "id": fid, "name": name.split(b"\0")[0].decode(), "version": version,
                     "index": index_pos}
    sid, size, rtype, rver, nxt, prev = struct.unpack_from("<HIHB3xII", data, index_pos)
    out["index_record"] = {"stream": sid, "size": size, "type": rtype, "version": rver}
    iv, count = struct.unpack_from("<ii", data, index_pos + 20)
    streams = []
    for i in range(count):
        e = struct.unpack_from("<I3IIII", data, index_pos + 28 + 56 * i)
        streams.append({"id": e[0], "key": list(e[1:4]), "first": e[4], "last": e[5], "count": e[6]})
    out["streams"] = streams
    records = []
    pos = 256
    while pos + 20 <= len(data):
        sid, size, rtype, rver, nxt, prev = struct.unpack_from("<HIHB3xII", data, pos)
        if pos + 20 + size > len(data):
            break
        records.append({"pos": pos, "stream": sid, "size": size, "type": rtype, "version": rver, "next": nxt,
                         "prev": prev, "payload": data[pos + 20:pos + 20 + size].hex()})
        pos += 20 + size
    out["records"] = records
    meta_ids = [s["id"] for s in streams if s["key"] == [1, 0, 0]]
    meta = {}
    if meta_ids:
        first = [s["first"] for s in streams if s["key"] == [1, 0, 0]][0]
        (size,) = struct.unpack_from("<I", data, first + 2) if first + 20 <= len(data) else (None,)
        if size is None or first + 20 + size > len(data):
            out["meta"] = None  # not wholly in the file
            print(json.dumps(out, sort_keys=True))
            return
        body = data[first + 20:first + 20 + size]
        _, n = struct.unpack_from("<iH", body, 0)
        at = 6
        for _ in range(n):
            k = struct.unpack_from("<III", body, at)
            (length,) = struct.unpack_from("<I", body, at + 12)
            meta[",".join(map(str, k))] = body[at + 16:at + 16 + length].decode()
            at += 16 + length
    out["meta"] = meta
    print(json.dumps(out, sort_keys=True))


def corpus(folder):
    import os
    os.makedirs(folder, exist_ok=True)
    files = {"layout": layout(), "v1": v1_file()}
    w = Writer()
    for i in range(6):
        w.append((100 + i % 3, i, 0), 10 + i, 1, bytes([i]) * (i * 7))
    files["six"] = w.close()
    torn = bytearray(layout())
    files["torn"] = bytes(torn[:-9])
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


def main():
    command, target = sys.argv[1], sys.argv[2]
    if command == "layout":
        open(target, "wb").write(layout())
    elif command == "badmeta":
        open(target, "wb").write(bad_meta())
    elif command == "v1":
        open(target, "wb").write(v1_file())
    elif command == "dump":
        for path in sys.argv[2:]:
            dump(path)
    elif command == "corpus":
        corpus(target)
    else:
        sys.exit("unknown command " + command)


if __name__ == "__main__":
    main()
