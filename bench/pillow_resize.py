#!/usr/bin/python3
"""The anchor of the resampler's figure: Pillow resizing a picture to twice
its size, premultiplied ("RGBa") and bicubic, as the window draws the login
background at 200%.

Usage: pillow_resize.py <png>. Prints the least time one resize took over
several, in seconds. Run it with Debian's own /usr/bin/python3, whose
python3-pil it uses (another python3 may come first on the PATH)."""
import sys
import time

from PIL import Image

CALLS = 15


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: pillow_resize.py <png>")
    with Image.open(sys.argv[1]) as picture:
        premultiplied = picture.convert("RGBA").convert("RGBa")
    size = (premultiplied.width * 2, premultiplied.height * 2)
    # One resize first, as the resampler's figure does: the first may find
    # its memory new.
    premultiplied.resize(size, Image.BICUBIC)
    best = None
    for _ in range(CALLS):
        start = time.perf_counter()
        premultiplied.resize(size, Image.BICUBIC)
        took = time.perf_counter() - start
        best = took if best is None else min(best, took)
    print("%.9f" % best)


if __name__ == "__main__":
    main()
