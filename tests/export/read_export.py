#!/usr/bin/python3
"""Reads an exported file the way other programs do, independently of the
program's writers, and prints what it found as plain lines for the tests.

Usage: read_export.py edf FILE | wfdb FOLDER RECORD | csv FILE

EDF+ (edf): the header and the annotation signal's TALs are parsed here from
the EDF+ definition (Kemp and Olivan, 2003), with Python's standard library
only; the signals' physical values are read by Debian's BioSig (python3-biosig,
biosig.data). Its header reader is not used: in Debian 12 it returns text that
is not UTF-8 for every EDF+ file.
WFDB (wfdb): the header and the format-16 signal file are parsed here from
PhysioNet's header(5) and signal(5) pages, with Python's struct module. BioSig
is not used: Debian 12's reads the frames of any two-signal format-16 record
6 bytes apart instead of 4 (a valid record written by hand from the
definition as well), crashes on long ones, and refuses signal lines without
ADC fields.
CSV (csv): Python's csv module, UTF-8, strict.

Output lines:
  field NAME VALUE           header fields
  signal LABEL|UNIT|RATE|N   one per ordinary signal
  annotation ONSET|TEXT      one per EDF+ annotation (ONSET in seconds as written), by onset
  duration ONSET|DURATION|TEXT  one per EDF+ annotation that has a duration, in file order
  values I V0 V1 ...         physical values of signal I (%.4f), from BioSig (EDF+ only)
  ownvalues I V0 V1 ...      the same, computed here from the digital values
  row F1|F2|...              one per CSV row, the header row included
Exits 1 with a message on stderr when the file breaks its format.
"""

import csv
import os
import re
import struct
import sys


def fail(message):
    sys.stderr.write("read_export: %s\n" % message)
    sys.exit(1)


def ascii_field(raw, name):
    for b in raw:
        if b < 32 or b > 126:
            fail("%s holds a byte that is not printable ASCII: %r" % (name, raw))
    return raw.decode("ascii").rstrip(" ")


def biosig_values(path):
    import biosig
    data = biosig.data(path)
    return [[float(v) for v in data[:, i]] for i in range(data.shape[1])]


def print_values(tag, signals):
    for i, values in enumerate(signals):
        print("%s %d %s" % (tag, i, " ".join("%.4f" % v for v in values)))


def read_edf(path):
    with open(path, "rb") as f:
        raw = f.read()
    if raw[0:8] != b"0       ":
        fail("version %r" % raw[0:8])
    patient = ascii_field(raw[8:88], "patient")
    recording = ascii_field(raw[88:168], "recording")
    startdate = ascii_field(raw[168:176], "startdate")
    starttime = ascii_field(raw[176:184], "starttime")
    header_bytes = int(ascii_field(raw[184:192], "header bytes"))
    reserved = ascii_field(raw[192:236], "reserved")
    records = int(ascii_field(raw[236:244], "records"))
    duration = float(ascii_field(raw[244:252], "duration"))
    ns = int(ascii_field(raw[252:256], "signals"))
    if header_bytes != 256 * (ns + 1):
        fail("header bytes %d for %d signals" % (header_bytes, ns))
    if not reserved.startswith("EDF+C"):
        fail("not a continuous EDF+ file: %r" % reserved)
    if len(patient.split(" ")) < 4 or len(recording.split(" ")) < 5 or not recording.startswith("Startdate "):
        fail("patient or recording field without the EDF+ subfields")

    def column(offset, width):
        return [ascii_field(raw[256 + offset * ns + i * width: 256 + offset * ns + (i + 1) * width], "signal field")
                for i in range(ns)]
    pos = 0
    fields = {}
    for name, width in (("label", 16), ("transducer", 80), ("unit", 8), ("physmin", 8), ("physmax", 8),
                        ("digmin", 8), ("digmax", 8), ("prefilter", 80), ("samples", 8), ("reserved", 32)):
        fields[name] = column(pos, width)
        pos += width
    samples = [int(n) for n in fields["samples"]]
    record_size = sum(samples) * 2
    if len(raw) != header_bytes + records * record_size:
        fail("file size %d, expected %d" % (len(raw), header_bytes + records * record_size))

    print("field patient %s" % patient)
    print("field recording %s" % recording)
    print("field start %s %s" % (startdate, starttime))
    print("field records %d" % records)
    print("field duration %g" % duration)
    annotation_signals = [i for i in range(ns) if fields["label"][i] == "EDF Annotations"]
    ordinary = [i for i in range(ns) if i not in annotation_signals]
    for i in ordinary:
        print("signal %s|%s|%.4f|%d" % (fields["label"][i], fields["unit"][i], samples[i] / duration,
                                        samples[i] * records))

    own = {i: [] for i in ordinary}
    onsets = []
    offsets = [sum(samples[:i]) * 2 for i in range(ns)]
    for r in range(records):
        base = header_bytes + r * record_size
        for i in ordinary:
            pmin, pmax = float(fields["physmin"][i]), float(fields["physmax"][i])
            dmin, dmax = int(fields["digmin"][i]), int(fields["digmax"][i])
            gain = (pmax - pmin) / (dmax - dmin)
            for (d,) in struct.iter_unpack("<h", raw[base + offsets[i]: base + offsets[i] + samples[i] * 2]):
                own[i].append(pmin + (d - dmin) * gain)
        for n, i in enumerate(annotation_signals):
            block = raw[base + offsets[i]: base + offsets[i] + samples[i] * 2]
            # A TAL ends in 20 and 0; the rest of the signal is filled with 0.
            tals = [tal for tal in block.split(b"\x00") if tal]
            for t, tal in enumerate(tals):
                if not tal.endswith(b"\x14"):
                    fail("TAL without its end %r" % tal)
                parts = tal[:-1].split(b"\x14")
                timing = parts[0].split(b"\x15")
                onset = timing[0].decode("ascii")
                if not re.fullmatch(r"[+-]\d+(\.\d+)?", onset):
                    fail("TAL onset %r" % onset)
                length = timing[1].decode("ascii") if len(timing) > 1 else None
                if len(timing) > 2 or (length is not None and not re.fullmatch(r"\d+(\.\d+)?", length)):
                    fail("TAL duration %r" % parts[0])
                texts = [p.decode("utf-8") for p in parts[1:]]
                if n == 0 and t == 0:
                    # The record's time-keeping TAL: its onset is the record's start.
                    if abs(float(onset) - r * duration) > 1e-6 or texts != [""]:
                        fail("time-keeping TAL %r in record %d" % (tal, r))
                    continue
                for text in texts:
                    if text:
                        onsets.append((float(onset), onset, text))
                        if length is not None:
                            print("duration %s|%s|%s" % (onset.lstrip("+"), length, text))
    # In order of onset; those at the same onset in the order of the file.
    for _, onset, text in sorted(onsets, key=lambda a: a[0]):
        print("annotation %s|%s" % (onset.lstrip("+"), text))
    print_values("values", [biosig_values(path)[k] for k in range(len(ordinary))])
    print_values("ownvalues", [own[i] for i in ordinary])


