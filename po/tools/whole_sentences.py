#!/usr/bin/env python3
"""Fails when a text of the template is a piece of a sentence.

A translator sees each text alone, so a sentence glued together from pieces
around a name ("File " + name + " was saved") cannot be translated; it must be
one text with a placeholder. A piece shows itself by starting with a blank or
by ending with a word and a blank (a column title padded
with blanks is no sentence). Usage: whole_sentences.py TEMPLATE.pot
"""
import re
import sys


def msgids(path):
    """The msgids (and plural msgids) of a .po or .pot file, unescaped."""
    texts, current, collecting = [], None, False
    with open(path, encoding='utf-8') as f:
        for line in f:
            line = line.strip()
            m = re.match(r'^(msgid|msgid_plural) "(.*)"$', line)
            if m:
                if current is not None:
                    texts.append(current)
                current, collecting = m.group(2), True
            elif line.startswith('"') and collecting:
                current += line[1:-1]
            else:
                if current is not None:
                    texts.append(current)
                current, collecting = None, False
    if current is not None:
        texts.append(current)
    return [t.encode('latin-1', 'backslashreplace').decode('unicode_escape').encode('latin-1').decode('utf-8')
            for t in texts if t]


def main():
    pieces = [t for t in msgids(sys.argv[1]) if re.match(r'\s+\w', t) or re.search(r'\w $', t)]
    for t in pieces:
        print('part of a sentence: %r' % t)
    return 1 if pieces else 0


if __name__ == '__main__':
    sys.exit(main())
