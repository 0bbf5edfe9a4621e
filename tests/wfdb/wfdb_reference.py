#!/usr/bin/env python3
"""A WFDB record reader written from the format's published definition alone
(PhysioNet's header(5) and signal(5) pages), independent of the program's own
reader. It reads RECORD.hea in FOLDER and the format-8 signal file it names.

Usage: wfdb_reference.py FOLDER RECORD

Prints the record line's fields, then one line per signal (gain, units,
ADC resolution, ADC zero, description), then one line per frame with the
samples of every signal. Exits with status 1 and a message on stderr when the
record breaks the definition.

Header (header(5)): text lines; '#' starts a comment line.
  record line: NAME NSIG [FREQ[/CFREQ[(BASE)]] [NSAMP [TIME [DATE]]]]
  signal line: FILE FORMAT[xSPF][:SKEW][+OFFSET] [GAIN[(BASELINE)][/UNITS]
               [ADCRES [ADCZERO [INITVAL [CHECKSUM [BLOCKSIZE [DESCRIPTION]]]]]]]
  TIME is [[HH:]MM:]SS, DATE is DD/MM/YYYY.
Format 8 (signal(5)): each byte is a two's-complement first difference; a
signal's sample is the previous sample plus the difference, starting from
INITVAL; signals of one file are interleaved sample by sample. CHECKSUM is the
16-bit two's-complement sum of all samples of the signal.
"""

import os
import re
import sys


def fail(message):
    sys.stderr.write("wfdb_reference: %s\n" % message)
    sys.exit(1)


def main():
    if len(sys.argv) != 3:
        fail("usage: wfdb_reference.py FOLDER RECORD")
    folder, record = sys.argv[1], sys.argv[2]
    with open(os.path.join(folder, record + ".hea"), "rb") as f:
        raw = f.read()
    text = raw.decode("utf-8")
    lines = [l for l in text.split("\n")]
    if lines and lines[-1] == "":
        lines.pop()
    for l in lines:
        if not l.endswith("\r"):
            fail("line without CR LF: %r" % l)
    lines = [l[:-1] for l in lines if l[:-1].strip() and not l.startswith("#")]
    if not lines:
        fail("empty header")

    fields = lines[0].split()
    if len(fields) < 2 or fields[0] != record:
        fail("record line does not name %s: %r" % (record, lines[0]))
    nsig = int(fields[1])
    freq = float(fields[2].split("/")[0]) if len(fields) > 2 else 250.0
    nsamp = int(fields[3]) if len(fields) > 3 else 0
    if len(fields) > 4 and not re.fullmatch(r"(\d{1,2}:)?(\d{1,2}:)?\d{1,2}(\.\d+)?", fields[4]):
        fail("base time %r" % fields[4])
    if len(fields) > 5 and not re.fullmatch(r"\d{2}/\d{2}/\d{4}", fields[5]):
        fail("base date %r" % fields[5])
    if len(fields) > 6:
        fail("record line has extra fields: %r" % lines[0])
    if len(lines) != 1 + nsig:
        fail("%d signal lines for %d signals" % (len(lines) - 1, nsig))
    print("record %s %d %g %d" % (record, nsig, freq, nsamp))

    signals = []
    for line in lines[1:]:
        m = re.fullmatch(r"(\S+) (\d+) (\S+) (-?\d+) (-?\d+) (-?\d+) (-?\d+) (-?\d+)(?: (.*))?", line)
        if not m:
            fail("signal line %r" % line)
        fname, fmt, gainspec = m.group(1), int(m.group(2)), m.group(3)
        adcres, adczero, initval, checksum, bsize = (int(m.group(i)) for i in range(4, 9))
        g = re.fullmatch(r"([-+0-9.eE]+)(?:\((-?\d+)\))?(?:/(\S+))?", gainspec)
        if not g:
            fail("gain %r" % gainspec)
        if fmt != 8:
            fail("format %d" % fmt)
        if bsize != 0:
            fail("block size %d" % bsize)
        signals.append(dict(fname=fname, gain=float(g.group(1)), units=g.group(3) or "mV",
                            adcres=adcres, adczero=adczero, initval=initval, checksum=checksum,
                            desc=m.group(9) or ""))
        print("signal %g %s %d %d %s" % (float(g.group(1)), g.group(3) or "mV", adcres, adczero, m.group(9) or ""))

    files = sorted(set(s["fname"] for s in signals))
    if len(files) != 1:
        fail("signals in %d files" % len(files))
    with open(os.path.join(folder, files[0]), "rb") as f:
        data = f.read()
    if len(data) != nsamp * nsig:
        fail("signal file holds %d bytes, header claims %d frames of %d" % (len(data), nsamp, nsig))

    values = [s["initval"] for s in signals]
    sums = [0] * nsig
    out = []
    for frame in range(nsamp):
        row = []
        for s in range(nsig):
            d = data[frame * nsig + s]
            values[s] += d - 256 if d > 127 else d
            sums[s] += values[s]
            row.append(str(values[s]))
        out.append(" ".join(row))
    for s in range(nsig):
        total = sums[s] & 0xFFFF
        if total >= 0x8000:
            total -= 0x10000
        if total != signals[s]["checksum"]:
            fail("signal %d checksum %d, header says %d" % (s, total, signals[s]["checksum"]))
    sys.stdout.write("\n".join(out) + ("\n" if out else ""))


if __name__ == "__main__":
    main()