def read_wfdb(folder, record):
    with open(os.path.join(folder, record + ".hea"), "rb") as f:
        text = f.read().decode("ascii")
    lines = [l.strip() for l in text.splitlines() if l.strip() and not l.startswith("#")]
    head = lines[0].split()
    if head[0] != record:
        fail("record line names %r" % head[0])
    nsig, freq, nsamp = int(head[1]), float(head[2]), int(head[3])
    print("field record %s" % " ".join(head))
    signals = []
    for line in lines[1:1 + nsig]:
        f = line.split(None, 8)
        m = re.fullmatch(r"([0-9.]+)\((-?\d+)\)/(\S+)", f[2])
        if f[1] != "16" or not m:
            fail("signal line %r" % line)
        signals.append({"file": f[0], "gain": float(m.group(1)), "baseline": int(m.group(2)), "unit": m.group(3),
                        "init": int(f[5]), "checksum": int(f[6]), "label": f[8] if len(f) > 8 else ""})
    with open(os.path.join(folder, signals[0]["file"]), "rb") as f:
        raw = f.read()
    if len(raw) != nsamp * nsig * 2:
        fail("signal file of %d bytes for %d frames" % (len(raw), nsamp))
    samples = [[] for _ in signals]
    for k, (v,) in enumerate(struct.iter_unpack("<h", raw)):
        samples[k % nsig].append(v)
    own = []
    for s, sig in zip(samples, signals):
        if s and s[0] != sig["init"]:
            fail("initial value %d, first sample %d" % (sig["init"], s[0]))
        total = sum(s) & 0xFFFF
        if (total - 65536 if total > 32767 else total) != sig["checksum"]:
            fail("checksum of %s" % sig["label"])
        print("signal %s|%s|%.4f|%d" % (sig["label"], sig["unit"], freq, len(s)))
        own.append([(v - sig["baseline"]) / sig["gain"] for v in s])
    print_values("ownvalues", own)


def read_csv(path):
    with open(path, "rb") as f:
        raw = f.read()
    text = raw.decode("utf-8")
    if text.startswith("\ufeff"):
        fail("byte order mark")
    if text and not text.endswith("\r\n"):
        fail("last line without CR LF")
    for row in csv.reader(text.splitlines(keepends=True), strict=True):
        # A line end inside a field is printed as \n, so that a row stays one line.
        print("row %s" % "|".join(f.replace("\r", "\\r").replace("\n", "\\n") for f in row))


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "edf":
        read_edf(sys.argv[2])
    elif len(sys.argv) == 4 and sys.argv[1] == "wfdb":
        read_wfdb(sys.argv[2], sys.argv[3])
    elif len(sys.argv) == 3 and sys.argv[1] == "csv":
        read_csv(sys.argv[2])
    else:
        fail(__doc__)


main()
