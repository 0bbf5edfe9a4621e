#!/usr/bin/env python3
"""Turn the <text> elements of art/text-src/*.svg into outlines.

The program's SVG renderer draws shapes only, so pictures with lettering are
edited in art/text-src/ (ordinary <text> elements, DejaVu Sans) and this tool
writes the picture of the same name into art/ with every <text> element
replaced by a <path> of its glyph outlines, as rsvg-convert lays them out.
<text> elements must sit at the top level (no transformed parent group) and
carry their colour in a fill attribute.

Usage: art/tools/outline-text.py      (needs rsvg-convert and the DejaVu fonts)
"""
import pathlib
import re
import subprocess
import sys

ART = pathlib.Path(__file__).resolve().parent.parent
TEXT_RE = re.compile(r"<text\b[^>]*>.*?</text>", re.S)
PATH_D_RE = re.compile(r'<path[^>]*\sd="([^"]*)"')
NUM_RE = re.compile(r"-?\d+\.\d+")


def svg_header(src):
    m = re.search(r"<svg\b[^>]*>", src)
    return m.group(0)


def outline(header, text_elem):
    doc = header + text_elem + "</svg>"
    out = subprocess.run(["rsvg-convert", "-f", "svg"], input=doc.encode(),
                         capture_output=True, check=True).stdout.decode()
    parts = PATH_D_RE.findall(out)
    d = " ".join(parts)
    d = NUM_RE.sub(lambda m: ("%.2f" % float(m.group(0))).rstrip("0").rstrip("."), d)
    fill = re.search(r'\sfill="([^"]*)"', text_elem)
    opacity = re.search(r'\sopacity="([^"]*)"', text_elem)
    label = re.sub(r"<[^>]*>", "", text_elem).strip()
    attrs = ' fill="%s"' % (fill.group(1) if fill else "#000")
    if opacity:
        attrs += ' opacity="%s"' % opacity.group(1)
    return '<!-- text "%s" --><path%s d="%s"/>' % (label, attrs, d)


def main():
    for src_path in sorted((ART / "text-src").glob("*.svg")):
        src = src_path.read_text(encoding="utf-8")
        header = svg_header(src)
        result = TEXT_RE.sub(lambda m: outline(header, m.group(0)), src)
        note = "<!-- Generated from text-src/%s by tools/outline-text.py; edit that file. -->\n" % src_path.name
        result = result.replace(header, header + "\n" + note, 1)
        (ART / src_path.name).write_text(result, encoding="utf-8")
        print("wrote", src_path.name)
    return 0


if __name__ == "__main__":
    sys.exit(main())
