#!/usr/bin/env python3
"""Build the skin package of the Win32 toolkit tests.

usage: make_test_skin.py --layouts DIR --out ZIP

Every *.xml of DIR goes into the archive, deflated, under its file name. Two
layouts are generated besides: "big_limit.xml" of exactly 4,194,304 bytes, the
largest layout the toolkit accepts, and "big_over.xml", one byte longer.
"""

import argparse
import os
import zipfile

LAYOUT_LIMIT = 4194304
HEAD = '<?xml version="1.0" encoding="UTF-8"?>\n<Window size="120,80"><Label name="big" text="big"/></Window>\n<!--'
TAIL = '-->\n'


def big_layout(size):
    """A valid layout of exactly `size` bytes, padded inside a comment."""
    padding = size - len(HEAD) - len(TAIL)
    text = HEAD + 'x' * padding + TAIL
    data = text.encode('ascii')
    assert len(data) == size
    return data


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--layouts', required=True)
    parser.add_argument('--out', required=True)
    args = parser.parse_args()

    entries = []
    for name in sorted(os.listdir(args.layouts)):
        if name.endswith('.xml'):
            with open(os.path.join(args.layouts, name), 'rb') as f:
                entries.append((name, f.read()))
    entries.append(('big_limit.xml', big_layout(LAYOUT_LIMIT)))
    entries.append(('big_over.xml', big_layout(LAYOUT_LIMIT + 1)))

    temporary = args.out + '.tmp'
    with zipfile.ZipFile(temporary, 'w', zipfile.ZIP_DEFLATED) as archive:
        for name, data in entries:
            info = zipfile.ZipInfo(name, date_time=(1980, 1, 1, 0, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            archive.writestr(info, data)
    os.replace(temporary, args.out)


if __name__ == '__main__':
    main()
