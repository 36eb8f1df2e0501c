#!/usr/bin/env python3
"""Lay out the skin folder of the Win32 toolkit tests, for mc-pack to pack.

usage: make_test_skin.py --layouts DIR --out FOLDER

FOLDER is made afresh and receives every *.xml of DIR, two generated layouts
and a package.txt naming them all: DIR's layouts in name order, then
"big_limit.xml" of exactly 4,194,304 bytes, the largest layout the toolkit
accepts, and "big_over.xml", one byte longer.
"""

import argparse
import os
import shutil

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


def write_bytes(path, data):
    with open(path, 'wb') as handle:
        handle.write(data)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--layouts', required=True)
    parser.add_argument('--out', required=True)
    args = parser.parse_args()

    # Made afresh, so a layout removed from DIR does not linger.
    shutil.rmtree(args.out, ignore_errors=True)
    os.makedirs(args.out)
    names = []
    for name in sorted(os.listdir(args.layouts)):
        if name.endswith('.xml'):
            shutil.copyfile(os.path.join(args.layouts, name), os.path.join(args.out, name))
            names.append(name)
    for name, size in (('big_limit.xml', LAYOUT_LIMIT), ('big_over.xml', LAYOUT_LIMIT + 1)):
        write_bytes(os.path.join(args.out, name), big_layout(size))
        names.append(name)
    write_bytes(os.path.join(args.out, 'package.txt'), ''.join(n + '\n' for n in names).encode('ascii'))


if __name__ == '__main__':
    main()
