#!/usr/bin/env python3
"""Pack a skin folder into the ZIP archive that becomes the skin package resource.

usage: skinpack.py --skin DIR --order FILE --out ZIP

The order file names one entry per line; the archive holds exactly those files
of the skin folder, in that order, at the archive root, every one deflated
(never stored, however small: the package format expects method 8 for all of
them). Data that deflate cannot shrink much, such as PNG images, goes into
stored blocks of the deflate stream, which inflate as a plain copy. Timestamps and attributes are fixed so that the same inputs always give
the same bytes. The output is written to a temporary file beside ZIP and
renamed into place only when complete, so a failed run never leaves a partial
package for the build to pick up.
"""

import argparse
import os
import sys
import tempfile
import zipfile
import zlib

# 1980-01-01 00:00:00, the earliest time a ZIP header can carry.
FIXED_TIMESTAMP = (1980, 1, 1, 0, 0, 0)
# Entries are marked as made on MS-DOS/Windows with the "archive" attribute,
# so the archive does not depend on the packing machine's umask.
HOST_MSDOS = 0
ATTRIBUTE_ARCHIVE = 0x20
COMPRESS_LEVEL = 9
STORED_BLOCKS_LEVEL = 0
# An entry that the best compression shrinks by less than this share (PNG
# data, which is compressed already) is written as deflate's stored blocks
# instead: still method 8 and a valid deflate stream, but the shell inflates
# it at copying speed rather than decoding Huffman codes that save next to
# nothing. This trades a few percent of package size for start-up time.
MIN_SAVING = 0.10
# The toolkit never finds an entry whose name has 256 characters or more.
MAX_ENTRY_NAME = 255


class PackError(Exception):
    pass


def read_order(path):
    """Entry names from the order file: one per line, blank lines ignored."""
    try:
        with open(path, "r", encoding="utf-8") as handle:
            lines = handle.read().splitlines()
    except OSError as error:
        raise PackError(f"cannot read order file {path}: {error.strerror}")
    names = [line.strip() for line in lines if line.strip()]
    if not names:
        raise PackError(f"order file {path} names no entry")
    return names


def check_entry_name(name):
    """Reject names that are not plain ASCII file names at the archive root.

    The toolkit compares entry names without regard to ASCII letter case, so
    two names differing only in case would shadow each other; a separator or
    a dot name would read a file outside the skin folder.
    """
    if not name.isascii() or not name.isprintable():
        raise PackError(f"entry name {name!r} is not printable ASCII")
    if "/" in name or "\\" in name or name in (".", ".."):
        raise PackError(f"entry name {name!r} is not a plain file name")
    if len(name) > MAX_ENTRY_NAME:
        raise PackError(f"entry name {name[:40]!r}... is longer than {MAX_ENTRY_NAME} characters")


def check_unique(names):
    seen = {}
    for name in names:
        key = name.upper()
        if key in seen:
            raise PackError(f"entry name {name!r} repeats {seen[key]!r} (letter case is not significant)")
        seen[key] = name


def read_entry(skin_dir, name):
    path = os.path.join(skin_dir, name)
    if not os.path.isfile(path):
        raise PackError(f"skin file {path} does not exist")
    with open(path, "rb") as handle:
        return handle.read()


def make_info(name):
    info = zipfile.ZipInfo(name, date_time=FIXED_TIMESTAMP)
    info.compress_type = zipfile.ZIP_DEFLATED
    info.create_system = HOST_MSDOS
    info.external_attr = ATTRIBUTE_ARCHIVE
    return info


def compress_level(data):
    """The deflate level for an entry: the best compression where it pays."""
    if not data:
        return COMPRESS_LEVEL
    packer = zlib.compressobj(COMPRESS_LEVEL, zlib.DEFLATED, -zlib.MAX_WBITS)
    packed = len(packer.compress(data)) + len(packer.flush())
    return COMPRESS_LEVEL if packed <= len(data) * (1 - MIN_SAVING) else STORED_BLOCKS_LEVEL


def write_package(entries, out_path):
    """Write (name, bytes) pairs to out_path atomically."""
    out_dir = os.path.dirname(os.path.abspath(out_path))
    handle, temp_path = tempfile.mkstemp(prefix=".skinpack-", suffix=".tmp", dir=out_dir)
    try:
        with os.fdopen(handle, "wb") as raw:
            with zipfile.ZipFile(raw, "w") as archive:
                for name, data in entries:
                    archive.writestr(make_info(name), data, compresslevel=compress_level(data))
        os.replace(temp_path, out_path)
    except BaseException:
        os.unlink(temp_path)
        raise


def pack(skin_dir, order_path, out_path):
    names = read_order(order_path)
    for name in names:
        check_entry_name(name)
    check_unique(names)
    entries = [(name, read_entry(skin_dir, name)) for name in names]
    write_package(entries, out_path)
    return names


def parse_args(argv):
    parser = argparse.ArgumentParser(description="Pack a skin folder into the skin package ZIP.")
    parser.add_argument("--skin", required=True, help="folder holding the layouts and images")
    parser.add_argument("--order", required=True, help="file naming the entries, one per line, in archive order")
    parser.add_argument("--out", required=True, help="path of the ZIP archive to write")
    return parser.parse_args(argv)


def main(argv):
    args = parse_args(argv)
    try:
        pack(args.skin, args.order, args.out)
    except PackError as error:
        print(f"skinpack: {error}", file=sys.stderr)
        return 1
    except OSError as error:
        print(f"skinpack: cannot write {args.out}: {error.strerror}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
