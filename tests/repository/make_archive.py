#!/usr/bin/env python3
"""Makes a ZIP archive for the archive tests from a JSON description, with
Python's zipfile, so that the archives the importer reads are not made by the
code under test. Usage: make_archive.py DESCRIPTION.json OUT.zip

DESCRIPTION: {"entries": [ENTRY, ...], "overlap": OVERLAP (optional)}
ENTRY: {"name": text,                      the name as stored, anything goes
        one of "file": path | "text": text | "hex": hex | "zeros": n | "parts": [PART, ...],
        "stored": bool (default deflated), "level": 0..9,
        "symlink": bool (a Unix symbolic link; the data is its target),
        "folder": bool (a folder entry), "flags": flag bits to set in both headers,
        "declared_size": n (claim this size in both headers)}
PART:  {"text": text | "hex": hex, "times": n (default 1)}  the data of "parts" is
        each part repeated, one after the other (a long line without a long description)
OVERLAP: {"names": [text, ...]}  more directory entries that all point at the
        data of the first entry (the overlapping entries of a ZIP bomb).
"""
import json
import warnings
import struct
import sys
import zipfile


def data_of(entry):
    if "parts" in entry:
        return b"".join(data_of(part) * part.get("times", 1) for part in entry["parts"])
    if "file" in entry:
        with open(entry["file"], "rb") as f:
            return f.read()
    if "text" in entry:
        return entry["text"].encode("utf-8")
    if "hex" in entry:
        return bytes.fromhex(entry["hex"])
    return bytes(entry.get("zeros", 0))


def central_records(blob):
    """Offsets of the central directory, its records and the end record."""
    end = blob.rindex(b"PK\x05\x06")
    count, size, offset = struct.unpack_from("<HII", blob, end + 10)
    records = []
    pos = offset
    for _ in range(count):
        n, m, k = struct.unpack_from("<HHH", blob, pos + 28)
        records.append((pos, 46 + n + m + k))
        pos += 46 + n + m + k
    return end, offset, records


def make(spec_path, out):
    warnings.simplefilter("ignore")  # duplicate names are made on purpose
    with open(spec_path, encoding="utf-8") as f:
        description = json.load(f)
    lies = {}
    flags = {}
    with zipfile.ZipFile(out, "w") as z:
        for i, e in enumerate(description["entries"]):
            info = zipfile.ZipInfo(e["name"], date_time=(2015, 3, 12, 9, 30, 0))
            info.compress_type = zipfile.ZIP_STORED if e.get("stored") else zipfile.ZIP_DEFLATED
            if e.get("symlink"):
                info.create_system = 3
                info.external_attr = (0o120777 << 16)
            elif e.get("folder"):
                info.create_system = 3
                info.external_attr = (0o040755 << 16) | 0x10
            if "flags" in e:
                flags[i] = e["flags"]
            if "declared_size" in e:
                lies[i] = e["declared_size"]
            z.writestr(info, data_of(e), compresslevel=e.get("level"))
    with open(out, "rb") as f:
        blob = bytearray(f.read())
    end, offset, records = central_records(blob)
    for i, size in lies.items():
        pos, _ = records[i]
        struct.pack_into("<I", blob, pos + 24, size)
        local = struct.unpack_from("<I", blob, pos + 42)[0]
        struct.pack_into("<I", blob, local + 22, size)
    for i, bits in flags.items():
        pos, _ = records[i]
        local = struct.unpack_from("<I", blob, pos + 42)[0]
        for at in (pos + 8, local + 6):
            struct.pack_into("<H", blob, at, struct.unpack_from("<H", blob, at)[0] | bits)
    if "overlap" in description:
        first_pos, first_len = records[0]
        first = bytes(blob[first_pos:first_pos + first_len])
        old_name_len = struct.unpack_from("<H", first, 28)[0]
        added = b""
        for name in description["overlap"]["names"]:
            raw = name.encode("utf-8")
            rec = bytearray(first[:46]) + raw + first[46 + old_name_len:]
            struct.pack_into("<H", rec, 28, len(raw))
            added += bytes(rec)
        directory = bytes(blob[offset:end]) + added
        count = len(records) + len(description["overlap"]["names"])
        tail = bytearray(blob[end:])
        struct.pack_into("<HHI", tail, 8, count, count, len(directory))
        blob = blob[:offset] + directory + tail
    with open(out, "wb") as f:
        f.write(blob)


if __name__ == "__main__":
    for i in range(1, len(sys.argv) - 1, 2):
        make(sys.argv[i], sys.argv[i + 1])
