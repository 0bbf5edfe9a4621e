#!/usr/bin/env python3
"""Writes a .po fragment from a table of (English, translation) pairs.

Usage from a small script: mkpo.write(path, language, title, pairs).
Keeps the header the build expects and escapes the texts properly.
"""


def _quote(text):
    out = text.replace('\\', '\\\\').replace('"', '\\"').replace('\t', '\\t')
    parts = out.split('\n')
    if len(parts) == 1:
        return '"%s"' % out
    lines = ['""']
    for i, p in enumerate(parts):
        if i < len(parts) - 1:
            lines.append('"%s\\n"' % p)
        elif p:
            lines.append('"%s"' % p)
    return '\n'.join(lines)


def write(path, language, title, pairs):
    plural = 'n != 1' if language != 'fr' else 'n > 1'
    name = {'de': 'German', 'fr': 'French'}[language]
    with open(path, 'w', encoding='utf-8') as f:
        f.write('# %s translation of Corda ZOR: %s.\n' % (name, title))
        f.write('msgid ""\nmsgstr ""\n')
        for h in ('Project-Id-Version: zormsgs 1.3.0', 'PO-Revision-Date: 2026-12-13 12:00+0000',
                  'Last-Translator: Corda ZOR team', 'Language-Team: Corda ZOR team',
                  'Language: %s' % language, 'MIME-Version: 1.0',
                  'Content-Type: text/plain; charset=UTF-8', 'Content-Transfer-Encoding: 8bit',
                  'Plural-Forms: nplurals=2; plural=(%s);' % plural):
            f.write('"%s\\n"\n' % h)
        seen = set()
        for en, tr in pairs:
            if en in seen:
                continue
            seen.add(en)
            f.write('\nmsgid %s\nmsgstr %s\n' % (_quote(en), _quote(tr)))
